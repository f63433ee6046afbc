// The Qt toolkit: windows built from the forms, the message boxes, the event loops and the
// ways the program ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <climits>
#include <csignal>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "forms/Design.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/FontFamilies.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Toolkit.h"
#include "platform/system/Error.h"
#include "tests/controls/WidgetLookup.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"
#include "tests/support/SampleForms.h"

namespace {

using testing_support::findView;
using testing_support::SampleForm;
using testing_support::ScopedApplication;
using testing_support::ToolForm;

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    bool okButton = false;
    QPoint centre;
    bool okButtonHasIcon = false;
};

// Runs `open`, which shows a message box and returns when it is closed; looks at the box
// while it is open and then clicks its OK button.
SeenBox seeBoxAndClickOk(const std::function<void()>& open) {
    SeenBox seen;
    bool found = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible()) continue;
            poll.stop();
            found = true;
            seen = {box->windowTitle(),
                    box->text(),
                    box->icon(),
                    box->buttons().size(),
                    box->button(QMessageBox::Ok) != nullptr,
                    box->frameGeometry().center(),
                    !box->button(QMessageBox::Ok)->icon().isNull()};
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(found) << "no message box was shown";
    return seen;
}

QPoint screenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

void expectNear(const QPoint& actual, const QPoint& expected) {
    EXPECT_LE((actual - expected).manhattanLength(), 2)
        << "at " << actual.x() << "," << actual.y() << ", expected " << expected.x() << ","
        << expected.y();
}

class QtToolkitTest : public testing::Test {
protected:
    QtToolkitTest() {
        application->CreateForm(form);
        application->CreateForm(tool);
    }

    QWidget* shown(TForm& shownForm) {
        shownForm.Show();
        QWidget* window = findView(shownForm);
        EXPECT_TRUE(window != nullptr && QTest::qWaitForWindowExposed(window));
        return window;
    }

    ScopedApplication application;
    SampleForm* form = nullptr;
    ToolForm* tool = nullptr;
};

TEST_F(QtToolkitTest, ShowMessageIsAPlainBoxWithTheTitleAndOneOkButtonCentredOnTheScreen) {
    const SeenBox box = seeBoxAndClickOk([] { ShowMessage("Файл не скопированы"); });

    EXPECT_EQ(box.title, "Quillfen");
    EXPECT_EQ(box.text, "Файл не скопированы");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.okButton);
    expectNear(box.centre, screenCentre());
}

TEST_F(QtToolkitTest, AnErrorRaisedInAHandlerShowsTheErrorBox) {
    bool handled = true;
    const SeenBox box = seeBoxAndClickOk([&] {
        handled = application->HandleEvent(
            [] { throw EIniFileException("Unable to write to C:\\windows\\quillfen.ini"); });
    });

    EXPECT_FALSE(handled);
    EXPECT_EQ(box.title, "Quillfen");
    EXPECT_EQ(box.text, "Unable to write to C:\\windows\\quillfen.ini.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.okButton);
}

// The styles of the desktops under X put icons on dialog buttons.
class IconButtonsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(QtToolkitTest, TheBoxesOkButtonIsPlainTextWhateverTheStyle) {
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new IconButtonsStyle(QStyleFactory::create(styleName)));
    const SeenBox plain = seeBoxAndClickOk([] { ShowMessage("Файл не скопированы"); });
    const SeenBox error =
        seeBoxAndClickOk([&] { application->ShowException(std::runtime_error("Disk full")); });
    QApplication::setStyle(styleName);

    EXPECT_FALSE(plain.okButtonHasIcon);
    EXPECT_FALSE(error.okButtonHasIcon);
}

TEST_F(QtToolkitTest, TheWindowIsBuiltOnFirstShowWithTheControlsAtTheirDesignPlaces) {
    EXPECT_EQ(findView(*form), nullptr);
    QWidget* window = shown(*form);

    EXPECT_EQ(window->windowTitle(), "Quillfen - sample");
    EXPECT_EQ(window->size(), QSize(392, 49)) << "sized to its content";
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "an auto-sized form is fixed";
    EXPECT_EQ(findView(*form->Panel)->geometry(), QRect(0, 0, 392, 49));
    // The panel's one-pixel border lies outside its client area, where its controls are.
    auto* label = findView<QLabel>(*form->Label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->mapTo(window, QPoint(0, 0)), QPoint(1 + 8, 1 + 2));
    EXPECT_EQ(label->size(), QSize(225, 13));
    EXPECT_EQ(label->text(), QString::fromStdString(form->Label->Caption()));
    auto* edit = findView<QLineEdit>(*form->Edit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "C:\\Games\\Warcraft III\\replay\\");
    EXPECT_EQ(edit->parentWidget()->mapTo(window, QPoint(0, 0)), QPoint(1 + 8, 1 + 16))
        << "the bevel's frame sits at the field's bounds";
    EXPECT_EQ(edit->parentWidget()->size(), QSize(310, 21));
    auto* button = findView<QToolButton>(*form->Button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mapTo(window, QPoint(0, 0)), QPoint(1 + 325, 1 + 16));
    EXPECT_EQ(button->text(), "Выбрать");
    EXPECT_TRUE(button->autoRaise()) << "a flat button";
}

TEST_F(QtToolkitTest, ControlChangesShowInTheirWidgets) {
    QWidget* window = shown(*form);
    form->SetCaption("Quillfen - renamed");
    form->Edit->SetText("C:\\Replays");
    form->Button->SetCaption("Копировать");

    EXPECT_EQ(window->windowTitle(), "Quillfen - renamed");
    EXPECT_EQ(findView<QLineEdit>(*form->Edit)->text(), "C:\\Replays");
    EXPECT_EQ(findView<QToolButton>(*form->Button)->text(), "Копировать");
}

TEST_F(QtToolkitTest, LabelsGetAFontInWhichTheirTextFitsTheirDesignSize) {
    form->Label->SetBounds(23, 56, 59, 13);
    form->Label->SetCaption("программ:");
    shown(*form);

    const QLabel* label = findView<QLabel>(*form->Label);
    const QFontMetrics metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), 59) << label->font().family().toStdString();
    EXPECT_LE(metrics.height(), 13) << label->font().family().toStdString();
    EXPECT_EQ(label->font().pixelSize(), 11);
}

TEST_F(QtToolkitTest, TheBigTitleIsBoldItalicAtItsPixelHeight) {
    form->Label->SetFont({"Verdana", 16, TFontCharset::RUSSIAN_CHARSET, fsBold | fsItalic});
    shown(*form);

    const QFont font = findView<QLabel>(*form->Label)->font();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.pixelSize(), 16);
}

struct CrampedLabel {
    const char* name;
    TFont font;
    std::string caption;
    int width, height;
};

std::ostream& operator<<(std::ostream& out, const CrampedLabel& label) { return out << label.name; }

int overflowIn(const QFont& font, const QString& text, int width, int height) {
    const QFontMetrics metrics(font);
    return std::max(0, metrics.horizontalAdvance(text) - width) +
           std::max(0, metrics.height() - height);
}

class CrampedLabels : public QtToolkitTest, public testing::WithParamInterface<CrampedLabel> {};

// No family fits: the label takes the first of those that overflow least.
TEST_P(CrampedLabels, TakeTheFamilyThatOverflowsLeast) {
    const CrampedLabel& cramped = GetParam();
    form->Label->SetFont(cramped.font);
    form->Label->SetBounds(0, 0, cramped.width, cramped.height);
    form->Label->SetCaption(cramped.caption);
    shown(*form);

    const QLabel* label = findView<QLabel>(*form->Label);
    QStringList installed;
    for (const QString& family : QFontDatabase::families()) installed.append(family.toCaseFolded());
    int least = INT_MAX;
    QString first;
    for (const std::string& name : fontFamiliesFor(cramped.font.Name)) {
        const QString family = QString::fromStdString(name);
        if (!installed.contains(family.toCaseFolded())) continue;
        QFont candidate(family);
        candidate.setPixelSize(cramped.font.Height);
        candidate.setBold((cramped.font.Style & fsBold) != 0);
        candidate.setItalic((cramped.font.Style & fsItalic) != 0);
        const int overflow = overflowIn(candidate, label->text(), cramped.width, cramped.height);
        if (overflow < least) {
            least = overflow;
            first = family;
        }
    }
    ASSERT_FALSE(first.isEmpty()) << "no family of the list is installed";
    EXPECT_GT(least, 0) << "the case needs a box no family fits";
    EXPECT_EQ(overflowIn(label->font(), label->text(), cramped.width, cramped.height), least);
    EXPECT_EQ(label->font().family().toStdString(), first.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, CrampedLabels,
    testing::Values(CrampedLabel{"TitleOneRowTooShort",
                                 {"Verdana", 16, TFontCharset::RUSSIAN_CHARSET, fsBold | fsItalic},
                                 "Quillfen",
                                 97,
                                 12},
                    CrampedLabel{
                        "CaptionTooShortAndTooNarrow", {}, "Файлы которые копировать:", 120, 10}),
    [](const testing::TestParamInfo<CrampedLabel>& cramped) { return cramped.param.name; });

TEST_F(QtToolkitTest, AReadOnlyFieldTakesNoTypingButItsTextCanBeSelected) {
    shown(*form);
    auto* edit = findView<QLineEdit>(*form->Edit);
    EXPECT_EQ(edit->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Button).darker(120));

    QTest::keyClicks(edit, "typed");
    QTest::keyClick(edit, Qt::Key_Backspace);

    EXPECT_EQ(form->Edit->Text(), "C:\\Games\\Warcraft III\\replay\\");
    EXPECT_EQ(edit->text(), "C:\\Games\\Warcraft III\\replay\\");
    edit->selectAll();
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(QtToolkitTest, TypingIntoAnEditableFieldReachesTheControl) {
    form->Edit->SetReadOnly(false);
    form->Edit->SetText("");
    shown(*form);

    QTest::keyClicks(findView<QLineEdit>(*form->Edit), "C:\\");

    EXPECT_EQ(form->Edit->Text(), "C:\\");
}

TEST_F(QtToolkitTest, TypedLettersReachAnEditableFieldAsUtf8) {
    form->Edit->SetReadOnly(false);
    form->Edit->SetText("C:\\");
    shown(*form);
    auto* edit = findView<QLineEdit>(*form->Edit);
    edit->end(false);

    QInputMethodEvent typed;
    typed.setCommitString("Турнир");
    QApplication::sendEvent(edit, &typed);

    EXPECT_EQ(form->Edit->Text(), "C:\\Турнир");
}

// Input that gets past the widget's own guard, as a paste or an input method might.
TEST_F(QtToolkitTest, AReadOnlyFieldKeepsItsTextWhateverTheWidgetIsGiven) {
    shown(*form);
    auto* edit = findView<QLineEdit>(*form->Edit);

    edit->setReadOnly(false);
    QTest::keyClicks(edit, "typed");

    EXPECT_EQ(form->Edit->Text(), "C:\\Games\\Warcraft III\\replay\\");
    EXPECT_EQ(edit->text(), "C:\\Games\\Warcraft III\\replay\\");
}

TEST_F(QtToolkitTest, ClickingAFlatButtonRunsOnClick) {
    int clicks = 0;
    form->Button->OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, form->Button);
        ++clicks;
    };
    shown(*form);

    QTest::mouseClick(findView<QToolButton>(*form->Button), Qt::LeftButton);

    EXPECT_EQ(clicks, 1);
}

TEST_F(QtToolkitTest, AnErrorInAClickHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
    form->Button->OnClick = [](TObject*) { throw std::runtime_error("Disk full"); };
    shown(*form);

    const SeenBox box = seeBoxAndClickOk(
        [&] { QTest::mouseClick(findView<QToolButton>(*form->Button), Qt::LeftButton); });

    EXPECT_EQ(box.text, "Disk full.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(application->Terminated());
}

TEST_F(QtToolkitTest, TheMainFormIsCentredOnTheDesktopWhenFirstShown) {
    QWidget* window = shown(*form);
    expectNear(window->frameGeometry().center(), screenCentre());
}

TEST_F(QtToolkitTest, AToolWindowIsCentredOnceThenShowsWhereItWasLeft) {
    QWidget* window = shown(*tool);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->minimumSize(), QSize(201, 195)) << "not resizable";
    EXPECT_EQ(window->maximumSize(), QSize(201, 195)) << "not resizable";
    expectNear(window->frameGeometry().center(), screenCentre());

    window->move(10, 20);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(tool->Visible());
    tool->Show();

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(10, 20));
}

TEST_F(QtToolkitTest, OnActivateRunsOnceWhenTheFormIsVisibleAndNeverAgain) {
    int activations = 0;
    bool visibleWhenActivated = false;
    form->OnActivate = [&](TObject*) {
        ++activations;
        visibleWhenActivated = findView(*form)->isVisible();
    };
    QWidget* window = shown(*form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations == 1; }));
    EXPECT_TRUE(visibleWhenActivated);

    QTimer::singleShot(50, [&] { tool->Close(); });
    tool->ShowModal();
    window->activateWindow();
    QTest::qWait(400);  // for any activation or showing that comes late

    EXPECT_EQ(activations, 1);
}

TEST_F(QtToolkitTest, AnErrorInTheCloseHandlerKeepsTheWindowOpen) {
    form->OnClose = [](TObject*, TCloseAction&) {
        throw EIniFileException("Unable to write to quillfen.ini");
    };
    QWidget* window = shown(*form);

    const SeenBox box = seeBoxAndClickOk([&] { window->close(); });

    EXPECT_EQ(box.text, "Unable to write to quillfen.ini.");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(application->Terminated());
}

TEST_F(QtToolkitTest, ClosingAModalFormReturnsCancelAndLeavesTheApplicationRunning) {
    QWidget* window = shown(*form);
    bool modal = false;
    QTimer::singleShot(50, [&] {
        QWidget* chooser = findView(*tool);
        modal = chooser->isVisible() && chooser->windowModality() == Qt::ApplicationModal;
        chooser->close();
    });

    EXPECT_EQ(tool->ShowModal(), mrCancel);

    EXPECT_TRUE(modal);
    EXPECT_FALSE(findView(*tool)->isVisible());
    EXPECT_FALSE(tool->Visible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(application->Terminated());
}

TEST_F(QtToolkitTest, ClosingTheMainWindowEndsRunAfterItsCloseHandler) {
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    form->OnActivate = [&](TObject*) { QTimer::singleShot(0, [&] { findView(*form)->close(); }); };

    application->Run();

    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(findView(*form)->isVisible());
    EXPECT_TRUE(application->Terminated());
}

// What another thread posts runs on the window's thread, in the order posted, and inside a
// modal loop too.
TEST_F(QtToolkitTest, PostedTasksRunOnTheWindowsThreadInOrderEvenInAModalLoop) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnWindowThread = true;
    QTimer::singleShot(0, [&] {
        std::thread worker([&] {
            for (int task = 0; task < 3; ++task) {
                toolkit().post([&, task] {
                    allOnWindowThread &= std::this_thread::get_id() == windowThread;
                    ran.push_back(task);
                    if (task == 2) findView(*tool)->close();
                });
            }
        });
        worker.join();
    });

    tool->ShowModal();

    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnWindowThread);
}

struct Ending {
    const char* name;
    std::function<void()> end;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class SessionEnd : public QtToolkitTest, public testing::WithParamInterface<Ending> {};

// Logging off, shutting down or a signal: the loops end, the close handler (which would
// write the settings file) does not run, and no window is closed.
TEST_P(SessionEnd, EndsRunWithoutClosingTheMainWindowEvenFromAModalLoop) {
    bool closed = false;
    int modalResult = -1;
    form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    form->OnActivate = [&](TObject*) {
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(20, GetParam().end);
            modalResult = tool->ShowModal();
        });
    };

    application->Run();

    EXPECT_FALSE(closed);
    EXPECT_EQ(modalResult, mrNone);
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(findView(*form)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEnd,
                         testing::Values(Ending{"SessionManagerQuits",
                                                [] {
                                                    QEvent quit(QEvent::Quit);
                                                    QCoreApplication::sendEvent(qApp, &quit);
                                                }},
                                         Ending{"Sigterm", [] { std::raise(SIGTERM); }},
                                         Ending{"Sigint", [] { std::raise(SIGINT); }},
                                         Ending{"Sighup", [] { std::raise(SIGHUP); }}),
                         [](const testing::TestParamInfo<Ending>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(QtToolkitTest, TabMovesThroughTheFieldsInTheirTabOrder) {
    auto* second = design::place<TPanel>(form, form, "Panel4", {0, 52, 392, 49});
    auto* later = design::place<TEdit>(form, second, "Edit3", {8, 16, 100, 21});
    auto* first = design::place<TEdit>(form, second, "Edit2", {120, 16, 100, 21});
    first->SetTabOrder(0);
    later->SetTabOrder(1);
    second->SetTabOrder(0);
    form->Panel->SetTabOrder(1);
    QWidget* window = shown(*form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    EXPECT_EQ(QApplication::focusWidget(), findView(*first));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), findView(*later));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), findView(*form->Edit));
}

}  // namespace

// A pipe whose read end the toolkit watches: a byte written signals it.
class WatchedPipe {
public:
    WatchedPipe() { EXPECT_EQ(::pipe(ends_), 0); }
    ~WatchedPipe() {
        toolkit().watchHandle(readEnd(), {});
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    WaitHandle readEnd() const { return ends_[0]; }
    void signal() const { EXPECT_EQ(::write(ends_[1], "x", 1), 1); }
    void take() const {
        char byte = 0;
        EXPECT_EQ(::read(ends_[0], &byte, 1), 1);
    }

private:
    int ends_[2] = {-1, -1};
};

TEST_F(QtToolkitTest, AWatchedHandleRunsItsHandlerInTheEventLoopEachTimeItIsSignalled) {
    const WatchedPipe pipe;
    int calls = 0;
    toolkit().watchHandle(pipe.readEnd(), [&] {
        pipe.take();
        ++calls;
    });

    pipe.signal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }));
    pipe.signal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 2; }));
}

TEST_F(QtToolkitTest, AWatchStoppedByItsOwnHandlerRunsNoMore) {
    const WatchedPipe pipe;
    int calls = 0;
    toolkit().watchHandle(pipe.readEnd(), [&] {
        ++calls;
        toolkit().watchHandle(pipe.readEnd(), {});
    });

    pipe.signal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }));
    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
}

TEST_F(QtToolkitTest, AnErrorInAWatchHandlerShowsTheErrorBox) {
    const WatchedPipe pipe;
    toolkit().watchHandle(pipe.readEnd(), [&] {
        pipe.take();
        throw std::runtime_error("Folder gone");
    });

    const SeenBox box = seeBoxAndClickOk([&] {
        pipe.signal();
        QTest::qWait(200);
    });

    EXPECT_EQ(box.text, "Folder gone.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

// The rows of a list whose painting shows something besides the list's background.
int paintedRows(QListView& list) {
    const QImage picture = list.viewport()->grab().toImage();
    const QRgb background = list.palette().color(QPalette::Base).rgb();
    int painted = 0;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        bool ink = false;
        for (int y = rect.top(); y <= rect.bottom() && !ink; ++y)
            for (int x = rect.left(); x <= rect.right() && !ink; ++x)
                ink = picture.valid(x, y) && picture.pixel(x, y) != background;
        if (ink) ++painted;
    }
    return painted;
}

// The sample window with a folder list and a file list over C:\Replays, which holds two replays.
class BrowsingWindowTest : public QtToolkitTest {
protected:
    BrowsingWindowTest() {
        testing_support::writeFile(replays() / "alpha.w3g", "a");
        testing_support::writeFile(replays() / "beta.w3g", "b");
        host.install(replays());
        folders =
            design::place<TDirectoryListBox>(form, form, "DirectoryListBox1", {4, 52, 133, 85});
        files = design::place<TFileListBox>(form, form, "FileListBox1", {140, 52, 129, 85});
        files->SetItemHeight(13);
        files->SetMask("*.w3g");
        folders->SetFileList(files);
    }

    std::filesystem::path replays() const { return host.driveC() / "Replays"; }

    testing_support::FakeHost host;
    TDirectoryListBox* folders = nullptr;
    TFileListBox* files = nullptr;
};

TEST_F(BrowsingWindowTest, TheFileListKeepsShowingItsFilesWhileTheCloseHandlersErrorBoxIsUp) {
    form->OnClose = [](TObject*, TCloseAction&) {
        throw EIniFileException("Unable to write to quillfen.ini");
    };
    QWidget* window = shown(*form);
    auto* list = findView<QListView>(*files);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paintedRows(*list) == 2; }))
        << "the replays, read in the background, are shown";

    int paintedDuringBox = -1;
    QTimer::singleShot(0, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            paintedDuringBox = paintedRows(*list);
    });
    const SeenBox box = seeBoxAndClickOk([&] { window->close(); });

    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(paintedDuringBox, 2);
    EXPECT_EQ(paintedRows(*list), 2);
}

// Sooner than the folder's own change notification could.
TEST_F(BrowsingWindowTest, F5ReadsBothListsAgainAtOnce) {
    QWidget* window = shown(*form);
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    testing_support::writeFile(replays() / "0 saved.w3g", "0");
    std::filesystem::create_directories(replays() / "New");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);

    EXPECT_EQ(files->Items().size(), 3u);
    EXPECT_EQ(findView<QListView>(*files)->model()->rowCount(), 3);
    EXPECT_EQ(findView<QListView>(*folders)->model()->rowCount(), 3);
}
