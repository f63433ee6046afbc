#include "platform/controls/win32/Win32Toolkit.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/controls/Toolkit.h"
#include "platform/controls/win32/FileIcons.h"
#include "platform/controls/win32/Fonts.h"
#include "platform/controls/win32/FormWindow.h"
#include "platform/controls/win32/WindowView.h"

namespace {

using win32::FormWindow;

// A modal showing of a form: the windows it disabled, and whether it has ended.
struct ModalRun {
    const TForm* form;
    std::vector<HWND> disabled;
    bool ended = false;
};

class Win32Toolkit final : public Toolkit {
public:
    void showForm(TForm& form) override { windowFor(form).present(); }

    // A modal form gives its owners back their input first, so that the system hands the
    // activation to them as it hides it.
    void hideForm(TForm& form) override {
        FormWindow* window = windowOf(form);
        if (window == nullptr) return;
        if (ModalRun* run = modalRunOf(form)) enableAgain(*run);
        window->hide();
    }

    void runModal(TForm& form) override {
        if (quitting_) return;
        FormWindow& window = windowFor(form);
        ModalRun run{&form, {}, false};
        for (const auto& [other, otherWindow] : windows_) {
            const HWND handle = otherWindow->handle();
            if (other == &form || !IsWindowVisible(handle) || !IsWindowEnabled(handle)) continue;
            EnableWindow(handle, FALSE);
            run.disabled.push_back(handle);
        }
        modalRuns_.push_back(&run);
        window.present();
        runLoop([&run] { return run.ended; });
        std::erase(modalRuns_, &run);
        enableAgain(run);
    }

    void endModal(TForm& form) override {
        if (ModalRun* run = modalRunOf(form)) run->ended = true;
    }

    void formDestroyed(TForm& form) override {
        endModal(form);
        windows_.erase(&form);
    }

    void runEventLoop() override {
        runLoop([] { return false; });
    }

    // Ends every loop that runs, the system's message boxes too (WM_QUIT ends them, and they
    // post it again for the loop around them); until the outermost has returned, no new one
    // starts.
    void quitEventLoop() override {
        if (depth_ == 0) return;
        quitting_ = true;
        PostQuitMessage(0);
    }

    void showMessage(const std::string& caption, const std::string& text) override {
        showBox(caption, text, 0);
    }

    void showError(const std::string& caption, const std::string& text) override {
        showBox(caption, text, MB_ICONERROR);
    }

    FormWindow* windowOf(const TForm& form) const {
        const auto found = windows_.find(&form);
        return found == windows_.end() ? nullptr : found->second.get();
    }

private:
    // A form other than the main one is owned by the main window, so that it stays above it
    // and has no task-bar button of its own.
    FormWindow& windowFor(TForm& form) {
        std::unique_ptr<FormWindow>& window = windows_[&form];
        if (!window) {
            const TForm* mainForm = Application->MainForm();
            const FormWindow* owner = mainForm != &form ? windowOf(*mainForm) : nullptr;
            window =
                std::make_unique<FormWindow>(form, owner != nullptr ? owner->handle() : nullptr);
        }
        return *window;
    }

    ModalRun* modalRunOf(const TForm& form) const {
        const auto found =
            std::find_if(modalRuns_.begin(), modalRuns_.end(),
                         [&form](const ModalRun* run) { return run->form == &form; });
        return found == modalRuns_.end() ? nullptr : *found;
    }

    static void enableAgain(ModalRun& run) {
        for (const HWND window : run.disabled) EnableWindow(window, TRUE);
        run.disabled.clear();
    }

    void runLoop(const std::function<bool()>& done) {
        if (quitting_) return;
        ++depth_;
        MSG message;
        while (!quitting_ && !done()) {
            if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
                quitting_ = true;
                break;
            }
            if (takenAsDialogKey(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        leaveLoop();
    }

    // The outermost loop takes what is left of a quit with it.
    void leaveLoop() {
        if (--depth_ > 0) return;
        quitting_ = false;
        MSG stale;
        while (PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // The keyboard of a dialog in the forms' windows: Tab, the arrows, Alt+F4.
    bool takenAsDialogKey(MSG& message) const {
        if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        const bool form = std::any_of(windows_.begin(), windows_.end(), [root](const auto& entry) {
            return entry.second->handle() == root;
        });
        return form && IsDialogMessageW(root, &message);
    }

    // Task-modal without an owner: centred on the screen, every window of the program disabled
    // meanwhile. The window that was active gets the focus back.
    void showBox(const std::string& caption, const std::string& text, UINT icon) {
        if (quitting_) return;
        const HWND active = GetActiveWindow();
        ++depth_;
        MessageBoxW(nullptr, sys::toWide(text).c_str(), sys::toWide(caption).c_str(),
                    MB_OK | MB_TASKMODAL | icon);
        leaveLoop();
        if (active != nullptr && IsWindowVisible(active)) SetForegroundWindow(active);
    }

    std::map<const TForm*, std::unique_ptr<FormWindow>> windows_;
    std::vector<ModalRun*> modalRuns_;
    int depth_ = 0;
    bool quitting_ = false;
};

// The one toolkit of the session, for formWindow().
Win32Toolkit* theWin32Toolkit = nullptr;

int screenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

struct ToolkitSession::State {
    std::unique_ptr<Win32Toolkit> toolkit;
};

ToolkitSession::ToolkitSession() : state_(std::make_unique<State>()) {
    if (theWin32Toolkit != nullptr) throw std::logic_error("the Win32 toolkit is in use already");
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    win32::setScreenDpi(screenDpi());
    win32::registerWindowClasses();
    state_->toolkit = std::make_unique<Win32Toolkit>();
    theWin32Toolkit = state_->toolkit.get();
    installToolkit(theWin32Toolkit);
}

// The forms first, while their windows can still be taken down; then the windows with the
// toolkit; then what the windows drew with.
ToolkitSession::~ToolkitSession() {
    Application->DestroyComponents();
    installToolkit(nullptr);
    theWin32Toolkit = nullptr;
    state_.reset();
    win32::releaseFonts();
    win32::releaseIcons();
    win32::unregisterWindowClasses();
}

HWND formWindow(const TForm& form) {
    const FormWindow* window =
        theWin32Toolkit != nullptr ? theWin32Toolkit->windowOf(form) : nullptr;
    return window != nullptr ? window->handle() : nullptr;
}
