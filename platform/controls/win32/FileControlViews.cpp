#include "platform/controls/win32/FileControlViews.h"

#include <algorithm>

#include "platform/controls/win32/ControlViews.h"
#include "platform/controls/win32/FileIcons.h"
#include "platform/controls/win32/Fonts.h"

namespace win32 {

namespace {

// How far each level of the folder list's path is indented, in design pixels.
constexpr int levelIndent = 8;
constexpr int rowMargin = 2;
// Letters typed within this time of each other are one search, as in Windows' own lists.
constexpr DWORD typeAheadPauseMs = 1000;
// The drop-down part of the drive selector: rows of pictures, as many as this at most.
constexpr int driveRowHeight = 16;
constexpr int visibleDriveRows = 8;

// The pictures come in 16 pixels, and in 12 for shorter rows.
int iconSideFor(int rowHeight) { return scaled(rowHeight < 16 ? 12 : 16); }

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

// Letters typed in a row, forgotten after a pause.
class TypedLetters {
public:
    const std::wstring& add(wchar_t letter) {
        const DWORD now = GetTickCount();
        if (now - last_ > typeAheadPauseMs) typed_.clear();
        last_ = now;
        typed_ += letter;
        return typed_;
    }

private:
    std::wstring typed_;
    DWORD last_ = 0;
};

// Shows a list control's items in an owner-drawn list box without data of its own, keeps the
// list box's selection and the control's one entry in step, and reports a selection by the
// user.
template <typename Control>
class ItemListView : public WindowView {
public:
    ItemListView(Control& control, HWND parent) : WindowView(control), control_(control) {
        create(L"LISTBOX",
               LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                   LBS_WANTKEYBOARDINPUT | WS_VSCROLL | WS_TABSTOP,
               bevelStyle(control.BevelKind()), parent);
        changed(ControlChange::Appearance);
        changed(ControlChange::Contents);
        SetWindowSubclass(handle(), keys, 0, reinterpret_cast<DWORD_PTR>(this));
        addTooltip();
    }
    ~ItemListView() override {
        RemoveWindowSubclass(handle(), keys, 0);
        DestroyWindow(tooltip_);
    }

    void changed(ControlChange change) override {
        switch (change) {
            case ControlChange::Appearance:
                SendMessageW(handle(), WM_SETFONT,
                             reinterpret_cast<WPARAM>(fontFor(control_.Font())), FALSE);
                SendMessageW(handle(), LB_SETITEMHEIGHT, 0, scaled(control_.ItemHeight()));
                placeAtBounds();
                InvalidateRect(handle(), nullptr, TRUE);
                break;
            case ControlChange::Contents:
                SendMessageW(handle(), LB_SETCOUNT, control_.ShownItems().size(), 0);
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
            case WM_CHARTOITEM:
                return typedLetter(static_cast<wchar_t>(LOWORD(wParam)));
            case WM_VKEYTOITEM:
                return -1;  // the list box's own keys
            case WM_COMMAND:
                if (HIWORD(wParam) == LBN_SELCHANGE) reportSelection();
                if (HIWORD(wParam) == LBN_DBLCLK) opened();
                return 0;
            default:
                return std::nullopt;
        }
    }

protected:
    Control& control() { return control_; }
    const Control& control() const { return control_; }
    int count() const { return static_cast<int>(control_.ShownItems().size()); }
    virtual std::wstring rowText(int row) const = 0;
    virtual HICON rowIcon(int row) const = 0;
    virtual int rowIndent(int /*row*/) const { return 0; }
    virtual void opened() {}
    // A key the list takes before its list box does; false leaves it to the list box.
    virtual bool keyPressed(WPARAM key) {
        return key == VK_DOWN || key == VK_UP ? firstStep() : false;
    }

private:
    // With nothing selected the list box's caret sits on the first row, and a step from there
    // would skip it: the first step selects it instead.
    bool firstStep() {
        if (control_.ItemIndex() >= 0 || count() == 0 || GetKeyState(VK_SHIFT) < 0 ||
            GetKeyState(VK_CONTROL) < 0)
            return false;
        guardEvent([this] { control_.SetItemIndex(0); });
        return true;
    }

    // A name the narrow list cuts shows whole in a tooltip; one that fits needs none. The
    // tooltip asks the list for its text each time it shows.
    void addTooltip() {
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, handle(),
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = handle();
        tool.uId = reinterpret_cast<UINT_PTR>(handle());
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    // A new row under the pointer: the tooltip takes its text again.
    void pointerMoved(LPARAM at) {
        const auto found = static_cast<DWORD>(SendMessageW(handle(), LB_ITEMFROMPOINT, 0, at));
        const int row = HIWORD(found) == 0 ? static_cast<int>(LOWORD(found)) : -1;
        if (row == hoveredRow_) return;
        hoveredRow_ = row;
        SendMessageW(tooltip_, TTM_POP, 0, 0);
        SendMessageW(tooltip_, TTM_UPDATE, 0, 0);
    }

    // The whole name of the row under the pointer when the list cuts it, else nothing.
    const wchar_t* tooltipText() {
        tooltipText_.clear();
        if (hoveredRow_ < 0 || hoveredRow_ >= count()) return tooltipText_.c_str();
        const std::wstring name = rowText(hoveredRow_);
        RECT client;
        GetClientRect(handle(), &client);
        const int rowHeight = static_cast<int>(SendMessageW(handle(), LB_GETITEMHEIGHT, 0, 0));
        const HDC context = GetDC(handle());
        const HGDIOBJ previous = SelectObject(
            context, reinterpret_cast<HGDIOBJ>(SendMessageW(handle(), WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(context, name.c_str(), static_cast<int>(name.size()), &extent);
        SelectObject(context, previous);
        ReleaseDC(handle(), context);
        const int shown =
            static_cast<int>(client.right) - textLeftOf(rowHeight, rowIndent(hoveredRow_));
        if (extent.cx > shown) tooltipText_ = name;
        return tooltipText_.c_str();
    }

    static LRESULT CALLBACK keys(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR /*id*/, DWORD_PTR self) noexcept {
        try {
            auto* view = reinterpret_cast<ItemListView*>(self);
            if (message == WM_GETDLGCODE && wParam == VK_RETURN)
                return DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTALLKEYS;
            if (message == WM_KEYDOWN && view->keyPressed(wParam)) return 0;
            if (message == WM_MOUSEMOVE) view->pointerMoved(lParam);
            if (message == WM_NOTIFY &&
                reinterpret_cast<const NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
                reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText =
                    const_cast<wchar_t*>(view->tooltipText());
                return 0;
            }
        } catch (...) {
            // Nothing may unwind into the list box; it handles the key itself.
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    void showSelection() {
        SendMessageW(handle(), LB_SETCURSEL, static_cast<WPARAM>(control_.ItemIndex()), 0);
    }

    void reportSelection() {
        const auto row = static_cast<int>(SendMessageW(handle(), LB_GETCURSEL, 0, 0));
        guardEvent([this, row] { control_.SetItemIndex(row); });
    }

    // A row the control no longer has (asked for before the count caught up) is left blank.
    void draw(const DRAWITEMSTRUCT& item) {
        const auto row = static_cast<int>(item.itemID);
        if (item.itemID == static_cast<UINT>(-1) || row >= count()) {
            FillRect(item.hDC, &item.rcItem, systemBrush(control_.Color()));
            if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
            return;
        }
        drawRow(item, control_.Color(), rowIcon(row), rowText(row), rowIndent(row));
    }

    // Letters search the names; other characters (Enter, Escape) select nothing.
    LRESULT typedLetter(wchar_t letter) {
        if (letter < L' ') return -2;
        const int current = static_cast<int>(SendMessageW(handle(), LB_GETCARETINDEX, 0, 0));
        const int match = typeAheadMatch(letters_.add(letter), current, count(),
                                         [this](int row) { return rowText(row); });
        return match >= 0 ? match : -2;
    }

    Control& control_;
    TypedLetters letters_;
    HWND tooltip_ = nullptr;
    int hoveredRow_ = -1;
    std::wstring tooltipText_;
};

// A double click or the Enter key opens the entry; a single click or the arrow keys only
// select it.
class DirectoryListView final : public ItemListView<TDirectoryListBox> {
public:
    using ItemListView::ItemListView;

protected:
    std::wstring rowText(int row) const override { return sys::toWide(item(row).name); }
    HICON rowIcon(int row) const override { return folderIcon(item(row).open); }
    int rowIndent(int row) const override { return item(row).level * levelIndent; }
    void opened() override { open(); }
    // Enter is the list's, not the window's: a dialog would take it as its default button.
    bool keyPressed(WPARAM key) override {
        if (key != VK_RETURN) return ItemListView::keyPressed(key);
        open();
        return true;
    }

private:
    const TDirectoryListBox::Item& item(int row) const { return control().ShownItems()[row]; }

    void open() {
        const int row = control().ItemIndex();
        guardEvent([this, row] { control().OpenItem(row); });
    }
};

class FileListView final : public ItemListView<TFileListBox> {
public:
    using ItemListView::ItemListView;

protected:
    std::wstring rowText(int row) const override {
        return sys::toWide(control().ShownItems()[row]);
    }
    HICON rowIcon(int row) const override { return fileIcon(rowText(row)); }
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
        if (row >= 0 && row < static_cast<int>(drives_.Items().size()))
            guardEvent([this, row] { drives_.SetDrive(drives_.Items()[row].letter); });
        // A drive the list could not move to leaves the selector at the list's drive.
        SendMessageW(handle(), CB_SETCURSEL, static_cast<WPARAM>(drives_.ItemIndex()), 0);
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

int typeAheadMatch(const std::wstring& typed, int current, int count,
                   const std::function<std::wstring(int)>& nameOf) {
    if (typed.empty() || count <= 0) return -1;
    const int start = std::max(0, typed.size() == 1 ? current + 1 : current);
    const int typedLength = static_cast<int>(typed.size());
    for (int step = 0; step < count; ++step) {
        const int row = (start + step) % count;
        const std::wstring name = nameOf(row);
        const int prefix = std::min(typedLength, static_cast<int>(name.size()));
        if (prefix == typedLength &&
            CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), prefix,
                           typed.c_str(), typedLength) == CSTR_EQUAL)
            return row;
    }
    return -1;
}

std::unique_ptr<WindowView> createDriveComboView(TDriveComboBox& control, HWND parent) {
    return std::make_unique<DriveComboView>(control, parent);
}

std::unique_ptr<WindowView> createDirectoryListView(TDirectoryListBox& control, HWND parent) {
    return std::make_unique<DirectoryListView>(control, parent);
}

std::unique_ptr<WindowView> createFileListView(TFileListBox& control, HWND parent) {
    return std::make_unique<FileListView>(control, parent);
}

}  // namespace win32
