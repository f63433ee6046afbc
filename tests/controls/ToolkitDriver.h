#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Buttons.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Toolkit.h"

// What the toolkit's contract tests ask of a toolkit, each toolkit answering through its own
// windows: the tests run the same on Qt (the Linux build) and on Win32 (the Windows build).
class ToolkitDriver {
public:
    virtual ~ToolkitDriver() = default;

    // Runs `action` a little later from inside whichever event loop runs then, a modal loop's
    // or a message box's too.
    virtual void soon(std::function<void()> action) = 0;
    // Runs the toolkit's event loop until `done` holds; false when it does not in 5 s.
    virtual bool runEventsUntil(const std::function<bool()>& done) = 0;
    // Runs the event loop for `time`, for what must not happen.
    virtual void runEventsFor(std::chrono::milliseconds time) = 0;

    struct Box {
        std::string caption, text;
        bool errorIcon = false;
        int buttons = 0;
        bool centredOnScreen = false;
    };
    // Runs `open`, which shows a message box and returns when it is closed; looks at the box
    // while it is open and presses its OK button once `pressWhen` holds (or a second has
    // passed). EXPECTs that a box was shown.
    virtual Box seeBoxAndPressOk(const std::function<void()>& open,
                                 const std::function<bool()>& pressWhen = {}) = 0;

    // The form's window as the user sees it: shown, taking input (no modal window over it),
    // centred on the screen, where it is, the size of its client area.
    virtual bool isShown(const TForm& form) = 0;
    virtual bool takesInput(const TForm& form) = 0;
    virtual bool centredOnScreen(const TForm& form) = 0;
    struct Place {
        int x, y;
        bool operator==(const Place&) const = default;
    };
    virtual Place place(const TForm& form) = 0;
    struct Size {
        int width, height;
        bool operator==(const Size&) const = default;
    };
    virtual Size clientSize(const TForm& form) = 0;

    // The user's doing.
    virtual void moveTo(const TForm& form, Place place) = 0;
    virtual void close(const TForm& form) = 0;
    virtual void activate(const TForm& form) = 0;
    virtual void click(const TSpeedButton& button) = 0;
    virtual void type(const TEdit& edit, const std::string& text) = 0;

    // Something the toolkit can watch, and its signalling and taking.
    class Signal {
    public:
        virtual ~Signal() = default;
        virtual WaitHandle handle() const = 0;
        virtual void raise() = 0;
        virtual void take() = 0;
    };
    virtual std::unique_ptr<Signal> makeSignal() = 0;
};

// The driver of the toolkit this test program is built with.
std::unique_ptr<ToolkitDriver> makeToolkitDriver();

// The ways the desktop session or the system ends the program on this toolkit. Builds only
// the table, so that it may be called before the toolkit starts.
struct SessionEnding {
    std::string name;
    std::function<void()> end;
};
std::vector<SessionEnding> sessionEndings();
