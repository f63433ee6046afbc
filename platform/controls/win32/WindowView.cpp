#include "platform/controls/win32/WindowView.h"

#include <stdexcept>
#include <unordered_map>

#include "platform/controls/Forms.h"
#include "platform/controls/win32/Accessibility.h"

namespace win32 {

namespace {

// Which view each of the program's windows shows, for the messages the windows get. Kept here,
// and the system's controls are subclassed by replacing their window procedure, rather than
// in window properties (SetPropW, SetWindowSubclass): under Wine every look at a property is a
// call to its server, one came with nearly every message (some 850 in the first seconds), and
// the start-up took 15-20 ms longer (wine_startup_bench).
std::unordered_map<HWND, WindowView*> viewsOfWindows;
int screenDpi = USER_DEFAULT_SCREEN_DPI;

int colorIndex(TColor color) {
    switch (color) {
        case TColor::clBtnFace:
            return COLOR_BTNFACE;
        case TColor::clScrollBar:
            return COLOR_SCROLLBAR;
        case TColor::clWindow:
            return COLOR_WINDOW;
        case TColor::clWindowText:
            return COLOR_WINDOWTEXT;
    }
    return COLOR_BTNFACE;
}

// LR_SHARED leaves the icon to the system, so no caller destroys it. Without the resource the
// result is null, and the class gets the system's default icon.
HICON applicationIcon(int side) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, side, side, LR_SHARED));
}

}  // namespace

bool guardEvent(const std::function<void()>& handler) { return Application->HandleEvent(handler); }

// MulDiv rounds to the nearest pixel: at 120 DPI, 10 design pixels come to 12.5 and become 13.
int scaled(int designPixels) { return MulDiv(designPixels, screenDpi, USER_DEFAULT_SCREEN_DPI); }

void setScreenDpi(int dpi) { screenDpi = dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI; }

COLORREF systemColor(TColor color) { return GetSysColor(colorIndex(color)); }

HBRUSH systemBrush(TColor color) { return GetSysColorBrush(colorIndex(color)); }

LRESULT eraseInColor(HWND window, WPARAM context, TColor color) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(context), &client, systemBrush(color));
    return 1;
}

WindowView::~WindowView() {
    control_.SetView(nullptr);
    if (tooltip_ != nullptr) DestroyWindow(tooltip_);
    if (handle_ == nullptr) return;
    DestroyWindow(handle_);
    viewsOfWindows.erase(handle_);
}

WindowView* WindowView::of(HWND window) {
    const auto found = viewsOfWindows.find(window);
    return found == viewsOfWindows.end() ? nullptr : found->second;
}

LRESULT WindowView::received(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, message, wParam, lParam);
}

std::optional<LRESULT> WindowView::intercepted(UINT /*message*/, WPARAM /*wParam*/,
                                               LPARAM /*lParam*/) {
    return std::nullopt;
}

LRESULT WindowView::controlAnswer(UINT message, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcW(controlProcedure_, handle_, message, wParam, lParam);
}

std::optional<LRESULT> WindowView::notified(UINT /*message*/, WPARAM /*wParam*/,
                                            LPARAM /*lParam*/) {
    return std::nullopt;
}

// The window procedure of the own classes. Nothing unwinds out of it into the system's frames:
// on i686 that would end the process.
LRESULT CALLBACK ownClassProcedure(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
    LRESULT answer = 0;
    try {
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            static_cast<WindowView*>(creation->lpCreateParams)->adopt(window);
        }
        WindowView* view = WindowView::of(window);
        if (view == nullptr) return DefWindowProcW(window, message, wParam, lParam);
        const std::optional<LRESULT> screenReaderAnswer =
            view->answersScreenReaders_ ? answerScreenReader(window, message, wParam, lParam)
                                        : std::nullopt;
        answer = screenReaderAnswer ? *screenReaderAnswer : view->received(message, wParam, lParam);
    } catch (...) {
        // The view could not answer; the system's default does.
        answer = DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) viewsOfWindows.erase(window);
    return answer;
}

// The window procedure that a system's control gets in place of its class's: the view and the
// screen readers first, then the control.
LRESULT CALLBACK systemControlProcedure(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) noexcept {
    WindowView* view = WindowView::of(window);
    if (view == nullptr) {
        const auto classProcedure =
            reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
        return CallWindowProcW(classProcedure, window, message, wParam, lParam);
    }
    std::optional<LRESULT> answer;
    try {
        answer = answerScreenReader(window, message, wParam, lParam);
        if (!answer) answer = view->intercepted(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind into the control; it handles the message itself.
    }
    if (!answer) answer = view->controlAnswer(message, wParam, lParam);
    if (message == WM_NCDESTROY) viewsOfWindows.erase(window);
    return *answer;
}

void WindowView::create(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, HWND parent,
                        const std::wstring& text) {
    const HWND window = CreateWindowExW(
        extendedStyle, windowClass, text.c_str(), style | WS_CHILD | WS_VISIBLE,
        scaled(control_.Left()), scaled(control_.Top()), scaled(control_.Width()),
        scaled(control_.Height()), parent, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) throw std::runtime_error("cannot create the window of " + control_.Name);
    adopt(window);
    answersScreenReaders_ = true;
    if (reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC)) != ownClassProcedure)
        controlProcedure_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemControlProcedure)));
    // Tab goes through sibling windows in their z-order: each new one goes last.
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void WindowView::adopt(HWND handle) {
    if (handle_ == handle) return;
    handle_ = handle;
    viewsOfWindows[handle_] = this;
    control_.SetView(this);
}

HWND WindowView::tooltipOnPointerMove(WPARAM buttons, LPARAM at) {
    if (tooltip_ != nullptr) return tooltip_;
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, handle_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = handle_;
    tool.uId = reinterpret_cast<UINT_PTR>(handle_);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A replay's details come in lines, which a tooltip breaks only with a width.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, scaled(600));
    MSG move{handle_, WM_MOUSEMOVE, buttons, at, 0, {}};
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    return tooltip_;
}

// A window already in its place is left: under Wine, moving a shown window to where it was
// took about 5 ms, a fortieth of the start-up (wine_startup_bench).
void WindowView::placeAtBounds() const {
    const int left = scaled(control_.Left()), top = scaled(control_.Top());
    const RECT wanted{left, top, left + scaled(control_.Width()), top + scaled(control_.Height())};
    RECT current;
    GetWindowRect(handle_, &current);
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&current), 2);
    if (EqualRect(&current, &wanted)) return;
    SetWindowPos(handle_, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                 wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT WindowView::colorAnswer(HDC context) const {
    SetBkColor(context, systemColor(control_.Color()));
    SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(systemBrush(control_.Color()));
}

std::optional<LRESULT> passToChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND child = nullptr;
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            child = reinterpret_cast<HWND>(lParam);
            break;
        case WM_DRAWITEM:
            child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
            break;
        case WM_MEASUREITEM:
            child = GetDlgItem(
                parent,
                static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
            break;
        default:
            return std::nullopt;
    }
    WindowView* view = child != nullptr ? WindowView::of(child) : nullptr;
    return view != nullptr ? view->notified(message, wParam, lParam) : std::nullopt;
}

void registerWindowClasses() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // None of the classes gets a background brush, so DefWindowProcW erases nothing: the views
    // have to fill their client area, as eraseInColor does.
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = ownClassProcedure;
    form.hInstance = instance;
    form.hIcon = applicationIcon(GetSystemMetrics(SM_CXICON));
    form.hIconSm = applicationIcon(GetSystemMetrics(SM_CXSMICON));
    form.hCursor = arrow;
    form.lpszClassName = formClass;
    RegisterClassExW(&form);

    // Their pictures depend on their size: they paint anew when resized.
    WNDCLASSEXW control{};
    control.cbSize = sizeof(control);
    control.style = CS_HREDRAW | CS_VREDRAW;
    control.lpfnWndProc = ownClassProcedure;
    control.hInstance = instance;
    control.hCursor = arrow;
    control.lpszClassName = panelClass;
    RegisterClassExW(&control);
    control.lpszClassName = speedButtonClass;
    RegisterClassExW(&control);
}

void unregisterWindowClasses() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // A class can't be unregistered while a window of it exists, so the views must be destroyed
    // first.
    for (const wchar_t* name : {formClass, panelClass, speedButtonClass})
        UnregisterClassW(name, instance);
}

}  // namespace win32
