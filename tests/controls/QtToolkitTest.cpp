// The Qt toolkit's own: the widgets built from the forms, their look and fonts, the fields'
// input and the boxes' buttons. What both toolkits promise is in ToolkitContractTest.cpp.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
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
#include "platform/controls/qt/ReadableColours.h"
#include "platform/system/Error.h"
#include "tests/controls/QtToolkitDriver.h"
#include "tests/controls/WidgetLookup.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FakeToolkit.h"
#include "tests/support/SampleForms.h"

namespace {

using testing_support::findView;
using testing_support::SeenBox;
using testing_support::seeBoxAndClickOk;
using testing_support::SampleForm;
using testing_support::ScopedApplication;
using testing_support::ToolForm;

// Checks what the Qt toolkit builds from the forms: places, texts, colours, fonts, typing and
// painting, all read from the real widgets that findView finds. The fixture creates a sample form
// and a tool form in a scoped application. A form gets its widgets when it is first shown, so a
// test sets up its controls, calls shown(), which waits for the window to be exposed, and then
// looks the widgets up. A derived fixture adds a folder list and a file list over a fake drive,
// and tests that raise a message box let seeBoxAndClickOk close it.
class QtToolkitTest : public testing::Test {
protected:
    QtToolkitTest() {
        application->CreateForm(form);
        application->CreateForm(tool);
    }

    QWidget* shown(TForm& shownForm) {
        shownForm.Show();
        QWidget* window = findView(shownForm);
        // EXPECT rather than ASSERT, because a method that returns a value cannot use ASSERT. The
        // null test comes first, so that there is a window to wait for.
        EXPECT_TRUE(window != nullptr && QTest::qWaitForWindowExposed(window));
        return window;
    }

    ScopedApplication application;
    SampleForm* form = nullptr;
    ToolForm* tool = nullptr;
};

// The styles of the desktops under X put icons on dialog buttons.
class IconButtonsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // This one hint is forced on; the others are left to the wrapped style.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(QtToolkitTest, TheBoxesOkButtonIsPlainTextWhateverTheStyle) {
    // The name is kept because setStyle deletes the style it replaces.
    const QString styleName = QApplication::style()->name();
    // The application takes ownership of the proxy, and the proxy that of the style it wraps, so
    // neither is deleted here.
    QApplication::setStyle(new IconButtonsStyle(QStyleFactory::create(styleName)));
    // A plain message and an exception reach the screen by different calls, so both boxes are
    // looked at.
    const SeenBox plain = seeBoxAndClickOk([] { ShowMessage("Файл не скопированы"); });
    const SeenBox error =
        seeBoxAndClickOk([&] { application->ShowException(std::runtime_error("Disk full")); });
    // The style belongs to the whole application and would carry over into later tests.
    QApplication::setStyle(styleName);

    EXPECT_FALSE(plain.okButtonHasIcon);
    EXPECT_FALSE(error.okButtonHasIcon);
}

TEST_F(QtToolkitTest, TheWindowIsBuiltOnFirstShowWithTheControlsAtTheirDesignPlaces) {
    // Nothing has been shown yet, so there is no widget to find.
    EXPECT_EQ(findView(*form), nullptr);
    QWidget* window = shown(*form);

    EXPECT_EQ(window->windowTitle(), "Quillfen - sample");
    EXPECT_EQ(window->size(), QSize(392, 49)) << "sized to its content";
    // Equal limits leave the user no size to drag the window to.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "an auto-sized form is fixed";
    EXPECT_EQ(findView(*form->Panel)->geometry(), QRect(0, 0, 392, 49));
    // The panel's one-pixel border lies outside its client area, where its controls are.
    auto* label = findView<QLabel>(*form->Label);
    ASSERT_NE(label, nullptr);
    // mapTo adds up the offsets of the parents in between: one pixel of panel border plus the
    // design place (8, 2) puts the label at (9, 3) in the window.
    EXPECT_EQ(label->mapTo(window, QPoint(0, 0)), QPoint(1 + 8, 1 + 2));
    EXPECT_EQ(label->size(), QSize(225, 13));
    EXPECT_EQ(label->text(), QString::fromStdString(form->Label->Caption()));
    auto* edit = findView<QLineEdit>(*form->Edit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "C:\\Games\\Warcraft III\\replay\\");
    // The line edit sits inside a frame widget, and it is the frame that has the design bounds: 1
    // + 8 and 1 + 16 give (9, 17).
    EXPECT_EQ(edit->parentWidget()->mapTo(window, QPoint(0, 0)), QPoint(1 + 8, 1 + 16))
        << "the bevel's frame sits at the field's bounds";
    EXPECT_EQ(edit->parentWidget()->size(), QSize(310, 21));
    auto* button = findView<QToolButton>(*form->Button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mapTo(window, QPoint(0, 0)), QPoint(1 + 325, 1 + 16));
    EXPECT_EQ(button->text(), "Выбрать");
    EXPECT_TRUE(button->autoRaise()) << "a flat button";
}

// A high-contrast desktop: black face, white text, and bevel colours that melt into the face.
QPalette highContrastPalette() {
    QPalette palette;
    // The faces are black and the texts white, so the bevel roles set below are the ones that
    // cannot be told from the face.
    for (const QPalette::ColorRole face : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(face, Qt::black);
    for (const QPalette::ColorRole text :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(text, Qt::white);
    // By the WCAG formula this grey has a contrast of about 1.07 to 1 against black, far below the
    // 3.0 that the test asks for. Lines drawn in these colours as they stand would fail it.
    for (const QPalette::ColorRole bevel :
         {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        palette.setColor(bevel, QColor(0x0c, 0x0c, 0x0c));
    return palette;
}

TEST_F(QtToolkitTest, UnderAHighContrastPaletteThePanelBorderAndTheSoftBevelStayVisible) {
    const QPalette desktop = QApplication::palette();
    // Set before the window is built, so that its widgets are made under this palette; the old one
    // is kept to be put back.
    QApplication::setPalette(highContrastPalette());
    QWidget* window = shown(*form);
    // Delivers what is still queued for the widgets, such as changes of palette or layout, before
    // the picture is taken.
    QCoreApplication::sendPostedEvents();
    const QImage picture = window->grab().toImage();
    // The picture is a copy, so the desktop's palette can return before the checks, and later
    // tests do not inherit the black one.
    QApplication::setPalette(desktop);

    const QColor face = highContrastPalette().color(QPalette::Window);
    // The panel starts at the window's own corner, so its geometry serves as window coordinates;
    // the bevel frame lies deeper and has to be mapped.
    const QRect panel = findView(*form->Panel)->geometry();
    const QWidget* bevelFrame = findView(*form->Edit)->parentWidget();
    const QRect bevel(bevelFrame->mapTo(window, QPoint(0, 0)), bevelFrame->size());
    // One pixel is taken from the middle of each side, away from the corners where two sides meet.
    // QRect's bottom() and right() name the last pixel inside: a panel 49 high from 0 has its
    // bottom at 48.
    const struct {
        const char* line;
        QPoint pixel;
    } lines[] = {
        {"the panel's top", {panel.center().x(), panel.top()}},
        {"the panel's bottom", {panel.center().x(), panel.bottom()}},
        {"the panel's left", {panel.left(), panel.center().y()}},
        {"the panel's right", {panel.right(), panel.center().y()}},
        {"the field's top", {bevel.center().x(), bevel.top()}},
        {"the field's bottom", {bevel.center().x(), bevel.bottom()}},
        {"the field's left", {bevel.left(), bevel.center().y()}},
        {"the field's right", {bevel.right(), bevel.center().y()}},
    };
    // The face colour is the reference for the field's lines as well as for the panel's. A failure
    // names the side, the pixel and the colour found there.
    for (const auto& [line, pixel] : lines)
        EXPECT_GE(contrastRatio(picture.pixelColor(pixel), face), 3.0)
            << line << " at " << pixel.x() << "," << pixel.y() << " is "
            << picture.pixelColor(pixel).name().toStdString();
}

TEST(VisibleBevels, AnOrdinaryPalettesBevelColoursStayAsTheyAre) {
    // Fusion is created for its standard palette, so the result does not hang on the desktop's
    // colours. The factory hands over ownership, hence the unique_ptr.
    const std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    const QPalette fusion = style->standardPalette();
    // Whole palettes are compared, so a change to any role, not just to the bevels, would show.
    EXPECT_EQ(withVisibleBevels(fusion), fusion);
}

TEST_F(QtToolkitTest, ControlChangesShowInTheirWidgets) {
    // Shown before the changes, so that the setters have to reach widgets that already exist
    // instead of being picked up when the window is built.
    QWidget* window = shown(*form);
    form->SetCaption("Quillfen - renamed");
    form->Edit->SetText("C:\\Replays");
    form->Button->SetCaption("Копировать");

    EXPECT_EQ(window->windowTitle(), "Quillfen - renamed");
    EXPECT_EQ(findView<QLineEdit>(*form->Edit)->text(), "C:\\Replays");
    EXPECT_EQ(findView<QToolButton>(*form->Button)->text(), "Копировать");
}

TEST_F(QtToolkitTest, LabelsGetAFontInWhichTheirTextFitsTheirDesignSize) {
    // Set before the first show, so the label is built with these bounds and this text, and its
    // font is chosen for them.
    form->Label->SetBounds(23, 56, 59, 13);
    form->Label->SetCaption("программ:");
    shown(*form);

    const QLabel* label = findView<QLabel>(*form->Label);
    const QFontMetrics metrics(label->font());
    // The advance is measured in the font the label really got; a failure prints its family.
    EXPECT_LE(metrics.horizontalAdvance(label->text()), 59) << label->font().family().toStdString();
    EXPECT_LE(metrics.height(), 13) << label->font().family().toStdString();
    // The size must stay as designed: the fit has to come from the choice of family, not from
    // smaller letters.
    EXPECT_EQ(label->font().pixelSize(), 11);
}

TEST_F(QtToolkitTest, TheBigTitleIsBoldItalicAtItsPixelHeight) {
    form->Label->SetFont({"Verdana", 16, TFontCharset::RUSSIAN_CHARSET, fsBold | fsItalic});
    shown(*form);

    const QFont font = findView<QLabel>(*form->Label)->font();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    // The font's height is taken as pixels, not points, so it does not vary with the screen's
    // resolution.
    EXPECT_EQ(font.pixelSize(), 16);
}

// One label whose text is too large for its box. An empty `font` stands for the defaults of TFont,
// and `name` becomes part of the test's name.
struct CrampedLabel {
    const char* name;
    TFont font;
    std::string caption;
    int width, height;
};

// Lets GoogleTest print a case by its name instead of by its bytes.
std::ostream& operator<<(std::ostream& out, const CrampedLabel& label) { return out << label.name; }

// Adds the pixels by which the text is too wide to those by which it is too high. A text of 130 by
// 15 in a box of 120 by 10 gives 10 + 5 = 15; room to spare in one direction counts as 0 and does
// not offset the other.
int overflowIn(const QFont& font, const QString& text, int width, int height) {
    const QFontMetrics metrics(font);
    return std::max(0, metrics.horizontalAdvance(text) - width) +
           std::max(0, metrics.height() - height);
}

// Joins the fixture's forms with a case as parameter, so that each case gets a fresh application
// and a fresh label.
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
    // Names are case-folded here and in the lookup below, so a difference in case alone does not
    // make a family count as missing.
    for (const QString& family : QFontDatabase::families()) installed.append(family.toCaseFolded());
    // Starts at the largest int, so the first installed family is taken whatever its overflow.
    int least = INT_MAX;
    QString first;
    // Works the expected choice out anew, going through the candidates in the order of preference
    // that fontFamiliesFor gives.
    for (const std::string& name : fontFamiliesFor(cramped.font.Name)) {
        const QString family = QString::fromStdString(name);
        // Qt would quietly put another font in place of a missing family, and the measurement
        // would then be credited to the wrong name.
        if (!installed.contains(family.toCaseFolded())) continue;
        QFont candidate(family);
        // Height and style have to match the label's, since bold and italic letters change the
        // width that is measured.
        candidate.setPixelSize(cramped.font.Height);
        candidate.setBold((cramped.font.Style & fsBold) != 0);
        candidate.setItalic((cramped.font.Style & fsItalic) != 0);
        const int overflow = overflowIn(candidate, label->text(), cramped.width, cramped.height);
        // The strict comparison keeps the earlier family on a tie: overflows of 5, 3 and 3 pick
        // the second.
        if (overflow < least) {
            least = overflow;
            first = family;
        }
    }
    ASSERT_FALSE(first.isEmpty()) << "no family of the list is installed";
    // Guards the case itself: with fonts in which the text fits, the test would no longer be about
    // overflow.
    EXPECT_GT(least, 0) << "the case needs a box no family fits";
    EXPECT_EQ(overflowIn(label->font(), label->text(), cramped.width, cramped.height), least);
    // The same overflow is not enough, since two families may tie; the label must have the earlier
    // one.
    EXPECT_EQ(label->font().family().toStdString(), first.toStdString());
}

// The title is 16 pixels high in a box of 12; the caption has a box 120 wide and 10 high. The
// names may hold only letters and digits, as they end up in the tests' names.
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

TEST_F(QtToolkitTest, AReadOnlyFieldIsShadedAndItsTextCanBeSelected) {
    shown(*form);
    auto* edit = findView<QLineEdit>(*form->Edit);
    // darker(120) divides the colour's value by 1.2, so a button face of value 240 gives a field
    // of 200.
    EXPECT_EQ(edit->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Button).darker(120));

    // Read-only must not mean disabled: the user can still select the text.
    edit->selectAll();
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(QtToolkitTest, TypingIntoAnEditableFieldReachesTheControl) {
    form->Edit->SetReadOnly(false);
    // Emptied before the show, so that what is typed makes up the whole text.
    form->Edit->SetText("");
    shown(*form);

    QTest::keyClicks(findView<QLineEdit>(*form->Edit), "C:\\");

    // Asks the control, not the widget: the typing has to travel from the line edit back to the
    // form's field.
    EXPECT_EQ(form->Edit->Text(), "C:\\");
}

TEST_F(QtToolkitTest, TypedLettersReachAnEditableFieldAsUtf8) {
    form->Edit->SetReadOnly(false);
    form->Edit->SetText("C:\\");
    shown(*form);
    auto* edit = findView<QLineEdit>(*form->Edit);
    // Puts the cursor at the end without selecting, so that the word is appended and replaces
    // nothing.
    edit->end(false);

    QInputMethodEvent typed;
    // An input method hands over a finished word in one commit, without a key press for each
    // letter.
    typed.setCommitString("Турнир");
    QApplication::sendEvent(edit, &typed);

    // The widget holds UTF-16 and the control a byte string, so this comparison also covers the
    // conversion.
    EXPECT_EQ(form->Edit->Text(), "C:\\Турнир");
}

// Input that gets past the widget's own guard, as a paste or an input method might.
TEST_F(QtToolkitTest, AReadOnlyFieldKeepsItsTextWhateverTheWidgetIsGiven) {
    shown(*form);
    auto* edit = findView<QLineEdit>(*form->Edit);

    // Lifts the line edit's own protection, so that the keys do change its text and the toolkit
    // has to put the old one back.
    edit->setReadOnly(false);
    QTest::keyClicks(edit, "typed");

    EXPECT_EQ(form->Edit->Text(), "C:\\Games\\Warcraft III\\replay\\");
    // The widget is checked as well as the control: the two must not drift apart.
    EXPECT_EQ(edit->text(), "C:\\Games\\Warcraft III\\replay\\");
}

TEST_F(QtToolkitTest, TabMovesThroughTheFieldsInTheirTabOrder) {
    // The fields are set up against their tab order: Edit3 is created first and lies further left,
    // yet Edit2 has to come first. Neither creation order nor position can give the expected
    // result.
    auto* second = design::place<TPanel>(form, form, "Panel4", {0, 52, 392, 49});
    auto* later = design::place<TEdit>(form, second, "Edit3", {8, 16, 100, 21});
    auto* first = design::place<TEdit>(form, second, "Edit2", {120, 16, 100, 21});
    first->SetTabOrder(0);
    later->SetTabOrder(1);
    // The order counts within a parent: the new panel goes before the sample's own, so its two
    // fields, 0 and 1, come before the field in the old panel.
    second->SetTabOrder(0);
    form->Panel->SetTabOrder(1);
    QWidget* window = shown(*form);
    // QApplication::focusWidget() is null while no window of the program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The window gives the focus to the first field in the order without any key.
    EXPECT_EQ(QApplication::focusWidget(), findView(*first));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), findView(*later));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), findView(*form->Edit));
}

}  // namespace

// The rows of a list whose painting shows something besides the list's background.
int paintedRows(QListView& list) {
    // Grabbing renders the viewport afresh, so this tells what the list would paint now, not what
    // an earlier paint left on the screen.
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
        // The files exist before the host is installed and the lists are made, so the lists' first
        // read can find both.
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

    // The constructor's body may call this, since the host member is already built by then.
    std::filesystem::path replays() const { return host.driveC() / "Replays"; }

    testing_support::FakeHost host;
    TDirectoryListBox* folders = nullptr;
    TFileListBox* files = nullptr;
};

TEST_F(BrowsingWindowTest, TheFileListKeepsShowingItsFilesWhileTheCloseHandlersErrorBoxIsUp) {
    // The exception leaves the handler while the window is closing, which brings up the error box
    // with the window still open behind it.
    form->OnClose = [](TObject*, TCloseAction&) {
        throw EIniFileException("Unable to write to quillfen.ini");
    };
    QWidget* window = shown(*form);
    auto* list = findView<QListView>(*files);
    ASSERT_NE(list, nullptr);
    // The files are read in the background, so the test waits for painted rows before it goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paintedRows(*list) == 2; }))
        << "the replays, read in the background, are shown";

    // Stays -1 if the look below does not take place, which keeps that apart from a list that
    // painted 0 rows.
    int paintedDuringBox = -1;
    // Queued before close(), so it runs in the event loop of the error box. The test for a modal
    // box makes sure that the box is really up at that moment.
    QTimer::singleShot(0, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            paintedDuringBox = paintedRows(*list);
    });
    const SeenBox box = seeBoxAndClickOk([&] { window->close(); });

    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(paintedDuringBox, 2);
    // The failed close left the window open, so the rows have to be there after the box too.
    EXPECT_EQ(paintedRows(*list), 2);
}

// Sooner than the folder's own change notification could.
TEST_F(BrowsingWindowTest, F5ReadsBothListsAgainAtOnce) {
    QWidget* window = shown(*form);
    QApplication::setActiveWindow(window);
    // F5 is sent to the focus widget, and there is one only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    testing_support::writeFile(replays() / "0 saved.w3g", "0");
    std::filesystem::create_directories(replays() / "New");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);

    // The lists' own rows wait for the read; a view takes them from the task the read posts
    // when it ends, which a slow build may not have reached within the view's patience.
    EXPECT_EQ(files->Items().size(), 3u);
    EXPECT_EQ(folders->Items().size(), 3u);
    // Runs the posted task here, without a wait, so that the views' models have the new rows
    // before they are counted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(findView<QListView>(*files)->model()->rowCount(), 3);
    EXPECT_EQ(findView<QListView>(*folders)->model()->rowCount(), 3);
}
