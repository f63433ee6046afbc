/*
 * Paints one list row twice into images of the same size, through Qt's generic item delegate and
 * through ListRowPainter, and requires the two to be identical pixel for pixel. A parameter
 * describes the row; the fixture turns it into a one-item model and a list view with the wanted
 * font and width. The view then supplies the style option for both ways of painting, so they
 * differ in nothing but the painter. The row painter is used twice with one object, which also
 * checks that what it keeps between calls does not change the result.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <string>

#include "platform/controls/qt/FileControlIcons.h"
#include "platform/controls/qt/ListRowPainter.h"

namespace {

// Cases name an icon by value, and the QIcon itself is made in the fixture when the test runs.
enum class Icon { ClosedFolder, OpenFolder, File, FixedDrive, CdRomDrive };

QIcon iconOf(Icon icon) {
    switch (icon) {
        case Icon::ClosedFolder:
            return folderIcon(false);
        case Icon::OpenFolder:
            return folderIcon(true);
        case Icon::File:
            return fileIcon();
        case Icon::FixedDrive:
            return driveIcon(sys::DriveKind::Fixed);
        case Icon::CdRomDrive:
            return driveIcon(sys::DriveKind::CdRom);
    }
    // Reached only by a value outside the enumeration, which gives an empty icon.
    return {};
}

// Fields a case leaves out take the defaults below: a file icon, no indent, 129 pixels wide,
// enabled in an active window, with an 11-pixel font.
struct RowLook {
    const char* name;
    QString text;
    Icon icon = Icon::File;
    int indent = 0;
    // The width of the whole image, indent included, so a deeper indent leaves less room for the
    // icon and text.
    int width = 129;
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Active;
    int fontPixels = 11;
};

constexpr QStyle::State shown = QStyle::State_Enabled | QStyle::State_Active;
constexpr int rowHeight = 16;

// A list view as the file controls show one, whose item options the tests fill in.
class RowsView : public QListView {
public:
    QStyleOptionViewItem optionFor(const RowLook& look) const {
        QStyleOptionViewItem option;
        // The call is protected in the view, hence the subclass. It fills in the font, palette and
        // icon size, and the rectangle and state are then replaced because no real layout or
        // selection is used.
        initViewItemOption(&option);
        // The indent moves the left edge and leaves the right one in place: indent 8 in width 129
        // gives a rectangle at x = 8 that is 121 wide.
        option.rect = QRect(look.indent, 0, look.width - look.indent, rowHeight);
        option.state = look.state;
        return option;
    }
};

// Exposes the delegate's own filling in of an item's option, which the row painter is given.
class ItemOptions : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
};

class ListRowLooks : public ::testing::TestWithParam<RowLook> {
protected:
    ListRowLooks() {
        const RowLook& look = GetParam();
        QFont font = view.font();
        // A size in pixels keeps the text independent of the screen's resolution.
        font.setPixelSize(look.fontPixels);
        view.setFont(font);
        view.resize(look.width, 4 * rowHeight);
        auto* item = new QStandardItem(iconOf(look.icon), look.text);
        // The model takes ownership of the item.
        model.appendRow(item);
        view.setModel(&model);
    }

    template <typename PaintRow>
    QImage painted(PaintRow paintRow) {
        const RowLook& look = GetParam();
        QImage image(look.width, rowHeight, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. The common background makes pixels that neither
        // painter touches compare equal.
        image.fill(view.palette().color(QPalette::Base));
        QPainter painter(&image);
        paintRow(painter, view.optionFor(look), model.index(0, 0));
        return image;
    }

    // Declared before the view, so the view is destroyed first and does not outlive its model.
    QStandardItemModel model;
    RowsView view;
};

// The rows' own painter draws every pixel as the style draws a view item through the generic
// delegate.
TEST_P(ListRowLooks, AreTheStylesPixelForPixel) {
    const QImage byStyle = painted(
        [](QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
            // The delegate's paint fills in the text and icon from the index by itself, so it gets
            // the bare option.
            QStyledItemDelegate().paint(&painter, option, index);
        });
    ListRowPainter rowPainter;
    const auto byRowPainter = [&](QPainter& painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
        QStyleOptionViewItem row = option;
        // The row painter receives no index. Without this step its option would have no text or
        // icon to draw.
        ItemOptions().initStyleOption(&row, index);
        rowPainter.paint(painter, row);
    };
    // The first painting starts with nothing kept. It stops the test on a difference, so the
    // second comparison speaks for reuse alone.
    ASSERT_EQ(painted(byRowPainter), byStyle);
    EXPECT_EQ(painted(byRowPainter), byStyle) << "painted again, with what it kept of the first";
}

const QString longName = "a replay whose name is far too long for the list.w3g";
const QString cyrillic = QString::fromUtf8("Реплеи");
const QString longCyrillic = QString::fromUtf8("Очень длинное имя записи игры.w3g");

// The states cover selection, focus, inactive windows and disabled rows, alone and combined. The
// widths go from ample to tight: "CutNameIndented" starts at 32 and has 129 - 32 = 97 pixels for
// icon and name, and "NarrowerThanTheIcon" has 12 in all.
INSTANTIATE_TEST_SUITE_P(
    States, ListRowLooks,
    ::testing::Values(RowLook{"File", "a.w3g"},
                      RowLook{"Selected", "a.w3g", Icon::File, 0, 129,
                              shown | QStyle::State_Selected},
                      RowLook{"CurrentWithFocusFrame", "a.w3g", Icon::File, 0, 129,
                              shown | QStyle::State_HasFocus},
                      RowLook{"SelectedWithFocusFrame", "a.w3g", Icon::File, 0, 129,
                              shown | QStyle::State_Selected | QStyle::State_HasFocus},
                      RowLook{"InactiveWindow", "a.w3g", Icon::File, 0, 129, QStyle::State_Enabled},
                      RowLook{"InactiveWindowSelected", "a.w3g", Icon::File, 0, 129,
                              QStyle::State_Enabled | QStyle::State_Selected},
                      RowLook{"Disabled", "a.w3g", Icon::File, 0, 129, QStyle::State_Active},
                      RowLook{"DisabledSelected", "a.w3g", Icon::File, 0, 129,
                              QStyle::State_Active | QStyle::State_Selected},
                      RowLook{"Drive", "C:\\", Icon::OpenFolder},
                      RowLook{"OpenFolderLevel1", "Games", Icon::OpenFolder, 8},
                      RowLook{"ClosedFolderLevel3", "Sub", Icon::ClosedFolder, 24},
                      RowLook{"SelectedFolderLevel2", "Replays", Icon::OpenFolder, 16, 133,
                              shown | QStyle::State_Selected | QStyle::State_HasFocus},
                      RowLook{"FixedDriveIcon", "c: [System]", Icon::FixedDrive, 0, 189},
                      RowLook{"CdRomDriveIcon", "e: [Disc]", Icon::CdRomDrive, 0, 189},
                      RowLook{"CutName", longName},
                      RowLook{"CutNameSelectedWithFocusFrame", longName, Icon::File, 0, 129,
                              shown | QStyle::State_Selected | QStyle::State_HasFocus},
                      RowLook{"CutNameIndented", longName, Icon::ClosedFolder, 32},
                      RowLook{"NameThatJustFits", "abcdefghijklmnopqr", Icon::File, 0, 109},
                      RowLook{"NameWithTrailingSpaces", "abcdefghijklmnop   ", Icon::File, 0, 109},
                      RowLook{"Cyrillic", cyrillic, Icon::ClosedFolder, 8},
                      RowLook{"CutCyrillic", longCyrillic},
                      RowLook{"CutCyrillicSelected", longCyrillic, Icon::File, 0, 129,
                              shown | QStyle::State_Selected},
                      RowLook{"EmptyName", "", Icon::File, 0, 129, shown | QStyle::State_HasFocus},
                      RowLook{"NarrowerThanTheIcon", "a.w3g", Icon::File, 0, 12},
                      RowLook{"LargerFont", longName, Icon::File, 0, 129, shown, 15}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
