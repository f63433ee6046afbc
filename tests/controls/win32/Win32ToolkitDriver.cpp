// The toolkit's contract on Win32: the forms' windows are native windows, the boxes the
// system's MessageBoxW.
// The controls' headers come before <windows.h>, whose macros clash with their names.
#include "tests/controls/win32/Win32ToolkitDriver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/controls/win32/Win32Toolkit.h"
#include "platform/controls/win32/WindowView.h"
#include "platform/system/win32/WideText.h"
#include "tests/controls/ToolkitDriver.h"

namespace testing_support {

namespace {

// Drives real native windows for the shared toolkit contract: it turns forms and controls into
// window handles, sends those windows the messages a user's input would cause, and reads the
// outcome back from Windows. Deferred work is kept in this list, each action under the id of its
// thread timer, and runs when some loop of the thread dispatches that timer. The message box
// helper and the event loop runner both queue a look that queues itself again until its condition
// holds. The list has no lock, so queueing and dispatching belong on one thread.
std::vector<std::pair<UINT_PTR, std::function<void()>>> pendingActions;

void CALLBACK runPendingAction(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer repeats until it is killed. It goes first because the action may run a modal loop,
    // which would otherwise dispatch it again.
    KillTimer(nullptr, timer);
    for (auto entry = pendingActions.begin(); entry != pendingActions.end(); ++entry) {
        if (entry->first != timer) continue;
        // Moved out and erased before it runs: the action may call soon() itself, and the growing
        // vector would invalidate `entry`.
        const std::function<void()> run = std::move(entry->second);
        pendingActions.erase(entry);
        run();
        return;
    }
}

struct ViewSearch {
    const TControl* control;
    HWND found = nullptr;
};

BOOL CALLBACK matchView(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<ViewSearch*>(data);
    const win32::WindowView* view = win32::WindowView::of(window);
    // Compares addresses, so it finds this very control and not one that merely looks alike.
    if (view != nullptr && &view->control() == search.control) search.found = window;
    return search.found == nullptr;
}

}  // namespace

bool dispatchMessagesUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    MSG message;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    while (!done() && GetTickCount() - start < 5000) {
        // Waits 20 ms at most, so `done` is asked again even when its condition changes without
        // any message arriving.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return done();
}

void soon(std::function<void()> action) {
    // Without a window SetTimer ignores the id passed in and returns a new one, which becomes the
    // key. The timer cannot run before its entry is stored, as it needs this thread to dispatch
    // messages.
    pendingActions.emplace_back(SetTimer(nullptr, 0, 20, runPendingAction), std::move(action));
}

HWND windowOf(const TControl& control) {
    const TForm* form = formHolding(control);
    if (form == nullptr) return nullptr;
    ViewSearch search{&control};
    // The enumeration also descends into children of children, so a control inside a panel is
    // found.
    EnumChildWindows(formWindow(*form), matchView, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace testing_support

namespace {

using testing_support::soon;
using testing_support::windowOf;

POINT centreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

RECT windowRect(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

bool closeTo(POINT actual, POINT expected) {
    // The two distances are added, which leaves room for halves lost in centreOf: one pixel off
    // both ways passes, two and one fails.
    return std::abs(actual.x - expected.x) + std::abs(actual.y - expected.y) <= 2;
}

BOOL CALLBACK noteBoxPart(HWND child, LPARAM data) {
    auto& box = *reinterpret_cast<ToolkitDriver::Box*>(data);
    wchar_t name[64] = {}, text[256] = {};
    GetClassNameW(child, name, 64);
    GetWindowTextW(child, text, 256);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    const bool isStatic = lstrcmpiW(name, L"Static") == 0;
    if (lstrcmpiW(name, L"Button") == 0) ++box.buttons;
    // The mask separates the kind of static from its other style bits. An icon counts only when it
    // is visible and really holds an image.
    if (isStatic && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0)
        box.errorIcon = true;
    if (isStatic && (style & SS_TYPEMASK) != SS_ICON && *text != L'\0')
        box.text = sys::toUtf8(text);
    return TRUE;
}

// A manual-reset event: signalled until it is reset.
class Event final : public ToolkitDriver::Signal {
public:
    ~Event() override { CloseHandle(event_); }
    WaitHandle handle() const override { return reinterpret_cast<WaitHandle>(event_); }
    void raise() override { SetEvent(event_); }
    void take() override { ResetEvent(event_); }

private:
    // Starts unsignalled. The destructor closes it, so what handle() returns is valid only while
    // this object lives.
    HANDLE event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

class Win32ToolkitDriver final : public ToolkitDriver {
public:
    // The qualified name is needed: a plain soon() would find this member and recurse.
    void soon(std::function<void()> action) override { testing_support::soon(std::move(action)); }

    // The toolkit's own loop, which alone looks at the watched handles.
    bool runEventsUntil(const std::function<bool()>& done) override {
        runLoopUntil(done, 5000);
        return done();
    }
    void runEventsFor(std::chrono::milliseconds time) override {
        runLoopUntil([] { return false; }, static_cast<DWORD>(time.count()));
    }

    Box seeBoxAndPressOk(const std::function<void()>& open,
                         const std::function<bool()>& pressWhen) override {
        Box seen;
        bool found = false;
        DWORD shownAt = 0;
        std::function<void()> look;
        // Runs from inside the box's own message loop while open() is still blocked. It refers to
        // this call's locals, so it relies on open() not returning before OK has been pressed.
        look = [&] {
            const HWND box = FindWindowW(L"#32770", nullptr);
            if (box != nullptr && shownAt == 0) shownAt = GetTickCount();
            // Without `pressWhen` the box is answered at first sight. With it, the wait ends a
            // second after the box was first seen: seen at tick 7000 and never ready, it is
            // pressed at the first look from 8000 on.
            if (box == nullptr || (pressWhen && !pressWhen() && GetTickCount() - shownAt < 1000)) {
                soon(look);
                return;
            }
            found = true;
            wchar_t caption[256] = {};
            GetWindowTextW(box, caption, 256);
            seen.caption = sys::toUtf8(caption);
            EnumChildWindows(box, noteBoxPart, reinterpret_cast<LPARAM>(&seen));
            seen.centredOnScreen =
                closeTo(centreOf(windowRect(box)),
                        {GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
            // Everything is read before this, since OK destroys the box. Posting lets the look
            // return first and leaves the command to the box's loop.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        };
        soon(look);
        open();
        EXPECT_TRUE(found) << "no message box was shown";
        return seen;
    }

    bool isShown(const TForm& form) override { return IsWindowVisible(formWindow(form)); }
    bool takesInput(const TForm& form) override { return IsWindowEnabled(formWindow(form)); }
    bool centredOnScreen(const TForm& form) override {
        RECT area;
        // The work area leaves out the taskbar, whereas message boxes are measured against the
        // whole screen.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return closeTo(centreOf(windowRect(formWindow(form))), centreOf(area));
    }
    Place place(const TForm& form) override {
        const RECT rect = windowRect(formWindow(form));
        return {rect.left, rect.top};
    }
    Size clientSize(const TForm& form) override {
        RECT client;
        GetClientRect(formWindow(form), &client);
        // A client rectangle starts at 0,0, so its right and bottom are the width and height.
        return {client.right, client.bottom};
    }

    void moveTo(const TForm& form, Place place) override {
        SetWindowPos(formWindow(form), nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    void close(const TForm& form) override { SendMessageW(formWindow(form), WM_CLOSE, 0, 0); }
    void activate(const TForm& form) override {
        const HWND window = formWindow(form);
        SetActiveWindow(window);
        // SetActiveWindow sends nothing when the window is already active; this makes sure that
        // the form is told.
        SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    }
    void click(const TSpeedButton& button) override {
        const HWND window = windowOf(button);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    void type(const TEdit& edit, const std::string& text) override {
        // One message per UTF-16 unit, so a character beyond the basic plane arrives as two.
        for (const wchar_t unit : sys::toWide(text)) SendMessageW(windowOf(edit), WM_CHAR, unit, 0);
    }

    std::unique_ptr<Signal> makeSignal() override { return std::make_unique<Event>(); }

private:
    // Runs the toolkit's event loop, looking every 20 ms whether to end it.
    void runLoopUntil(const std::function<bool()>& done, DWORD timeout) {
        const DWORD start = GetTickCount();
        std::function<void()> look;
        look = [&] {
            // Once the loop is told to quit, the look is not queued again; a later run would use
            // references to locals that are gone.
            if (done() || GetTickCount() - start >= timeout)
                toolkit().quitEventLoop();
            else
                soon(look);
        };
        // Queued before the loop starts, as runEventLoop() blocks and this look is what ends it.
        soon(look);
        toolkit().runEventLoop();
    }
};

}  // namespace

std::unique_ptr<ToolkitDriver> makeToolkitDriver() {
    return std::make_unique<Win32ToolkitDriver>();
}

// What Windows sends when the user logs off or shuts down.
std::vector<SessionEnding> sessionEndings() {
    return {{"LogoffOrShutdown", [] {
                 TForm* main = Application->MainForm();
                 const HWND window = formWindow(*main);
                 // Same order as Windows: first the question, where TRUE agrees to the end of the
                 // session, then the notice, whose TRUE says that it really ends.
                 EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE)
                     << "the logoff may go on";
                 SendMessageW(window, WM_ENDSESSION, TRUE, 0);
             }}};
}
