#include "platform/controls/win32/FormWindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/win32/ControlViews.h"
#include "platform/controls/win32/FileControlViews.h"

namespace win32 {

namespace {

// Builds the windows of a form's controls, each inside the window of its parent control.
// Siblings are made in tab order, the windowed controls first, so that Tab, which follows
// the windows' z-order, follows TabOrder.
class ViewBuilder final : public ControlVisitor {
public:
    ViewBuilder(std::vector<std::unique_ptr<WindowView>>& views, HWND window)
        : views_(views), parent_(window) {}

    void visit(TForm& form) override { buildControlsOf(form, parent_); }
    void visit(TPanel& panel) override {
        HWND panelWindow = add(std::make_unique<PanelView>(panel, parent_));
        buildControlsOf(panel, panelWindow);
    }
    void visit(TLabel& label) override { add(std::make_unique<LabelView>(label, parent_)); }
    void visit(TEdit& edit) override { add(std::make_unique<EditView>(edit, parent_)); }
    void visit(TSpeedButton& button) override {
        add(std::make_unique<SpeedButtonView>(button, parent_));
    }
    void visit(TDriveComboBox& drives) override { add(createDriveComboView(drives, parent_)); }
    void visit(TDirectoryListBox& folders) override {
        add(createDirectoryListView(folders, parent_));
    }
    void visit(TFileListBox& files) override { add(createFileListView(files, parent_)); }

private:
    HWND add(std::unique_ptr<WindowView> view) {
        HWND window = view->handle();
        views_.push_back(std::move(view));
        return window;
    }

    void buildControlsOf(TWinControl& control, HWND clientArea) {
        std::vector<TControl*> children = control.Controls();
        std::stable_sort(children.begin(), children.end(),
                         [](TControl* a, TControl* b) { return tabRank(*a) < tabRank(*b); });
        const HWND outer = std::exchange(parent_, clientArea);
        for (TControl* child : children) child->Accept(*this);
        parent_ = outer;
    }

    // Windowed controls by TabOrder, the others after them.
    static std::pair<bool, int> tabRank(const TControl& control) {
        const bool windowed = dynamic_cast<const TWinControl*>(&control) != nullptr;
        return {!windowed, windowed ? control.TabOrder() : 0};
    }

    std::vector<std::unique_ptr<WindowView>>& views_;
    HWND parent_;
};

// The files of a drop, as the system names them.
std::vector<std::string> droppedFiles(HDROP drop) {
    std::vector<std::string> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
        files.push_back(sys::toUtf8(name));
    }
    return files;
}

RECT workArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace

DWORD formStyle(const TForm& form) {
    if (form.BorderStyle() == TFormBorderStyle::bsToolWindow)
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.BorderStyle() == TFormBorderStyle::bsSizeable && !form.AutoSize())
        return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}

// Tab goes into the panels' controls (WS_EX_CONTROLPARENT) as into a dialog's. A form that
// takes files gets the system's file drops (WS_EX_ACCEPTFILES, what DragAcceptFiles sets)
// from its creation: under Wine, DragAcceptFiles on the window once made kept the keys from
// reaching its controls.
DWORD formExtendedStyle(const TForm& form) {
    const DWORD toolWindow =
        form.BorderStyle() == TFormBorderStyle::bsToolWindow ? WS_EX_TOOLWINDOW : 0;
    const DWORD acceptFiles = form.OnDropFiles ? WS_EX_ACCEPTFILES : 0;
    return WS_EX_CONTROLPARENT | toolWindow | acceptFiles;
}

FormWindow::FormWindow(TForm& form, HWND owner) : WindowView(form), form_(form) {
    const HWND window = CreateWindowExW(
        formExtendedStyle(form_), formClass, sys::toWide(form_.Caption()).c_str(), formStyle(form_),
        CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) throw std::runtime_error("cannot create the window of " + form_.Name);
    buildControls();
    resizeToClient();
}

// The controls' windows go before the form's, the last made first.
FormWindow::~FormWindow() {
    while (!views_.empty()) views_.pop_back();
}

void FormWindow::buildControls() {
    ViewBuilder builder(views_, handle());
    form_.Accept(builder);
}

void FormWindow::resizeToClient() {
    RECT frame{0, 0, scaled(form_.ClientWidth()), scaled(form_.ClientHeight())};
    AdjustWindowRectEx(&frame, formStyle(form_), FALSE, formExtendedStyle(form_));
    SetWindowPos(handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::present() {
    if (!shownBefore_) {
        shownBefore_ = true;
        placeForFirstShow();
        // The main window's first showing follows how the program was started (minimised).
        ShowWindow(handle(), Application->MainForm() == &form_ ? SW_SHOWDEFAULT : SW_SHOW);
    } else {
        ShowWindow(handle(), IsIconic(handle()) ? SW_RESTORE : SW_SHOW);
    }
    SetForegroundWindow(handle());
}

void FormWindow::hide() { ShowWindow(handle(), SW_HIDE); }

HWND FormWindow::windowOf(const TControl& control) const {
    for (const auto& view : views_) {
        if (&view->control() == &control) return view->handle();
    }
    return nullptr;
}

void FormWindow::placeForFirstShow() {
    RECT frame;
    GetWindowRect(handle(), &frame);
    int left = scaled(form_.Left()), top = scaled(form_.Top());
    if (form_.Position() == TPosition::poDesktopCenter) {
        const RECT area = workArea();
        left = area.left + (area.right - area.left - (frame.right - frame.left)) / 2;
        top = area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2;
    }
    SetWindowPos(handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::changed(ControlChange /*change*/) {
    SetWindowTextW(handle(), sys::toWide(form_.Caption()).c_str());
    resizeToClient();
    InvalidateRect(handle(), nullptr, TRUE);
}

LRESULT FormWindow::received(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return eraseInColor(handle(), wParam, form_.Color());
        case WM_ACTIVATE:
            activated(wParam);
            return 0;
        case WM_SETFOCUS:
            // The focus goes on to the control that had it, as in a dialog.
            if (lastFocus_ != nullptr && IsWindow(lastFocus_)) SetFocus(lastFocus_);
            return 0;
        case WM_CLOSE:
            // The model decides whether the window goes: it hides it itself when OnClose let it
            // close. Once the application is ending no close handler runs.
            if (!Application->Terminated()) guardEvent([this] { form_.Close(); });
            return 0;
        case WM_DROPFILES: {
            // The system's drop offers every drag as a copy: the files that are not wanted are
            // left here. A modal window or box makes the form take none.
            const auto drop = reinterpret_cast<HDROP>(wParam);
            const std::vector<std::string> files = droppedFiles(drop);
            DragFinish(drop);
            guardEvent([&] { form_.DropFiles(files); });
            return 0;
        }
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // The session ends: the program ends with it, without closing its windows.
            if (wParam != FALSE) guardEvent([] { Application->Terminate(); });
            return 0;
        case WM_COMMAND:
            // IDOK and IDCANCEL that Enter and Escape send a dialog: Escape is the form's, and
            // this window has no buttons.
            if (lParam != 0) break;
            if (LOWORD(wParam) == IDCANCEL) guardEvent([this] { form_.Escape(); });
            return 0;
        default:
            break;
    }
    if (const auto answer = passToChild(handle(), message, wParam, lParam)) return *answer;
    return WindowView::received(message, wParam, lParam);
}

// Coming back, the focus goes to the control that had it, or to the first in tab order. The
// model raises OnActivate only the first time; a window activated while minimised is not yet
// the focused window.
void FormWindow::activated(WPARAM state) {
    if (LOWORD(state) == WA_INACTIVE) {
        guardEvent([this] { form_.ShowAccessKeys(false); });
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle(), focus)) lastFocus_ = focus;
        return;
    }
    if (HIWORD(state) != 0) return;
    if (lastFocus_ == nullptr || !IsWindow(lastFocus_))
        lastFocus_ = GetNextDlgTabItem(handle(), nullptr, FALSE);
    if (lastFocus_ != nullptr) SetFocus(lastFocus_);
    guardEvent([this] { form_.Activate(); });
}

}  // namespace win32
