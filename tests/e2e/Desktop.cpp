/*
 * Runs child programs for the end-to-end tests and drives an X display through command-line tools.
 * Every child starts in `spawn`; a `Process` then owns a long-running one, while `runCommand`
 * collects a short one's output and exit code. `Desktop` brings up the X server first, learns its
 * display number, and only then starts the window manager on it. Its queries and input actions
 * each run xdotool, xprop, xwininfo or a similar tool against that display and parse the printed
 * text. Window ids travel as decimal strings, the form xdotool prints, so hexadecimal ids from
 * xprop are converted before they are returned.
 */
#include "tests/e2e/Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// The pointers lead into the strings' own buffers, so `strings` must outlive the result and stay
// unchanged while it is used. The closing null marks the end of the array for `posix_spawnp`.
std::vector<char*> cStrings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

enum class Chatter { Keep, Silence };

// Starts a program; `outputFd`, when given, becomes the child's standard output and
// `extraFd` its file descriptor 3. The X server and the window manager talk a lot on standard
// error about nothing the tests care for; Chatter::Silence sends that to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::filesystem::path& workingFolder, int outputFd = -1, int extraFd = -1,
            Chatter chatter = Chatter::Keep) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    // A child that reads its input gets end of file at once instead of waiting on the terminal the
    // tests run in.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (chatter == Chatter::Silence)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables;
    // `env` is the child's whole environment: nothing is inherited from the test process, which is
    // why callers pass PATH along themselves.
    for (const auto& [name, value] : env) variables.push_back(name + "=" + value);
    std::vector<char*> argvPointers = cStrings(arguments);
    std::vector<char*> envPointers = cStrings(variables);

    pid_t pid = -1;
    // The error number comes back as the return value, not through `errno`.
    const int error = posix_spawnp(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(),
                                   envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    return pid;
}

std::string readAll(int fd) {
    std::string output;
    std::array<char, 4096> buffer{};
    ssize_t count = 0;
    // Ends when `read` returns 0, which happens only once every write end of the pipe is closed,
    // so a caller must close its own copy first. An interrupted read is tried again.
    while ((count = read(fd, buffer.data(), buffer.size())) > 0 || (count < 0 && errno == EINTR))
        if (count > 0) output.append(buffer.data(), static_cast<size_t>(count));
    return output;
}

// Without a newline `find` gives `npos`, and `substr` then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env,
                 const std::filesystem::path& workingFolder)
    : pid_(spawn(argv, env, workingFolder)) {}

Process::Process(pid_t child) : pid_(child) {}

// The wait after SIGKILL also reaps the child, so it doesn't linger as a zombie.
Process::~Process() {
    if (running()) {
        signal(SIGKILL);
        waitForExit(5s);
    }
}

// A zero timeout still polls once, because `eventually` tests its condition before it looks at the
// clock. A child that has ended is reaped here and its status kept.
bool Process::running() { return !waitForExit(0ms).has_value(); }

void Process::signal(int number) {
    // Once the status is known the child has been reaped and the system may give its pid to
    // another process, so nothing is sent any more.
    if (!status_) kill(pid_, number);
}

std::optional<int> Process::waitForExit(std::chrono::milliseconds timeout) {
    eventually(
        [this] {
            int status = 0;
            // A child can be reaped only once, so the first status is stored and later calls
            // return it without asking again. Death by a signal is reported as 128 plus its
            // number, as shells do: SIGKILL, 9, gives 137.
            if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_.has_value();
        },
        timeout);
    return status_;
}

CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = spawn(argv, env, {}, pipeFds[1]);
    close(pipeFds[1]);
    // Reading comes before waiting: a child that prints more than the pipe holds would block on
    // writing and never exit if it were waited for first. There is no timeout, so the call lasts
    // until the output is closed and the child has ended.
    std::string output = readAll(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Unlike `Process::waitForExit`, a death by any signal gives just -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(output)};
}

Desktop::Desktop() {
    // Xvfb picks a free display itself and writes its number to descriptor 3, so tests can
    // run side by side.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const std::map<std::string, std::string> env{{"PATH", getenv("PATH")}};
    const pid_t serverPid =
        spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, env,
              {}, -1, pipeFds[1], Chatter::Silence);
    ::close(pipeFds[1]);
    // Blocks until the server closes its end of the pipe. A printed "99\n" becomes ":99"; a server
    // that dies without printing leaves ":" alone, which is tested below. The descriptors need
    // `::close`, since the member `close` hides the system call.
    display_ = ":" + firstLine(readAll(pipeFds[0]));
    ::close(pipeFds[0]);
    // Handed over before the check: when the constructor throws, `~Desktop` doesn't run, but the
    // members already built are destroyed, and that stops the server.
    server_.emplace(serverPid);
    if (display_ == ":") throw std::runtime_error("Xvfb did not start");

    windowManager_.emplace(
        spawn({"openbox", "--sm-disable"}, environment(), {}, -1, -1, Chatter::Silence));
    // A started process is not yet a working window manager. It announces itself by this property
    // on the root window, so the constructor waits for it before any test opens a window.
    const bool managed = eventually([this] {
        return runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, environment())
                   .output.find("window id") != std::string::npos;
    });
    if (!managed) throw std::runtime_error("openbox did not start");
}

Desktop::~Desktop() {
    // The window manager goes first, while its server still runs. The server gets SIGTERM so that
    // it can clean up after itself; if it outlasts the wait, the destructor of `server_` kills it.
    windowManager_.reset();
    server_->signal(SIGTERM);
    server_->waitForExit(5s);
}

std::map<std::string, std::string> Desktop::environment() const {
    return {{"DISPLAY", display_}, {"PATH", getenv("PATH")}};
}

CommandResult Desktop::xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, environment());
}

std::optional<std::string> Desktop::findWindow(const std::string& titlePattern) const {
    const CommandResult found = xdotool({"search", "--onlyvisible", "--name", titlePattern});
    // When several windows match, the first id listed is taken.
    if (found.exitCode != 0 || found.output.empty()) return std::nullopt;
    return firstLine(found.output);
}

std::optional<std::string> Desktop::waitForWindow(const std::string& titlePattern,
                                                  std::chrono::milliseconds timeout) const {
    std::optional<std::string> window;
    eventually([&] { return (window = findWindow(titlePattern)).has_value(); }, timeout);
    return window;
}

bool Desktop::waitUntilGone(const std::string& titlePattern,
                            std::chrono::milliseconds timeout) const {
    // Only visible windows are searched, so one that is merely unmapped counts as gone too.
    return eventually([&] { return !findWindow(titlePattern); }, timeout);
}

void Desktop::click(const std::string& window, int x, int y, int count) const {
    // One xdotool call does it all in order: `--sync` holds back the pointer and the click until
    // the window is active. The 80 ms delay keeps repeated clicks close together.
    xdotool({"windowactivate", "--sync", window, "mousemove", "--window", window, std::to_string(x),
             std::to_string(y), "click", "--repeat", std::to_string(count), "--delay", "80", "1"});
}

void Desktop::clickWithoutActivating(const std::string& window, int x, int y) const {
    xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
}

void Desktop::minimise(const std::string& window) const {
    xdotool({"windowminimize", "--sync", window});
}

void Desktop::bringBack(const std::string& window) const { xdotool({"windowactivate", window}); }

std::optional<std::string> Desktop::activeWindow() const {
    const CommandResult active = xdotool({"getactivewindow"});
    if (active.exitCode != 0 || active.output.empty()) return std::nullopt;
    return firstLine(active.output);
}

std::pair<int, int> Desktop::frameCentre(const std::string& window) const {
    // "  Absolute upper-left X:  411\n  Absolute upper-left Y:  286\n ... Width: 201\n
    // Height: 195", the client's; the frame's extents are "... = left, right, top, bottom".
    const std::string client = runCommand({"xwininfo", "-id", window}, environment()).output;
    const auto number = [&](const std::string& label) {
        return std::stoi(client.substr(client.find(label) + label.size()));
    };
    // These stay 0 when the window has no frame extents: `property` is then empty, `find` gives
    // `npos`, adding 1 wraps to 0, and `sscanf` reads nothing.
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents = property(window, "_NET_FRAME_EXTENTS");
    std::sscanf(extents.c_str() + extents.find('=') + 1, "%d, %d, %d, %d", &left, &right, &top,
                &bottom);
    // The client's corner minus the left or top extent is the frame's corner, and half the full
    // extent is added to it. With X 411, width 201 and extents of 1 on both sides: 410 + 203 / 2 =
    // 511.
    return {number("Absolute upper-left X:") - left + (left + number("Width:") + right) / 2,
            number("Absolute upper-left Y:") - top + (top + number("Height:") + bottom) / 2};
}

std::pair<int, int> Desktop::screenCentre() const {
    const std::string size = xdotool({"getdisplaygeometry"}).output;  // "1280 800"
    // `stoi` stops at the space and gives 1280; the second call starts at that space, skips it and
    // gives 800. The centre is 640, 400.
    return {std::stoi(size) / 2, std::stoi(size.substr(size.find(' '))) / 2};
}

std::vector<std::string> Desktop::stackingOrder() const {
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400006, 0x400010"
    const std::string list =
        runCommand({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, environment()).output;
    std::vector<std::string> windows;
    // `stoul` stops at the comma after each id, and searching on from `hex + 2` passes the prefix
    // just read. 0x400006 becomes "4194310". No ids give an empty list.
    for (std::size_t hex = list.find("0x"); hex != std::string::npos;
         hex = list.find("0x", hex + 2))
        windows.push_back(std::to_string(std::stoul(list.substr(hex), nullptr, 16)));
    return windows;
}

std::string Desktop::property(const std::string& window, const std::string& name) const {
    // Long enough for every size of an icon.
    const CommandResult shown =
        runCommand({"xprop", "-len", "4000000", "-id", window, name}, environment());
    // xprop can succeed and still print that the property is not found, so the exit code alone
    // doesn't tell.
    const bool missing = shown.exitCode != 0 || shown.output.find("not found") != std::string::npos;
    return missing ? std::string() : shown.output;
}

std::optional<std::string> Desktop::transientFor(const std::string& window) const {
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x1a00007"
    const std::string owner = property(window, "WM_TRANSIENT_FOR");
    const std::size_t hex = owner.find("# 0x");
    if (hex == std::string::npos) return std::nullopt;
    // Skips "# " so that the number starts at "0x": 0x1a00007 becomes "27262983".
    return std::to_string(std::stoul(owner.substr(hex + 2), nullptr, 16));
}

bool Desktop::isShowing(const std::string& window) const {
    const CommandResult visible = xdotool({"search", "--onlyvisible", "--name", "."});
    const std::string state =
        runCommand({"xprop", "-id", window, "_NET_WM_STATE"}, environment()).output;
    // The newlines on both sides make the whole id match, so "419" is not found inside "4194310".
    // The hidden state is tested as well, since a minimised window is marked by it.
    return ("\n" + visible.output).find("\n" + window + "\n") != std::string::npos &&
           state.find("_NET_WM_STATE_HIDDEN") == std::string::npos;
}

Desktop::Size Desktop::windowSize(const std::string& window) const {
    const std::string shell = xdotool({"getwindowgeometry", "--shell", window}).output;
    const auto value = [&shell](const std::string& name) {
        const std::size_t at = shell.find(name + "=");
        // A missing line gives 0, so a failed query yields a size of 0 by 0 instead of an
        // exception.
        return at == std::string::npos ? 0 : std::stoi(shell.substr(at + name.size() + 1));
    };
    return {value("WIDTH"), value("HEIGHT")};
}

void Desktop::key(const std::string& window, const std::string& keys) const {
    // The keys go to whichever window has the focus, so the window is activated first and `--sync`
    // waits for that.
    xdotool({"windowactivate", "--sync", window, "key", "--clearmodifiers", keys});
}

void Desktop::close(const std::string& window) const {
    // `-i` makes wmctrl take the argument as a window id and not as a title.
    runCommand({"wmctrl", "-i", "-c", window}, environment());
}

void Desktop::screenshot(const std::filesystem::path& file) const {
    runCommand({"import", "-window", "root", file.string()}, environment());
}

void Desktop::movePointer(const std::string& window, int x, int y) const {
    xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
}

std::size_t Desktop::shownWindowCount() const {
    const std::string listed = xdotool({"search", "--onlyvisible", "--name", ""}).output;
    // xdotool prints one id a line, so the newlines are the count; no output gives 0.
    return static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n'));
}

}  // namespace e2e
