// The program's two windows as the Qt toolkit shows them: every text whole and readable in
// whatever style the desktop sets, Qt's own texts in Russian, what assistive technology reads
// of the windows and their controls, and the chooser built while the program waits.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/controls/qt/ReadableColours.h"
#include "tests/controls/WidgetLookup.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"

namespace {

using testing_support::findView;

constexpr double readableContrast = 4.5;

// Both windows shown, on a fake prefix whose drive C: holds a folder of replays.
class FormWindows : public ::testing::Test {
protected:
    FormWindows() {
        testing_support::writeFile(host.driveC() / "Replays" / "alpha.w3g", "alpha replay");
        host.install(host.driveC() / "Replays");
    }

    void showWindows() {
        application->CreateForm(Form1);
        application->CreateForm(Form2);
        Form1->Show();
        Form2->Show();
        Form1->FileListBox1->SetItemIndex(0);
    }

    ~FormWindows() override {
        Form1 = nullptr;
        Form2 = nullptr;
    }

    std::vector<QWidget*> windows() const { return {findView(*Form1), findView(*Form2)}; }

    testing_support::FakeHost host;
    testing_support::ScopedApplication application;
};

// --- Every text whole and readable, whatever style the desktop sets -------------------------

// The styles a desktop may set: Qt's own and Debian's adwaita-qt6.
const char* const desktopStyles[] = {"Fusion",
                                     "Windows",
                                     "Adwaita",
                                     "Adwaita-Dark",
                                     "Adwaita-HighContrast",
                                     "Adwaita-HighContrastInverse"};

class UnderDesktopStyle : public FormWindows, public testing::WithParamInterface<const char*> {
protected:
    // The desktop's choice, as Qt starts with it: its style, and the palette that style
    // gives the application when nothing sets one; then the toolkit makes its own choice, as
    // it does when it starts.
    void SetUp() override {
        if (!QStyleFactory::keys().contains(GetParam(), Qt::CaseInsensitive))
            GTEST_SKIP() << GetParam() << " is not installed";
        QApplication::setStyle(GetParam());
        QApplication::setPalette(QPalette());
        useFusionInDesktopColours();
        showWindows();
    }
};

// The room a widget gives its text, and the text it shows there. A caption is fixed, so its
// letters must fit; a field, a selector or a list may show any name, so the font's whole line
// must fit, from its highest accent to its lowest descender.
struct TextRoom {
    QString text;
    QRect room;
    bool fixedCaption;
};

QRect insideFrame(const QWidget& widget) {
    const int frame = widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &widget);
    return widget.rect().adjusted(frame, frame, -frame, -frame);
}

// Where QLineEdit draws its text, and clips it.
QRect lineEditTextRoom(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.contentsRect();
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    return edit.style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
        .marginsRemoved(edit.textMargins());
}

QRect comboTextRoom(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    option.currentText = combo.currentText();
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                         &combo);
}

// Each text a widget of the windows shows, with the room it has.
std::vector<TextRoom> textRooms(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return {{label->text(), label->contentsRect(), true}};
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return {{edit->text(), lineEditTextRoom(*edit), false}};
    if (const auto* button = qobject_cast<const QToolButton*>(&widget))
        return {{button->text(), insideFrame(*button), true}};
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return {{combo->currentText(), comboTextRoom(*combo), false}};
    std::vector<TextRoom> rows;
    if (const auto* list = qobject_cast<const QListView*>(&widget)) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // The lists are narrow on purpose: a name that does not fit is cut short with an
            // ellipsis, so only the row's height counts.
            rows.push_back(
                {QString(), QRect(0, 0, INT_MAX, list->visualRect(index).height()), false});
        }
    }
    return rows;
}

// How tall the text stands: a caption's letters from the top of the line (captions sit at the
// top of their room), else the font's whole line.
int heightNeeded(const QFontMetrics& metrics, const TextRoom& text) {
    if (!text.fixedCaption) return metrics.height();
    return metrics.ascent() + metrics.tightBoundingRect(text.text).bottom() + 1;
}

TEST_P(UnderDesktopStyle, EveryTextFitsItsControl) {
    int texts = 0;
    for (QWidget* window : windows()) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window)) continue;
            const QFontMetrics metrics(widget->font());
            for (const TextRoom& text : textRooms(*widget)) {
                ++texts;
                EXPECT_LE(heightNeeded(metrics, text), text.room.height())
                    << widget->objectName().toStdString() << " clips \"" << text.text.toStdString()
                    << "\" at its bottom";
                EXPECT_LE(metrics.horizontalAdvance(text.text), text.room.width())
                    << widget->objectName().toStdString() << " cuts \"" << text.text.toStdString()
                    << "\"";
            }
        }
    }
    // Seven labels, two fields, three buttons, two drive selectors, five list rows.
    EXPECT_EQ(texts, 19) << "every text of both windows is measured";
}

// The text colour and the colour it is drawn on, for each kind of widget that shows text.
struct ColourPair {
    QPalette::ColorRole text, background;
};

std::vector<ColourPair> colourPairs(const QWidget& widget) {
    if (qobject_cast<const QLabel*>(&widget)) return {{QPalette::WindowText, QPalette::Window}};
    if (qobject_cast<const QLineEdit*>(&widget)) return {{QPalette::Text, QPalette::Base}};
    // A flat button shows its text on the window behind it until the pointer comes.
    if (qobject_cast<const QToolButton*>(&widget))
        return {{QPalette::ButtonText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button}};
    if (qobject_cast<const QComboBox*>(&widget)) return {{QPalette::ButtonText, QPalette::Button}};
    if (qobject_cast<const QListView*>(&widget))
        return {{QPalette::Text, QPalette::Base}, {QPalette::HighlightedText, QPalette::Highlight}};
    return {};
}

TEST_P(UnderDesktopStyle, EveryTextReadsClearlyOnItsBackground) {
    for (QWidget* window : windows()) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            for (const auto [text, background] : colourPairs(*widget)) {
                const QPalette& palette = widget->palette();
                EXPECT_GE(contrastRatio(palette.color(text), palette.color(background)),
                          readableContrast)
                    << widget->objectName().toStdString() << ": "
                    << palette.color(text).name().toStdString() << " on "
                    << palette.color(background).name().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, UnderDesktopStyle, testing::ValuesIn(desktopStyles),
                         [](const testing::TestParamInfo<const char*>& style) {
                             QString name = QString(style.param).remove('-');
                             return name.toStdString();
                         });

struct ContrastCase {
    const char* name;
    QColor first, second;
    double ratio;
};

// ctest names a case by these, not by its bytes.
void PrintTo(const ContrastCase& pair, std::ostream* out) { *out << pair.name; }

class Contrast : public testing::TestWithParam<ContrastCase> {};

TEST_P(Contrast, IsWcagsRatio) {
    EXPECT_NEAR(contrastRatio(GetParam().first, GetParam().second), GetParam().ratio, 0.05);
    EXPECT_NEAR(contrastRatio(GetParam().second, GetParam().first), GetParam().ratio, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Contrast,
    testing::Values(ContrastCase{"BlackOnWhite", Qt::black, Qt::white, 21.0},
                    ContrastCase{"SameGrey", QColor("#808080"), QColor("#808080"), 1.0},
                    ContrastCase{"GreyOnWhite", QColor("#767676"), Qt::white, 4.54}),
    [](const testing::TestParamInfo<ContrastCase>& pair) { return std::string(pair.param.name); });

TEST(ReadableOn, KeepsAReadableColourAndReplacesAFaintOne) {
    EXPECT_EQ(readableOn(Qt::white, QColor("#1a5fb4")), QColor("#1a5fb4"));
    EXPECT_EQ(readableOn(QColor("#353535"), QColor("#505050")), QColor(Qt::white));
    EXPECT_EQ(readableOn(QColor("#eeeeee"), QColor("#d0d0d0")), QColor(Qt::black));
}

// --- Qt's own texts in Russian, whatever the locale (the tests run under LANG=C) -----------

QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) texts.append(action->text().section('\t', 0, 0).remove('&'));
    }
    return texts;
}

class QtTexts : public FormWindows {};

TEST_F(QtTexts, TheFieldsContextMenuIsRussian) {
    showWindows();
    for (const TEdit* control : {Form1->Edit1, Form1->Edit2}) {
        const std::unique_ptr<QMenu> menu(
            findView<QLineEdit>(*control)->createStandardContextMenu());
        const QStringList texts = actionTexts(*menu);
        EXPECT_TRUE(texts.contains("Копировать")) << texts.join(", ").toStdString();
        EXPECT_TRUE(texts.contains("Выделить всё")) << texts.join(", ").toStdString();
        EXPECT_FALSE(texts.contains("Copy")) << texts.join(", ").toStdString();
    }
}

// --- What assistive technology reads ---------------------------------------------------------

struct AccessibleCase {
    const char* name;
    std::function<const TControl&()> control;
    QString accessibleName;
    QAccessible::Role role;
};

void PrintTo(const AccessibleCase& control, std::ostream* out) { *out << control.name; }

class Accessible : public FormWindows, public testing::WithParamInterface<AccessibleCase> {};

TEST_P(Accessible, NamesAndRolesReachAssistiveTechnology) {
    showWindows();
    QWidget* widget = findView(GetParam().control());
    ASSERT_NE(widget, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(),
              GetParam().accessibleName.toStdString());
    EXPECT_EQ(accessible->role(), GetParam().role);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Accessible,
    testing::Values(
        AccessibleCase{"MainWindow", [] { return std::cref(*Form1); },
                       "Quillfen - разработчики Quillfen", QAccessible::Window},
        AccessibleCase{"Chooser", [] { return std::cref(*Form2); }, "Выбор директории",
                       QAccessible::Dialog},
        AccessibleCase{"Destination", [] { return std::cref(*Form1->Edit1); },
                       "Адрес к папке \"WarCraft III\\Replay\\\":", QAccessible::EditableText},
        AccessibleCase{"FileName", [] { return std::cref(*Form1->Edit2); }, "Имя файла",
                       QAccessible::EditableText},
        AccessibleCase{"Folders", [] { return std::cref(*Form1->DirectoryListBox1); }, "Папки",
                       QAccessible::List},
        AccessibleCase{"Files", [] { return std::cref(*Form1->FileListBox1); },
                       "Файлы которые копировать:", QAccessible::List},
        AccessibleCase{"ChooserFolders", [] { return std::cref(*Form2->DirectoryListBox1); },
                       "Выберите директорию:", QAccessible::List},
        AccessibleCase{"Drives", [] { return std::cref(*Form1->DriveComboBox1); }, "Диск",
                       QAccessible::ComboBox},
        AccessibleCase{"ChooserDrives", [] { return std::cref(*Form2->DriveComboBox1); }, "Диск",
                       QAccessible::ComboBox},
        AccessibleCase{"Panel", [] { return std::cref(*Form1->Panel1); }, "",
                       QAccessible::Grouping},
        AccessibleCase{"ChooserPanel", [] { return std::cref(*Form2->Panel1); }, "",
                       QAccessible::Grouping},
        AccessibleCase{"CopyButton", [] { return std::cref(*Form1->SpeedButton3); }, "Копировать",
                       QAccessible::Button}),
    [](const testing::TestParamInfo<AccessibleCase>& control) {
        return std::string(control.param.name);
    });

// "Выбрать" pressed through assistive technology: the press answers before the chooser's modal
// loop runs, and the chooser then reads as modal.
TEST_F(FormWindows, APressAnswersAtOnceAndTheChooserItOpensReadsAsModal) {
    application->CreateForm(Form1);
    application->CreateForm(Form2);
    Form1->Show();
    bool pressing = false;
    bool openedInsideThePress = false;
    bool readAsModal = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* chooser = findView(*Form2);
        if (chooser == nullptr || !chooser->isVisible() || !chooser->isModal()) return;
        openedInsideThePress = pressing;
        readAsModal = QAccessible::queryAccessibleInterface(chooser)->state().modal;
        closer.stop();
        Form2->Close();
    });
    closer.start();

    QAccessibleInterface* button =
        QAccessible::queryAccessibleInterface(findView(*Form1->SpeedButton1));
    ASSERT_NE(button->actionInterface(), nullptr);
    pressing = true;
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    pressing = false;

    ASSERT_TRUE(QTest::qWaitFor([&] { return !closer.isActive(); }, 5000)) << "no chooser";
    EXPECT_FALSE(openedInsideThePress);
    EXPECT_TRUE(readAsModal);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(findView(*Form1))->state().modal);
}

// --- The chooser, built while the program waits for the user -------------------------------

// What the chooser's window shows of its controls.
struct ChooserSeen {
    bool visible = false;
    bool modal = false;
    bool centred = false;
    QStringList folders;
    int selectedFolder = -1;
    QString drive;
};

QStringList rowsOf(const QListView& list) {
    QStringList rows;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        rows.append(list.model()->index(row, 0).data().toString());
    return rows;
}

class PreparedChooser : public FormWindows {
protected:
    PreparedChooser() {
        std::filesystem::create_directories(host.driveC() / "Replays" / "Picked" / "Sub");
        application->CreateForm(Form1);
        application->CreateForm(Form2);
    }

    // Runs the program until `whileRunning` has run, once the main window is usable and the
    // chooser's window is there; then closes the main window.
    void run(const std::function<void()>& whileRunning) {
        QTimer::singleShot(0, [&] {
            const bool prepared = QTest::qWaitFor(
                [] { return !Form1->Edit1->Text().empty() && findView(*Form2) != nullptr; }, 5000);
            EXPECT_TRUE(prepared) << "the chooser was not built while the program waited";
            if (prepared) whileRunning();
            findView(*Form1)->close();
        });
        application->Run();
    }

    // Opens the chooser as the button does, looks at it once its list is read, and closes it.
    ChooserSeen openChooser() {
        ChooserSeen seen;
        QTimer::singleShot(0, [&] {
            QWidget* window = findView(*Form2);
            auto* list = findView<QListView>(*Form2->DirectoryListBox1);
            EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() > 3; }, 5000))
                << "the chooser's folders were not listed";
            const QPoint screenCentre =
                QGuiApplication::primaryScreen()->availableGeometry().center();
            seen = {window->isVisible(),
                    window->windowModality() == Qt::ApplicationModal,
                    (window->frameGeometry().center() - screenCentre).manhattanLength() <= 2,
                    rowsOf(*list),
                    list->selectionModel()->selectedRows().value(0).row(),
                    findView<QComboBox>(*Form2->DriveComboBox1)->currentText()};
            window->close();
        });
        Form1->SpeedButton1Click(Form1->SpeedButton1);
        return seen;
    }
};

// Built, styled, given its native window and owner and its list's rows, but never shown.
TEST_F(PreparedChooser, IsBuiltHiddenWhileTheProgramWaits) {
    run([] {
        QWidget* window = findView(*Form2);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(Form2->Visible());
        ASSERT_NE(window->windowHandle(), nullptr) << "the native window is made";
        EXPECT_FALSE(window->windowHandle()->isVisible());
        EXPECT_FALSE(window->windowHandle()->isExposed());
        EXPECT_EQ(window->windowHandle()->transientParent(), findView(*Form1)->windowHandle());
        const auto* list = findView<QListView>(*Form2->DirectoryListBox1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return rowsOf(*list).contains("Picked"); }, 5000))
            << rowsOf(*list).join('|').toStdString();
    });
}

// Its rows were read while it was hidden: a folder made since is among them when it opens.
TEST_F(PreparedChooser, OpensWithTheFoldersMadeWhileItWasHidden) {
    ChooserSeen seen;
    run([&] {
        const auto* list = findView<QListView>(*Form2->DirectoryListBox1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(*list).contains("Picked"); }, 5000));
        std::filesystem::create_directory(host.driveC() / "Replays" / "Made later");
        seen = openChooser();
    });

    EXPECT_TRUE(seen.folders.contains("Made later")) << seen.folders.join('|').toStdString();
}

// The chooser's folder moved while it was hidden, and the main window's too: it opens on its
// own folder, read as it shows.
TEST_F(PreparedChooser, OpensCentredAndModalOnItsFolderAsItIsWhenItShows) {
    ChooserSeen seen;
    run([&] {
        Form1->DirectoryListBox1->SetDirectory("C:\\");
        Form2->DirectoryListBox1->SetDirectory("C:\\Replays\\Picked");
        seen = openChooser();
    });

    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.centred);
    EXPECT_EQ(seen.folders, (QStringList{"C:\\", "Replays", "Picked", "Sub"}));
    EXPECT_EQ(seen.selectedFolder, 2);
    EXPECT_TRUE(seen.drive.startsWith("c:")) << seen.drive.toStdString();
    EXPECT_EQ(Form1->DirectoryListBox1->Directory(), "C:\\");
}

}  // namespace
