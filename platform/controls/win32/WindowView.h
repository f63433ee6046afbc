#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/controls/win32/WinApi.h"
#include "platform/system/win32/WideText.h"

// What every Win32 view shares: the native window that shows a control, the conversions at
// the API boundary, and the guards that keep model code and its errors inside the program.
namespace win32 {

// Runs model code for a window message: an error it raises is shown in the application's
// error box and never reaches the system's frames. True when it ran without an error.
bool guardEvent(const std::function<void()>& handler);

// Design pixels on this screen. The program is aware of the system's DPI, so it grows its
// windows, fonts and pictures by the system's DPI over 96 itself, as a VCL form scales.
int scaled(int designPixels);
void setScreenDpi(int dpi);

// The system colour that a control's colour names, and its brush (the system's; not freed).
COLORREF systemColor(TColor color);
HBRUSH systemBrush(TColor color);
// Answers WM_ERASEBKGND: the whole client area of `window` in `color`.
LRESULT eraseInColor(HWND window, WPARAM context, TColor color);

// The window classes of the views' own windows; registered for the toolkit's life.
inline constexpr wchar_t formClass[] = L"QuillfenForm";
inline constexpr wchar_t panelClass[] = L"QuillfenPanel";
inline constexpr wchar_t speedButtonClass[] = L"QuillfenSpeedButton";
void registerWindowClasses();
void unregisterWindowClasses();

// A native window that shows one control. It owns the window, and is found from it. A view of
// the system's controls (an edit, a list box) hears through its parent what the control
// reports (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR...); a view of one of the own classes above
// gets its window's messages.
class WindowView : public ControlView {
public:
    explicit WindowView(TControl& control) : control_(control) {}
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    HWND handle() const { return handle_; }
    const TControl& control() const { return control_; }
    static WindowView* of(HWND window);

    // A message to the window of an own class. The default is the system's.
    virtual LRESULT received(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification the parent got from this window; empty leaves it to the parent's default.
    virtual std::optional<LRESULT> notified(UINT message, WPARAM wParam, LPARAM lParam);
    // A message to the window of one of the system's controls, before the control gets it;
    // empty leaves it to the control.
    virtual std::optional<LRESULT> intercepted(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Makes a child window of `parent` at the control's bounds and ties it to this view and
    // the view to the control.
    void create(const wchar_t* windowClass, DWORD style, DWORD extendedStyle, HWND parent,
                const std::wstring& text = {});
    // Ties a window made otherwise (a form's) to this view and the view to the control.
    void adopt(HWND handle);
    void placeAtBounds() const;
    // The tooltip of this view's window, which asks the view for its text each time it shows
    // (TTN_GETDISPINFOW). It is made on the pointer's first move over the window, and that move
    // is passed on to it, as its subclass of the window passes on the later ones: made with
    // their windows, the views' tooltips took a tenth of the start-up under Wine
    // (wine_startup_bench). Called for every move over the window.
    HWND tooltipOnPointerMove(WPARAM buttons, LPARAM at);
    // The brush and colours of a WM_CTLCOLOR... answer in the control's colour.
    LRESULT colorAnswer(HDC context) const;
    // What the system's control of this view's window answers itself.
    LRESULT controlAnswer(UINT message, WPARAM wParam, LPARAM lParam) const;

    TControl& control_;

private:
    friend LRESULT CALLBACK ownClassProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
    friend LRESULT CALLBACK systemControlProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
    HWND handle_ = nullptr;
    HWND tooltip_ = nullptr;
    // The window procedure of a system's control, which this view's comes before.
    WNDPROC controlProcedure_ = nullptr;
    // Made by create(): the control's window answers screen readers.
    bool answersScreenReaders_ = false;
};

// For the window procedure of a window that holds controls: hands the notification a child
// sent to that child's view. Empty when it is no notification or the child has no view.
std::optional<LRESULT> passToChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win32
