#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What the end-to-end tests need to use the real program as a person would: a bare X server
// with a window manager, the program started in it, and xdotool to find windows, click and
// type.
namespace e2e {

using namespace std::chrono_literals;

// A child process; killed when the object goes if it still runs.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::filesystem::path& workingFolder = {});
    // Takes charge of a child started elsewhere.
    explicit Process(pid_t child);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void signal(int number);
    // The exit status once it has ended within `timeout`; empty if it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end and returns what it printed on standard output.
struct CommandResult {
    int exitCode;
    std::string output;
};
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env);

// How long the tests wait for what should happen: only reached when it never does, so it is
// generous enough for a busy two-core machine running the sanitizer build beside other tests.
inline constexpr std::chrono::milliseconds patience = 30s;

// Polls `condition` until it holds or `timeout` passes.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = patience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// An Xvfb display with openbox running on it.
class Desktop {
public:
    Desktop();
    ~Desktop();

    const std::string& display() const { return display_; }
    std::map<std::string, std::string> environment() const;

    // The id of the visible window whose title matches the regular expression, or empty.
    std::optional<std::string> findWindow(const std::string& titlePattern) const;
    std::optional<std::string> waitForWindow(const std::string& titlePattern,
                                             std::chrono::milliseconds timeout = patience) const;
    bool waitUntilGone(const std::string& titlePattern,
                       std::chrono::milliseconds timeout = patience) const;

    // Clicks at a point of a window's client area; double-clicks when `count` is 2.
    void click(const std::string& window, int x, int y, int count = 1) const;
    // Clicks where the window shows, leaving the focus to the window manager and the program,
    // as a person's click does.
    void clickWithoutActivating(const std::string& window, int x, int y) const;
    // The size of a window as X sees it, frame drawn inside it included.
    struct Size {
        int width, height;
    };
    Size windowSize(const std::string& window) const;
    void key(const std::string& window, const std::string& keys) const;
    void minimise(const std::string& window) const;
    // Asks the window manager to bring the window back and focus it, as a taskbar button or
    // the window list does, without waiting for the focus to arrive there.
    void bringBack(const std::string& window) const;
    // The window that has the focus, or empty.
    std::optional<std::string> activeWindow() const;
    // The centre of the window with its frame, in screen coordinates, and the screen's.
    std::pair<int, int> frameCentre(const std::string& window) const;
    std::pair<int, int> screenCentre() const;
    // The managed windows from the bottom of the stack to the top.
    std::vector<std::string> stackingOrder() const;
    // What xprop prints of a window's property, empty when the window lacks it.
    std::string property(const std::string& window, const std::string& name) const;
    // The window a window is transient for (its WM_TRANSIENT_FOR), as xdotool names windows;
    // empty when it has none.
    std::optional<std::string> transientFor(const std::string& window) const;
    // Whether the window is mapped and not minimised.
    bool isShowing(const std::string& window) const;
    // Asks the window manager to close the window, as its close box does.
    void close(const std::string& window) const;
    // Saves the whole screen as a PNG.
    void screenshot(const std::filesystem::path& file) const;
    // Rests the pointer at a point of a window's client area, clicking nothing.
    void movePointer(const std::string& window, int x, int y) const;
    // How many windows show on the screen, override-redirect ones (a tooltip) too.
    std::size_t shownWindowCount() const;

private:
    CommandResult xdotool(const std::vector<std::string>& arguments) const;

    std::string display_;
    std::optional<Process> server_;
    std::optional<Process> windowManager_;
};

}  // namespace e2e
