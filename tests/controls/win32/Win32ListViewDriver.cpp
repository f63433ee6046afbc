// The list views' contract on Win32: the views are owner-drawn list boxes without data of their
// own, and an owner-drawn drop-down list.
// The controls' headers come before <windows.h>, whose macros clash with their names.
#include "tests/controls/ListViewDriver.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/win32/Win32Toolkit.h"
#include "platform/controls/win32/WindowView.h"
#include "platform/system/win32/WideText.h"
#include "tests/controls/win32/Win32ToolkitDriver.h"
#include "tests/system/win32/ScratchFolder.h"

#include <commctrl.h>
#include <oleacc.h>

namespace {

using testing_support::windowOf;

// There is no default case, so a compiler that checks enum switches can point out a new ListKey
// left unmapped. Enter leaves the switch for the final return, which also gives every path a
// value.
UINT virtualKey(ListKey key) {
    switch (key) {
        case ListKey::Up:
            return VK_UP;
        case ListKey::Down:
            return VK_DOWN;
        case ListKey::Home:
            return VK_HOME;
        case ListKey::End:
            return VK_END;
        case ListKey::PageUp:
            return VK_PRIOR;
        case ListKey::PageDown:
            return VK_NEXT;
        case ListKey::Enter:
            break;
    }
    return VK_RETURN;
}

// Carries the wanted window into the EnumThreadWindows callback and the tooltip found back out;
// `found` stays null when none matches.
struct TooltipSearch {
    HWND list, found = nullptr;
};

BOOL CALLBACK matchTooltip(HWND window, LPARAM data) {
    auto& wanted = *reinterpret_cast<TooltipSearch*>(data);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // Index 0 asks for the control's first tool, so a tooltip is matched by that tool's window
    // alone.
    if (SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) &&
        tool.hwnd == wanted.list)
        wanted.found = window;
    // FALSE ends the enumeration, so the first match is kept.
    return wanted.found == nullptr;
}

// The text the tooltip of `window` shows now.
std::string tooltipText(HWND window) {
    TooltipSearch search{window};
    EnumThreadWindows(GetCurrentThreadId(), matchTooltip, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return "no tooltip";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // Fetches the tool again, because TTM_GETTEXTW identifies it by the window and id in this
    // structure. The buffer is attached only afterwards, since the enumeration fills the structure
    // in.
    SendMessageW(search.found, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool));
    wchar_t text[1024] = {};
    tool.lpszText = text;
    // 1024 is the buffer's size in characters, terminator included, so a longer text comes back
    // cut.
    SendMessageW(search.found, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return sys::toUtf8(text);
}

class Win32ListViewDriver final : public ListViewDriver {
public:
    std::string folder() const override { return scratch_.path(); }
    void makeFolder(const std::string& windowsPath) override {
        testing_support::makeFolder(windowsPath);
    }
    void writeFile(const std::string& windowsPath, const std::string& content) override {
        testing_support::writeFile(windowsPath, content);
    }

    bool runEventsUntil(const std::function<bool()>& done) override {
        return testing_support::dispatchMessagesUntil(done);
    }

    // A list box without data holds only a count; each row it draws is the list's.
    std::vector<std::string> rowsShown(const TListControl& list) override {
        const auto count = static_cast<int>(SendMessageW(windowOf(list), LB_GETCOUNT, 0, 0));
        std::vector<std::string> rows;
        // The window's count decides how many rows are returned, so a count out of step with the
        // list shows up in the result: with 3 in the window and 2 in the list, the third row reads
        // "?"; with 1 in the window, only one row is returned.
        for (int row = 0; row < count; ++row)
            rows.push_back(row < list.RowCount() ? list.Row(row).text : std::string("?"));
        return rows;
    }

    int selectionShown(const TListControl& list) override {
        // LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected.
        return static_cast<int>(SendMessageW(windowOf(list), LB_GETCURSEL, 0, 0));
    }

    int rowHeightShown(const TListControl& list) override {
        return static_cast<int>(SendMessageW(windowOf(list), LB_GETITEMHEIGHT, 0, 0));
    }

    void press(const TListControl& list, ListKey key) override {
        // Sent straight to the list's window, so it is handled before this returns and does not
        // pass through the message loop, unlike the keys that go through deliver().
        SendMessageW(windowOf(list), WM_KEYDOWN, virtualKey(key), 0);
    }

    void type(const TListControl& list, const std::string& character) override {
        // WM_CHAR carries one UTF-16 unit, so a character outside the basic plane arrives as two
        // messages.
        for (const wchar_t unit : sys::toWide(character))
            SendMessageW(windowOf(list), WM_CHAR, unit, 0);
    }

    void click(const TListControl& list, int row) override {
        const HWND window = windowOf(list);
        const LPARAM at = centreOf(window, row);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
    }

    void doubleClick(const TListControl& list, int row) override {
        const HWND window = windowOf(list);
        const LPARAM at = centreOf(window, row);
        // Windows reports a double click as down, up, double-click, up; click() supplies the first
        // two, so the list sees the row selected first, as it would from a real mouse.
        click(list, row);
        SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
    }

    std::string tooltipOver(const TListControl& list, int row) override {
        const HWND window = windowOf(list);
        // The move is handled before SendMessageW returns, so the text is read after the list has
        // reacted to the pointer.
        SendMessageW(window, WM_MOUSEMOVE, 0, centreOf(window, row));
        return tooltipText(window);
    }

    // What the list's window answers a screen reader that asks for its object.
    AccessibleText accessibleText(const TListControl& list, int row) override {
        IAccessible* read = nullptr;
        if (FAILED(AccessibleObjectFromWindow(windowOf(list), OBJID_CLIENT, IID_IAccessible,
                                              reinterpret_cast<void**>(&read))))
            return {"no object", ""};
        VARIANT child;
        child.vt = VT_I4;
        // Child ids start at 1 because 0 is CHILDID_SELF: row 0 is child 1, row 4 is child 5.
        child.lVal = row + 1;
        // Braces evaluate their items left to right, so the name is converted and `name_` released
        // before the description is written into it.
        AccessibleText said{textOf(read->get_accName(child, &name_), name_),
                            textOf(read->get_accDescription(child, &name_), name_)};
        read->Release();
        return said;
    }

    // What a combo box tells its parent when the user picks an entry.
    void pickDrive(const TDriveComboBox& drives, int row) override {
        const HWND combo = windowOf(drives);
        // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE
        // that a user's pick causes is sent by hand.
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(GetParent(combo), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    }

    int driveShown(const TDriveComboBox& drives) override {
        return static_cast<int>(SendMessageW(windowOf(drives), CB_GETCURSEL, 0, 0));
    }

    void tab(const TForm& form, bool backwards) override {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE shift = keys[VK_SHIFT];
        // The high bit, 0x80, marks a key as held. A posted key message does not carry Shift, so
        // it is set in this thread's keyboard state while Tab is handled, and the earlier value is
        // put back afterwards.
        keys[VK_SHIFT] = backwards ? 0x80 : 0;
        SetKeyboardState(keys);
        deliver(form, WM_KEYDOWN, VK_TAB);
        keys[VK_SHIFT] = shift;
        SetKeyboardState(keys);
    }

    void holdAlt(const TForm& form, bool held) override {
        // VK_MENU is the Alt key, which Windows reports through the WM_SYSKEY messages.
        deliver(form, held ? WM_SYSKEYDOWN : WM_SYSKEYUP, VK_MENU);
    }

    // What the system's translation makes of a letter typed with Alt.
    void altWith(const TForm& form, const std::string& character) override {
        // Takes the first UTF-16 unit only, so `character` must not be empty.
        deliver(form, WM_SYSCHAR, sys::toWide(character).front());
    }

    void escapeSoon(const TForm& form) override {
        // The focus is looked up when the posted action runs, not now, so Escape goes to whatever
        // has the focus by then, such as a window opened meanwhile. `form` is held by reference
        // and must still exist at that time.
        toolkit().post([&form] { PostMessageW(focusIn(form), WM_KEYDOWN, VK_ESCAPE, 0); });
    }

    const TControl* focused(const TForm& /*form*/) override {
        // The focus belongs to the thread, not to one form, so the form is not consulted; null
        // means that no view was found for the focused window.
        const win32::WindowView* view = win32::WindowView::of(GetFocus());
        return view != nullptr ? &view->control() : nullptr;
    }

    std::string tooltipOf(const TSpeedButton& button) override {
        const HWND window = windowOf(button);
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        return tooltipText(window);
    }

private:
    // Takes over the string: after a successful read it is freed and the pointer cleared, ready
    // for the next call. A missing name or description becomes an empty string.
    static std::string textOf(HRESULT result, BSTR& text) {
        if (result != S_OK || text == nullptr) return {};
        std::string said = sys::toUtf8(text);
        SysFreeString(text);
        text = nullptr;
        return said;
    }

    static HWND focusIn(const TForm& form) {
        const HWND focus = GetFocus();
        // With no focus in this thread the form's own window receives the key.
        return focus != nullptr ? focus : formWindow(form);
    }

    // Posts the key message to the focus and lets the toolkit's loop, which takes the form's
    // keys, run until it has been handled.
    static void deliver(const TForm& form, UINT message, WPARAM key) {
        // The key is queued before the request to quit, so the loop has a message to handle before
        // it is told to end.
        PostMessageW(focusIn(form), message, key, 0);
        toolkit().post([] { toolkit().quitEventLoop(); });
        toolkit().runEventLoop();
    }

    // Scrolls the row into view first, as the user would.
    static LPARAM centreOf(HWND list, int row) {
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
        // Measured after the scroll, which moves the rows. The rectangle is in client coordinates,
        // as mouse messages expect: one from (0, 32) to (100, 48) gives the point (50, 40).
        RECT area{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&area));
        return MAKELPARAM((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    }

    testing_support::ScratchFolder scratch_;
    // Receives the strings of accessibleText(); textOf() sets it back to null once it has
    // converted one.
    BSTR name_ = nullptr;
};

}  // namespace

std::unique_ptr<ListViewDriver> makeListViewDriver() {
    return std::make_unique<Win32ListViewDriver>();
}
