#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/controls/Controls.h"

// The picture a row shows before its text.
enum class RowPicture { ClosedFolder, OpenFolder, File };

// What a view draws for one row of a list.
struct ListRow {
    std::string text;
    RowPicture picture;
    int indent;  // pixels before the picture
};

// The keys a list takes. A view forwards them without modifiers; with a modifier they are
// the toolkit's.
enum class ListKey { Up, Down, Home, End, PageUp, PageDown, Enter };

// A list box: its rows, its one selected row, and what each input does to them. A view draws
// row i as Row(i) gives it, tells the list its size, and forwards the user's input; the list
// tells the view what changed (ControlChange). Nothing here waits for a folder to be read:
// a row a view asks for is one the list has.
class TListControl : public TWinControl {
public:
    // Letters typed within this time of each other are one search, as in the system's lists.
    static constexpr std::chrono::milliseconds typeAheadPause{1000};

    TListControl(TComponent* owner, TWinControl* parent);

    virtual int RowCount() const = 0;
    virtual ListRow Row(int row) const = 0;
    // The selected row, or -1.
    int SelectedRow() const { return selected_; }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    // The side of a row's picture: 16 pixels, and 12 for rows shorter than that.
    int IconSide() const { return itemHeight_ < 16 ? 12 : 16; }

    // From the view: the width its rows have, and how many rows it shows at once.
    void SetViewSize(int width, int rowsShown);
    // A key pressed in the list; false when the list has nothing to do with it.
    bool KeyDown(ListKey key);
    // A character typed in the list (UTF-8): type-ahead moves to the next row whose text starts
    // with the letters typed, without regard to case. False for a control character.
    bool TypeCharacter(std::string_view character,
                       std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now());
    void Click(int row);
    // A double click, or Enter on the selected row.
    void DoubleClick(int row);
    // What a screen reader says of `row` beyond its text, and a tooltip shows under it; empty
    // for nothing. It may read the row's file, so a view asks only when the user does.
    virtual std::string RowDescription(int /*row*/) const { return {}; }
    // What a tooltip over `row` shows: the whole text when the view cuts it or when the row has
    // a description, with the description under it; else nothing. `rowWidth` is what the view
    // needs to show the whole row: indent, picture and text.
    std::string RowTooltip(int row, int rowWidth) const;

    bool TabStop() const override { return true; }

protected:
    // Selects `row` (-1 for none) and tells the view; false when it was already selected.
    bool selectRow(int row) const;
    // After the user's selection or the program's.
    virtual void rowSelected() {}
    // What a double click does to a row.
    virtual void rowOpened(int /*row*/) {}
    // What Enter does to the selected row: what a double click does, unless the list says
    // otherwise. False when the list has nothing to do with it.
    virtual bool rowEntered(int row) {
        DoubleClick(row);
        return true;
    }
    // The rows are new: the selection is the list's to set again.
    void rowsReplaced(int selected = -1) const { selected_ = selected; }

private:
    int typeAheadMatch(const std::string& typed) const;

    // A list's rows and selection change when a read's names are taken, which the accessors
    // that wait for them do.
    mutable int selected_ = -1;
    int itemHeight_ = 16;
    int viewWidth_ = 0;
    int rowsShown_ = 1;
    std::string typed_;
    std::chrono::steady_clock::time_point lastTyped_;
};
