#include "platform/controls/win32/FileControlViews.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/controls/win32/ControlViews.h"
#include "platform/controls/win32/FileIcons.h"
#include "platform/controls/win32/Fonts.h"

namespace win32 {

namespace {

constexpr int rowMargin = 2;
// The drop-down part of the drive selector: rows of pictures, as many as this at most.
constexpr int driveRowHeight = 16;
constexpr int visibleDriveRows = 8;

// The pictures come in 16 design pixels, and in 12 for rows shorter than 16, at any DPI.
int iconSideFor(int rowHeight) { return scaled(rowHeight < scaled(16) ? 12 : 16); }

// Where a row's name starts: after its indent, its picture and a margin.
int textLeftOf(int rowHeight, int indent) {
    return scaled(rowMargin + indent) + iconSideFor(rowHeight) + scaled(rowMargin);
}

// One row of a file control: its picture and its name, indented by its level.
void drawRow(const DRAWITEMSTRUCT& item, TColor background, HICON icon, const std::wstring& text,
             int indent) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    RECT area = item.rcItem;
    FillRect(item.hDC, &area,
             selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : systemBrush(background));
    const int side = iconSideFor(static_cast<int>(area.bottom - area.top));
    const int left = static_cast<int>(area.left) + scaled(rowMargin + indent);
    DrawIconEx(item.hDC, left, static_cast<int>(area.top + (area.bottom - area.top - side) / 2),
               icon, side, side, 0, nullptr, DI_NORMAL);
    RECT textArea = area;
    textArea.left = area.left + textLeftOf(static_cast<int>(area.bottom - area.top), indent);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textArea,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0)
        DrawFocusRect(item.hDC, &area);
}

HICON pictureOf(const ListRow& row) {
    return row.picture == RowPicture::File ? fileIcon(sys::toWide(row.text))
                                           : folderIcon(row.picture == RowPicture::OpenFolder);
}

std::optional<ListKey> listKeyOf(WPARAM key) {
    switch (key) {
        case VK_UP:
            return ListKey::Up;
        case VK_DOWN:
            return ListKey::Down;
        case VK_HOME:
            return ListKey::Home;
        case VK_END:
            return ListKey::End;
        case VK_PRIOR:
            return ListKey::PageUp;
        case VK_NEXT:
            return ListKey::PageDown;
        case VK_RETURN:
            return ListKey::Enter;
        default:
            return std::nullopt;
    }
}

// Shows a list control's rows in an owner-drawn list box without data of its own, and
// forwards the keys, the clicks and its size to the control.
class ListView final : public WindowView {
public:
    ListView(TListControl& control, HWND parent) : WindowView(control), control_(control) {
        create(L"LISTBOX",
               LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                   WS_TABSTOP,
               bevelStyle(control.BevelKind()), parent);
        changed(ControlChange::Appearance);
        changed(ControlChange::Contents);
    }

    void changed(ControlChange change) override {
        switch (change) {
            case ControlChange::Appearance:
                SendMessageW(handle(), WM_SETFONT,
                             reinterpret_cast<WPARAM>(fontFor(control_.Font())), FALSE);
                SendMessageW(handle(), LB_SETITEMHEIGHT, 0, scaled(control_.ItemHeight()));
                placeAtBounds();
                tellSize();
                InvalidateRect(handle(), nullptr, TRUE);
                break;
            case ControlChange::Contents:
                SendMessageW(handle(), LB_SETCOUNT, control_.RowCount(), 0);
                showSelection();
                break;
            case ControlChange::Selection:
                showSelection();
                break;
        }
    }

    std::optional<LRESULT> notified(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_DRAWITEM:
                draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            case WM_CTLCOLORLISTBOX:
                return colorAnswer(reinterpret_cast<HDC>(wParam));
            default:
                return std::nullopt;
        }
    }

private:
    void tellSize() {
        RECT client;
        GetClientRect(handle(), &client);
        const int rowHeight = std::max(1, scaled(control_.ItemHeight()));
        control_.SetViewSize(static_cast<int>(client.right),
                             static_cast<int>(client.bottom) / rowHeight);
    }

    int rowAt(LPARAM at) const {
        const auto found = static_cast<DWORD>(SendMessageW(handle(), LB_ITEMFROMPOINT, 0, at));
        const int row = HIWORD(found) == 0 ? static_cast<int>(LOWORD(found)) : -1;
        return row < control_.RowCount() ? row : -1;
    }

    // A name the narrow list cuts shows whole in the tooltip, and a replay's details under its
    // name. A new row under the pointer: the tooltip takes its text again.
    void pointerMoved(WPARAM buttons, LPARAM at) {
        const HWND tooltip = tooltipOnPointerMove(buttons, at);
        const int row = rowAt(at);
        if (row == hoveredRow_) return;
        hoveredRow_ = row;
        SendMessageW(tooltip, TTM_POP, 0, 0);
        SendMessageW(tooltip, TTM_UPDATE, 0, 0);
    }

    // What the whole row under the pointer takes, measured in the list's font.
    const wchar_t* tooltipText() {
        tooltipText_.clear();
        if (hoveredRow_ < 0 || hoveredRow_ >= control_.RowCount()) return tooltipText_.c_str();
        const ListRow row = control_.Row(hoveredRow_);
        const std::wstring name = sys::toWide(row.text);
        const int rowHeight = static_cast<int>(SendMessageW(handle(), LB_GETITEMHEIGHT, 0, 0));
        const HDC context = GetDC(handle());
        const HGDIOBJ previous = SelectObject(
            context, reinterpret_cast<HGDIOBJ>(SendMessageW(handle(), WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(context, name.c_str(), static_cast<int>(name.size()), &extent);
        SelectObject(context, previous);
        ReleaseDC(handle(), context);
        tooltipText_ = sys::toWide(control_.RowTooltip(
            hoveredRow_, textLeftOf(rowHeight, row.indent) + static_cast<int>(extent.cx)));
        return tooltipText_.c_str();
    }

    // The list box's keys and clicks are the control's; what it does not take, the list box
    // handles (Tab, the wheel, the scroll bar).
    std::optional<LRESULT> intercepted(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE:
                // Enter is the list's, not the window's: a dialog would take it for its default
                // button.
                if (wParam == VK_RETURN)
                    return controlAnswer(message, wParam, lParam) | DLGC_WANTALLKEYS;
                return std::nullopt;
            case WM_KEYDOWN: {
                const std::optional<ListKey> key = listKeyOf(wParam);
                bool taken = false;
                if (key) guardEvent([&] { taken = control_.KeyDown(*key); });
                return taken ? std::optional<LRESULT>(0) : std::nullopt;
            }
            case WM_CHAR: {
                bool taken = false;
                const std::string character = sys::toUtf8(std::wstring(1, wchar_t(wParam)));
                guardEvent([&] { taken = control_.TypeCharacter(character); });
                return taken ? std::optional<LRESULT>(0) : std::nullopt;
            }
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK: {
                SetFocus(handle());
                const int row = rowAt(lParam);
                if (row >= 0 && message == WM_LBUTTONDOWN) guardEvent([&] { control_.Click(row); });
                if (row >= 0 && message == WM_LBUTTONDBLCLK)
                    guardEvent([&] { control_.DoubleClick(row); });
                return 0;
            }
            case WM_MOUSEMOVE:
                pointerMoved(wParam, lParam);
                return std::nullopt;
            case WM_NOTIFY:
                if (reinterpret_cast<const NMHDR*>(lParam)->code != TTN_GETDISPINFOW)
                    return std::nullopt;
                reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText =
                    const_cast<wchar_t*>(tooltipText());
                return 0;
            default:
                return std::nullopt;
        }
    }

    void showSelection() {
        SendMessageW(handle(), LB_SETCURSEL, static_cast<WPARAM>(control_.SelectedRow()), 0);
    }

    // A row the control no longer has (asked for before the count caught up) is left blank.
    void draw(const DRAWITEMSTRUCT& item) {
        const auto row = static_cast<int>(item.itemID);
        if (item.itemID == static_cast<UINT>(-1) || row >= control_.RowCount()) {
            FillRect(item.hDC, &item.rcItem, systemBrush(control_.Color()));
            if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
            return;
        }
        const ListRow shown = control_.Row(row);
        drawRow(item, control_.Color(), pictureOf(shown), sys::toWide(shown.text), shown.indent);
    }

    TListControl& control_;
    int hoveredRow_ = -1;
    std::wstring tooltipText_;
};

// An owner-drawn drop-down list of the drives, each with its picture.
class DriveComboView final : public WindowView {
public:
    DriveComboView(TDriveComboBox& control, HWND parent) : WindowView(control), drives_(control) {
        create(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP, 0,
               parent);
        for (std::size_t row = 0; row < drives_.Items().size(); ++row)
            SendMessageW(handle(), CB_ADDSTRING, 0, static_cast<LPARAM>(row));
        changed(ControlChange::Appearance);
    }

    void changed(ControlChange change) override {
        if (change == ControlChange::Appearance) {
            SendMessageW(handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(drives_.Font())),
                         FALSE);
            // The closed selector is its field and the edge around it; the design's height is
            // the whole.
            const int edge = GetSystemMetrics(SM_CYEDGE) * 3;
            SendMessageW(handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                         std::max(1, scaled(drives_.Height()) - edge));
            SendMessageW(handle(), CB_SETITEMHEIGHT, 0, scaled(driveRowHeight));
            // A combo box's window holds its drop-down list too: the rows and the list's border.
            const int rows =
                std::clamp(static_cast<int>(drives_.Items().size()), 1, visibleDriveRows);
            SetWindowPos(handle(), nullptr, scaled(drives_.Left()), scaled(drives_.Top()),
                         scaled(drives_.Width()),
                         scaled(drives_.Height() + rows * driveRowHeight + 2),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SendMessageW(handle(), CB_SETCURSEL, static_cast<WPARAM>(drives_.ItemIndex()), 0);
    }

    std::optional<LRESULT> notified(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_DRAWITEM:
                draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            case WM_COMMAND:
                if (HIWORD(wParam) == CBN_SELCHANGE) picked();
                return 0;
            default:
                return std::nullopt;
        }
    }

private:
    void picked() {
        const auto row = static_cast<int>(SendMessageW(handle(), CB_GETCURSEL, 0, 0));
        guardEvent([this, row] { drives_.Pick(row); });
    }

    void draw(const DRAWITEMSTRUCT& item) {
        const auto row = static_cast<int>(item.itemID);
        if (item.itemID == static_cast<UINT>(-1) ||
            row >= static_cast<int>(drives_.Items().size())) {
            FillRect(item.hDC, &item.rcItem, systemBrush(drives_.Color()));
            return;
        }
        const TDriveComboBox::Item& drive = drives_.Items()[row];
        drawRow(item, drives_.Color(), driveIcon(drive.kind), sys::toWide(drive.text), 0);
    }

    TDriveComboBox& drives_;
};

}  // namespace

std::unique_ptr<WindowView> createDriveComboView(TDriveComboBox& control, HWND parent) {
    return std::make_unique<DriveComboView>(control, parent);
}

std::unique_ptr<WindowView> createDirectoryListView(TDirectoryListBox& control, HWND parent) {
    return std::make_unique<ListView>(control, parent);
}

std::unique_ptr<WindowView> createFileListView(TFileListBox& control, HWND parent) {
    return std::make_unique<ListView>(control, parent);
}

}  // namespace win32
