#include "platform/controls/ListControl.h"

#include <algorithm>

#include "platform/system/CaseFold.h"

TListControl::TListControl(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent) {
    SetColor(TColor::clWindow);
}

void TListControl::SetItemHeight(int height) {
    itemHeight_ = height;
    Changed();
}

void TListControl::SetViewSize(int width, int rowsShown) {
    viewWidth_ = width;
    rowsShown_ = std::max(1, rowsShown);
}

bool TListControl::KeyDown(ListKey key) {
    const int last = RowCount() - 1;
    if (key == ListKey::Enter) {
        return selected_ >= 0 && rowEntered(selected_);
    }
    if (last < 0) return true;
    // With nothing selected the first step selects the first row, as the system's lists do.
    const int from = selected_;
    const int page = std::max(1, rowsShown_ - 1);
    int to = from;
    switch (key) {
        case ListKey::Up:
            to = from < 0 ? 0 : from - 1;
            break;
        case ListKey::Down:
            to = from + 1;
            break;
        case ListKey::Home:
            to = 0;
            break;
        case ListKey::End:
            to = last;
            break;
        case ListKey::PageUp:
            to = from - page;
            break;
        case ListKey::PageDown:
            to = from < 0 ? page : from + page;
            break;
        case ListKey::Enter:
            break;
    }
    Click(std::clamp(to, 0, last));
    return true;
}

bool TListControl::TypeCharacter(std::string_view character,
                                 std::chrono::steady_clock::time_point at) {
    if (character.empty() || static_cast<unsigned char>(character.front()) < ' ') return false;
    if (at - lastTyped_ > typeAheadPause) typed_.clear();
    lastTyped_ = at;
    typed_ += sys::foldCase(character);
    const int match = typeAheadMatch(typed_);
    if (match >= 0) Click(match);
    return true;
}

// The first row from the selected one on, wrapping round, whose text starts with `typed`;
// one letter alone moves on from the selected row to the next that starts with it.
int TListControl::typeAheadMatch(const std::string& typed) const {
    const int count = RowCount();
    const bool oneLetter = std::count_if(typed.begin(), typed.end(), [](char byte) {
                               return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
                           }) == 1;
    const int start = std::max(0, oneLetter ? selected_ + 1 : selected_);
    for (int step = 0; step < count; ++step) {
        const int row = (start + step) % count;
        if (sys::foldCase(Row(row).text).starts_with(typed)) return row;
    }
    return -1;
}

void TListControl::Click(int row) {
    if (row < 0 || row >= RowCount()) return;
    if (selectRow(row)) rowSelected();
}

void TListControl::DoubleClick(int row) {
    if (row < 0 || row >= RowCount()) return;
    rowOpened(row);
}

std::string TListControl::RowTooltip(int row, int rowWidth) const {
    if (row < 0 || row >= RowCount()) return {};
    const std::string description = RowDescription(row);
    if (!description.empty()) return Row(row).text + '\n' + description;
    return rowWidth > viewWidth_ ? Row(row).text : std::string();
}

bool TListControl::selectRow(int row) const {
    if (row == selected_) return false;
    selected_ = row;
    Changed(ControlChange::Selection);
    return true;
}
