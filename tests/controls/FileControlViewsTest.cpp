#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/qt/FileControlViews.h"
#include "tests/support/FakeHost.h"

namespace {

using testing_support::FakeHost;
using testing_support::writeFile;

// Made without owner or parent, so the unique_ptr alone frees the control.
template <typename Control>
std::unique_ptr<Control> make() {
    return std::make_unique<Control>(nullptr, nullptr);
}

// The widget of type W that a view factory placed, whether it stands alone or in a bevel.
template <typename W>
W* widgetIn(QWidget* placed) {
    // A view placed with a bevel is a container around the list, so the search goes on among its
    // children; null when there is no such widget.
    if (auto* widget = qobject_cast<W*>(placed)) return widget;
    return placed->findChild<W*>();
}

void pressKey(QWidget& widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent() returns after the widget has handled the event, so callers can check the result
    // at once.
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Whether the view comes to show `rows` rows: a list reads its folder in the background and
// its rows come through the event loop.
bool showsRows(QListView& view, int rows) {
    // Gives up after five seconds and returns false, so a caller that needs the rows has to assert
    // the result.
    return QTest::qWaitFor([&] { return view.model()->rowCount() == rows; }, 5000);
}

// The folders the tests browse, installed as the system before any control is made.
//   C:\Games holds folders Other and Replays; C:\Games\Replays holds a.w3g, b.w3g and Sub\;
//   drive D holds Data.
struct BrowsedFolders {
    BrowsedFolders() {
        const auto replays = host.driveC() / "Games" / "Replays";
        writeFile(replays / "a.w3g", "a");
        writeFile(replays / "b.w3g", "b");
        std::filesystem::create_directories(replays / "Sub");
        std::filesystem::create_directories(host.driveC() / "Games" / "Other");
        std::filesystem::create_directories(host.root() / "d" / "Data");
        host.linkDrive('d', host.root() / "d");
        host.install(host.driveC() / "Games");
    }

    // Part of a base class, so it is set up before the fixture's members create their controls and
    // is destroyed after them.
    FakeHost host;
};

// The main window's browsing controls, linked as its design links them, shown in a window.
class FileControlViewsTest : public ::testing::Test, protected BrowsedFolders {
protected:
    // Links the controls into a chain: a new drive moves the folder list, the folder list moves
    // the file list, and a selected file puts its name in the edit.
    FileControlViewsTest() {
        drives->SetDirList(folders.get());
        folders->SetFileList(files.get());
        files->SetMask("*.w3g");
        files->SetItemHeight(13);
        files->SetFileEdit(edit.get());
        files->SetBounds(140, 16, 129, 85);
        folders->SetBounds(4, 16, 133, 85);
        folders->SetBevelKind(TBevelKind::bkSoft);
        drives->SetBounds(4, 107, 189, 19);

        window->resize(300, 140);
        // The bevel set above is why the list is looked up with widgetIn() and the returned widget
        // is not cast directly.
        folderView = widgetIn<QListView>(createDirectoryListView(*folders, window.get()));
        fileView = widgetIn<QListView>(createFileListView(*files, window.get()));
        driveView = widgetIn<QComboBox>(createDriveComboView(*drives, window.get()));
        window->show();
    }

    // Members are destroyed in reverse order of declaration, so the controls have to stay above
    // the window that holds their views.
    std::unique_ptr<TDirectoryListBox> folders = make<TDirectoryListBox>();
    std::unique_ptr<TFileListBox> files = make<TFileListBox>();
    std::unique_ptr<TDriveComboBox> drives = make<TDriveComboBox>();
    std::unique_ptr<TEdit> edit = make<TEdit>();
    // The views go before their controls.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QListView* folderView = nullptr;
    QListView* fileView = nullptr;
    QComboBox* driveView = nullptr;
};

TEST_F(FileControlViewsTest, PickingADriveMovesTheLists) {
    // One step down in the closed box goes from c to d and counts as a pick, which passes along
    // the chain to both lists.
    pressKey(*driveView, Qt::Key_Down);
    EXPECT_EQ(drives->Drive(), 'd');
    EXPECT_EQ(folders->Directory(), "D:\\");
    EXPECT_EQ(files->Directory(), "D:\\");
    ASSERT_TRUE(showsRows(*folderView, 2));
    EXPECT_EQ(folderView->model()->index(1, 0).data().toString(), "Data");
}

TEST_F(FileControlViewsTest, ViewsFollowTheControls) {
    int fileResets = 0;
    QObject::connect(fileView->model(), &QAbstractItemModel::modelReset, [&] { ++fileResets; });

    folders->SetDirectory("C:\\Games\\Replays");
    // At least one, not exactly one: the model may be reset again when the rows read in the
    // background arrive.
    EXPECT_GE(fileResets, 1);
    EXPECT_TRUE(showsRows(*fileView, 2));
    EXPECT_TRUE(fileView->selectionModel()->selectedRows().isEmpty());

    // Counted anew here, since the resets caused by the change of folder must not be mixed with
    // those of the selection.
    const int resetsBeforeSelection = fileResets;
    files->SetItemIndex(1);
    EXPECT_EQ(fileView->selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(fileResets, resetsBeforeSelection) << "a new selection keeps the model";

    folders->SetDirectory("D:\\Data");
    EXPECT_EQ(driveView->currentText(), "d: []");
    EXPECT_TRUE(fileView->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(showsRows(*folderView, 2));
}

// A view may still hold an index from before the control's items changed; asking for it
// must not throw out of painting.
TEST_F(FileControlViewsTest, RowsTheControlNoLongerHasShowNothing) {
    folders->SetDirectory("C:\\Games\\Replays");
    ASSERT_TRUE(showsRows(*folderView, 4));
    ASSERT_TRUE(showsRows(*fileView, 2));
    const QModelIndex lastFolder = folderView->model()->index(3, 0);
    const QModelIndex lastFile = fileView->model()->index(1, 0);
    ASSERT_TRUE(lastFolder.isValid());
    ASSERT_TRUE(lastFile.isValid());

    folders->SetDirectory("D:\\");

    // Asked without waiting for rows. An index the items no longer cover, like an invalid one, has
    // to give an empty QVariant in each of these roles.
    for (const int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::UserRole)}) {
        EXPECT_FALSE(folderView->model()->data(lastFolder, role).isValid()) << role;
        EXPECT_FALSE(fileView->model()->data(lastFile, role).isValid()) << role;
        EXPECT_FALSE(fileView->model()->data(QModelIndex(), role).isValid()) << role;
    }
}

// Paints what the widgets have asked to repaint, as the event loop's next turn would.
void deliverPendingPaints() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// What a widget is asked to paint, from the time it is made.
class PaintedRegion : public QObject {
public:
    // The filter sees events sent to the widget from here on; paint events handled earlier are not
    // counted.
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }

    QRegion painted;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // Adds up the regions of several paint events, so a test can let the event loop run and
        // judge the sum.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        // The event goes on to the widget, which paints as usual.
        return false;
    }
};

// A step past the last row shown scrolls the list by one row: the rows shown before move up as
// they are, and only the rows whose look changed are painted, wherever the pointer rests.
TEST_F(FileControlViewsTest, AnArrowKeyThatScrollsPaintsOnlyTheRowsItChanges) {
    const auto replays = host.driveC() / "Games" / "Replays";
    for (char name = 'c'; name <= 'l'; ++name)
        writeFile(replays / (std::string(1, name) + ".w3g"), "replay");
    folders->SetDirectory("C:\\Games\\Replays");
    ASSERT_TRUE(showsRows(*fileView, 12));
    QWidget& rows = *fileView->viewport();
    const int lastShown = fileView->indexAt(QPoint(0, rows.height() - 1)).row();
    ASSERT_GT(lastShown, 1);
    QCursor::setPos(
        rows.mapToGlobal(fileView->visualRect(fileView->model()->index(0, 0)).center()));
    files->SetItemIndex(lastShown);
    deliverPendingPaints();

    const PaintedRegion region(rows);
    pressKey(*fileView, Qt::Key_Down);
    deliverPendingPaints();

    EXPECT_EQ(files->ItemIndex(), lastShown + 1);
    EXPECT_FALSE(region.painted.isEmpty());
    EXPECT_FALSE(region.painted.intersects(QRect(0, 0, rows.width(), rows.height() / 2)))
        << "painted " << region.painted.boundingRect().y() << ".."
        << region.painted.boundingRect().bottom() << " of " << rows.height();
}

// As the system's list boxes, a list shows its selection alike whether its window is active or
// not, so a window that another one takes the activation from repaints none of its rows.
TEST_F(FileControlViewsTest, ListsLookAndStayTheSameWhenTheirWindowIsNoLongerActive) {
    folders->SetDirectory("C:\\Games\\Replays");
    ASSERT_TRUE(showsRows(*fileView, 2));
    files->SetItemIndex(1);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    folderView->setFocus();
    deliverPendingPaints();
    const PaintedRegion region(*fileView->viewport());

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    deliverPendingPaints();

    EXPECT_TRUE(region.painted.isEmpty());
    for (const QPalette::ColorRole role :
         {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
        EXPECT_EQ(fileView->palette().color(QPalette::Inactive, role),
                  fileView->palette().color(QPalette::Active, role))
            << role;
}

// One common format without alpha, since QImage's comparison also takes the format into account
// and the two sources may differ in it.
QImage pixelsOf(const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window shows on screen, and what a fresh painting of all of it would show.
QImage shownOnScreen(QWidget& window) {
    // Reads the pixels already on the screen and paints nothing, so a row left stale is still
    // visible in the result.
    return pixelsOf(window.screen()->grabWindow(window.winId()));
}

struct FocusMove {
    const char* name;
    Qt::FocusReason reason;  // Tab shows the focus frame
    bool takes;              // the file list takes the focus, or loses it
};

class FocusChange : public FileControlViewsTest, public ::testing::WithParamInterface<FocusMove> {};

// A list that takes or loses the focus repaints its current row alone, whose focus frame may
// come or go, and shows afterwards what a fresh painting shows.
TEST_P(FocusChange, RepaintsOnlyTheCurrentRow) {
    const FocusMove move = GetParam();
    folders->SetDirectory("C:\\Games\\Replays");
    ASSERT_TRUE(showsRows(*fileView, 2));
    files->SetItemIndex(1);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    (move.takes ? folderView : fileView)->setFocus(move.reason);
    deliverPendingPaints();
    const PaintedRegion rows(*fileView->viewport());
    const PaintedRegion frame(*fileView);

    (move.takes ? fileView : folderView)->setFocus(move.reason);
    deliverPendingPaints();

    ASSERT_EQ(fileView->hasFocus(), move.takes);
    const QRect currentRow = fileView->visualRect(fileView->model()->index(1, 0));
    EXPECT_TRUE(rows.painted.subtracted(currentRow).isEmpty());
    EXPECT_TRUE(frame.painted.isEmpty());
    EXPECT_EQ(shownOnScreen(*window), pixelsOf(window->grab()));
}

// Both directions with both reasons, since the focus frame depends on how the focus came.
INSTANTIATE_TEST_SUITE_P(Moves, FocusChange,
                         ::testing::Values(FocusMove{"TabIn", Qt::TabFocusReason, true},
                                           FocusMove{"TabOut", Qt::TabFocusReason, false},
                                           FocusMove{"ClickIn", Qt::MouseFocusReason, true},
                                           FocusMove{"ClickOut", Qt::MouseFocusReason, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(FileControlViewsTest, LargeFolderIsOneModelWithoutWidgetsPerItem) {
    constexpr int fileCount = 100'000;
    const auto big = host.driveC() / "Big";
    std::filesystem::create_directories(big);
    // Each stream is a temporary that creates an empty file and closes it at once, so no
    // descriptors pile up.
    for (int i = 0; i < fileCount; ++i)
        std::ofstream(big / ("replay" + std::to_string(i) + ".w3g"));
    // Taken before the folder is opened; the same count afterwards shows that 100,000 rows added
    // no widgets.
    const int widgetsBefore = static_cast<int>(window->findChildren<QWidget*>().size());

    folders->SetDirectory("C:\\Big");

    ASSERT_TRUE(showsRows(*fileView, fileCount));
    EXPECT_TRUE(fileView->uniformItemSizes());
    EXPECT_EQ(static_cast<int>(window->findChildren<QWidget*>().size()), widgetsBefore);
    const QModelIndex last = fileView->model()->index(fileCount - 1, 0);
    // The last row has to be reachable: after the scroll, its rectangle must overlap the visible
    // part of the viewport.
    fileView->scrollTo(last);
    EXPECT_TRUE(fileView->viewport()->rect().intersects(fileView->visualRect(last)));
}

}  // namespace
