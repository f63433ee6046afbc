#include "platform/controls/win32/Win32Toolkit.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/Toolkit.h"
#include "platform/controls/win32/FileIcons.h"
#include "platform/controls/win32/Fonts.h"
#include "platform/controls/win32/FormWindow.h"
#include "platform/controls/win32/WindowView.h"

namespace {

using win32::FormWindow;

constexpr wchar_t taskWindowClass[] = L"QuillfenTasks";
// A posted task waits in the task window's queue.
constexpr UINT taskPosted = WM_APP + 1;
// While one of the system's message boxes runs its own loop, the watched handles are looked
// at this often.
constexpr UINT watchPollMs = 100;
constexpr UINT_PTR watchPollTimer = 1;

// A modal showing of a form: the windows it disabled, and whether it has ended.
struct ModalRun {
    const TForm* form;
    std::vector<HWND> disabled;
    bool ended = false;
};

class Win32Toolkit final : public Toolkit {
public:
    // A message-only window takes the posted tasks: every message loop dispatches to it, the
    // system's message boxes' too, where a message posted to the thread alone would be lost.
    Win32Toolkit() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = taskProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = taskWindowClass;
        RegisterClassExW(&windowClass);
        taskWindow_ = CreateWindowExW(0, taskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      windowClass.hInstance, nullptr);
        SetWindowLongPtrW(taskWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    // The tasks still waiting go with the window.
    ~Win32Toolkit() override {
        DestroyWindow(taskWindow_);
        UnregisterClassW(taskWindowClass, GetModuleHandleW(nullptr));
    }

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

    // A native window is built when it first shows: the chooser's opening was never measured
    // against a goal under Wine, and nothing else asks for its window sooner.
    void prepareForm(TForm& /*form*/) override {}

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

    void post(std::function<void()> task) override {
        {
            const std::lock_guard lock(tasksMutex_);
            tasks_.push_back(std::move(task));
        }
        PostMessageW(taskWindow_, taskPosted, 0, 0);
    }

    // Each task has a timer of its own on the task window, whose messages every loop dispatches.
    void runLater(std::chrono::milliseconds delay, std::function<void()> task) override {
        const UINT_PTR timer = nextLaterTimer_++;
        if (SetTimer(taskWindow_, timer, static_cast<UINT>(delay.count()), nullptr) != 0)
            laterTasks_[timer] = std::move(task);
    }

    void watchHandle(WaitHandle handle, std::function<void()> signalled) override {
        const auto waitable = reinterpret_cast<HANDLE>(handle);
        if (signalled)
            watched_[waitable] = std::move(signalled);
        else
            watched_.erase(waitable);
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
            switch (nextEvent(message)) {
                case Event::quit:
                    quitting_ = true;
                    break;
                case Event::message:
                    if (takenAsRereadKey(message) || takenAsFormKey(message) ||
                        takenAsDialogKey(message))
                        break;
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                    break;
                case Event::handleSignalled:
                    break;
            }
        }
        leaveLoop();
    }

    enum class Event { message, quit, handleSignalled };

    // The next message, or a watched handle signalled first, whose handler has then run.
    Event nextEvent(MSG& message) {
        for (;;) {
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                return message.message == WM_QUIT ? Event::quit : Event::message;
            const std::vector<HANDLE> handles = watchedHandles();
            const auto count =
                static_cast<DWORD>(std::min<std::size_t>(handles.size(), MAXIMUM_WAIT_OBJECTS - 1));
            const DWORD woke = MsgWaitForMultipleObjectsEx(count, handles.data(), INFINITE,
                                                           QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (woke < WAIT_OBJECT_0 + count) {
                runSignalled(handles[woke - WAIT_OBJECT_0]);
                return Event::handleSignalled;
            }
        }
    }

    // A copy: a handler may stop a watch, or start one.
    std::vector<HANDLE> watchedHandles() const {
        std::vector<HANDLE> handles;
        for (const auto& [handle, signalled] : watched_) handles.push_back(handle);
        return handles;
    }

    // The handler may stop the watch, or watch something else: it runs from a copy.
    void runSignalled(HANDLE handle) {
        const auto found = watched_.find(handle);
        if (found == watched_.end()) return;
        const std::function<void()> signalled = found->second;
        win32::guardEvent(signalled);
    }

    // What the system's message boxes' loops cannot wait on is looked at on a timer.
    void pollWatched() {
        for (const HANDLE handle : watchedHandles()) {
            if (WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) runSignalled(handle);
        }
    }

    // False when `timer` is not a task's.
    bool runLaterTask(UINT_PTR timer) {
        const auto found = laterTasks_.find(timer);
        if (found == laterTasks_.end()) return false;
        KillTimer(taskWindow_, timer);
        const std::function<void()> task = std::move(found->second);
        laterTasks_.erase(found);
        win32::guardEvent(task);
        return true;
    }

    void runPostedTask() {
        std::function<void()> task;
        {
            const std::lock_guard lock(tasksMutex_);
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.erase(tasks_.begin());
        }
        win32::guardEvent(task);
    }

    static LRESULT CALLBACK taskProcedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept {
        try {
            auto* toolkit =
                reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (toolkit != nullptr && message == taskPosted) {
                toolkit->runPostedTask();
                return 0;
            }
            if (toolkit != nullptr && message == WM_TIMER && wParam == watchPollTimer) {
                toolkit->pollWatched();
                return 0;
            }
            if (toolkit != nullptr && message == WM_TIMER && toolkit->runLaterTask(wParam))
                return 0;
        } catch (...) {
            // Nothing may unwind into the system's frames.
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The outermost loop takes what is left of a quit with it.
    void leaveLoop() {
        if (--depth_ > 0) return;
        quitting_ = false;
        MSG stale;
        while (PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // The form whose window holds the window a message is for, or null.
    TForm* formOf(HWND window) const {
        const HWND root = GetAncestor(window, GA_ROOT);
        const auto found =
            std::find_if(windows_.begin(), windows_.end(),
                         [root](const auto& entry) { return entry.second->handle() == root; });
        return found == windows_.end() ? nullptr : const_cast<TForm*>(found->first);
    }

    // The keyboard of a dialog in the forms' windows: Tab, the arrows, Alt+F4.
    bool takenAsDialogKey(MSG& message) const {
        if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
        return formOf(message.hwnd) != nullptr &&
               IsDialogMessageW(GetAncestor(message.hwnd, GA_ROOT), &message);
    }

    // The keys the form decides: holding Alt shows the access keys and Alt with a letter
    // clicks its button (Alt's release is taken too, which would otherwise put the window in
    // the system menu's mode), Tab and Shift+Tab follow the form's tab order.
    bool takenAsFormKey(const MSG& message) const {
        TForm* form = formOf(message.hwnd);
        if (form == nullptr) return false;
        const bool alt = message.wParam == VK_MENU;
        switch (message.message) {
            case WM_SYSKEYDOWN:
                if (alt) win32::guardEvent([form] { form->ShowAccessKeys(true); });
                return alt;
            case WM_SYSKEYUP:
            case WM_KEYUP:
                if (alt) win32::guardEvent([form] { form->ShowAccessKeys(false); });
                return alt;
            case WM_SYSCHAR: {
                bool taken = false;
                const std::string character =
                    sys::toUtf8(std::wstring(1, static_cast<wchar_t>(message.wParam)));
                win32::guardEvent([&] { taken = form->AccessKey(character); });
                return taken;
            }
            case WM_KEYDOWN:
                return message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
                       tabbed(*form, message.hwnd, GetKeyState(VK_SHIFT) >= 0);
            default:
                return false;
        }
    }

    bool tabbed(const TForm& form, HWND focus, bool forward) const {
        const FormWindow* window = windowOf(form);
        const win32::WindowView* view = win32::WindowView::of(focus);
        const TControl* from = view != nullptr ? &view->control() : nullptr;
        const TControl* to = form.NextTabStop(from, forward);
        const HWND target = window != nullptr && to != nullptr ? window->windowOf(*to) : nullptr;
        if (target == nullptr) return false;
        SetFocus(target);
        return true;
    }

    // F5, as in the system's file windows: the form's lists read their folders again.
    bool takenAsRereadKey(const MSG& message) const {
        if (message.message != WM_KEYDOWN || message.wParam != VK_F5) return false;
        TForm* form = formOf(message.hwnd);
        if (form == nullptr) return false;
        win32::guardEvent([form] { rereadFileControls(*form); });
        return true;
    }

    // Task-modal without an owner: centred on the screen, every window of the program disabled
    // meanwhile. The window that was active gets the focus back.
    void showBox(const std::string& caption, const std::string& text, UINT icon) {
        if (quitting_) return;
        const HWND active = GetActiveWindow();
        ++depth_;
        ++boxesShown_;
        SetTimer(taskWindow_, watchPollTimer, watchPollMs, nullptr);
        MessageBoxW(nullptr, sys::toWide(text).c_str(), sys::toWide(caption).c_str(),
                    MB_OK | MB_TASKMODAL | icon);
        if (--boxesShown_ == 0) KillTimer(taskWindow_, watchPollTimer);
        leaveLoop();
        if (active != nullptr && IsWindowVisible(active)) SetForegroundWindow(active);
    }

    std::map<const TForm*, std::unique_ptr<FormWindow>> windows_;
    std::vector<ModalRun*> modalRuns_;
    std::map<HANDLE, std::function<void()>> watched_;
    std::map<UINT_PTR, std::function<void()>> laterTasks_;
    UINT_PTR nextLaterTimer_ = watchPollTimer + 1;
    HWND taskWindow_ = nullptr;
    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;  // guarded by tasksMutex_
    int depth_ = 0;
    int boxesShown_ = 0;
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
