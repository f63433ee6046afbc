#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TForm;

// Something the system signals: a descriptor on POSIX, signalled while it is readable; a
// waitable HANDLE on Windows, signalled while it is in the signalled state.
using WaitHandle = std::intptr_t;

// What the controls ask of the toolkit that shows them: windows, the event loop and the
// message boxes. The program's ToolkitSession installs the toolkit it links; tests of the
// controls without windows install a fake.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Shows the form, building its view the first time.
    virtual void showForm(TForm& form) = 0;
    virtual void hideForm(TForm& form) = 0;
    // Shows the form so that it alone takes input, and returns once endModal(form) or
    // quitEventLoop() has been called.
    virtual void runModal(TForm& form) = 0;
    virtual void endModal(TForm& form) = 0;
    // The form is going: its view goes first.
    virtual void formDestroyed(TForm& form) = 0;
    // May build the view of a form that is not shown yet while the program waits for the
    // user, so that it opens sooner; nothing shows. A view built so asks for its lists' rows
    // as a shown one does (FolderRead.h).
    virtual void prepareForm(TForm& form) = 0;

    // Runs the event loop until quitEventLoop(), which also ends every modal loop and box.
    virtual void runEventLoop() = 0;
    virtual void quitEventLoop() = 0;
    // Runs `task` later on the event loop's thread, through the application's event guard,
    // after the events already waiting, in the order posted; inside a modal loop or box too. The
    // one method that any thread may call, so that work done off the window's thread can hand its
    // result back. Tasks still waiting when the toolkit goes are dropped.
    virtual void post(std::function<void()> task) = 0;
    // Runs `task` once on the window's thread, through the application's event guard, when
    // `delay` has passed; inside a modal loop or box too. The window's thread's only. Tasks
    // still waiting when the toolkit goes are dropped.
    virtual void runLater(std::chrono::milliseconds delay, std::function<void()> task) = 0;

    // Modal boxes with one OK button, centred on the screen: the plain one without an icon,
    // the error box with the error icon.
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
    virtual void showError(const std::string& caption, const std::string& text) = 0;

    // From now on the event loops (the main one, modal ones and the boxes') call `signalled`
    // through the application's event guard whenever `handle` is signalled; an empty
    // `signalled` stops watching it. `signalled` must take what signalled the handle (read
    // the descriptor, rearm the change notification), or it is called again at once. The
    // caller keeps the handle open while it is watched.
    virtual void watchHandle(WaitHandle handle, std::function<void()> signalled) = 0;
};

// The toolkit in use; the caller keeps it alive while it is installed. Null uninstalls.
void installToolkit(Toolkit* toolkit);
Toolkit* installedToolkit();
// The installed toolkit; std::logic_error when there is none.
Toolkit& toolkit();

// The windowing toolkit this build links, for the life of main: it starts the toolkit and
// installs it. When it goes, it frees the application's forms while their windows can still
// be taken down, then the toolkit with its windows, then what it started of the toolkit. One
// at a time. The toolkit's library defines it.
class ToolkitSession {
public:
    ToolkitSession();
    ~ToolkitSession();
    ToolkitSession(const ToolkitSession&) = delete;
    ToolkitSession& operator=(const ToolkitSession&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};
