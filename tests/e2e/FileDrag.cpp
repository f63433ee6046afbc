#include "tests/e2e/FileDrag.h"

#include <thread>

namespace e2e {

namespace {

void xdotool(const Desktop& desktop, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    runCommand(arguments, desktop.environment());
}

}  // namespace

std::optional<bool> dragFilesOnto(const Desktop& desktop, const std::string& window, int x, int y,
                                  const std::vector<std::filesystem::path>& files,
                                  const std::function<void()>& whileOver) {
    std::vector<std::string> argv{QUILLFEN_DRAG_SOURCE};
    for (const std::filesystem::path& file : files) argv.push_back(file.string());
    auto env = desktop.environment();
    env["QT_QPA_PLATFORM"] = "xcb";
    env["LANG"] = "C.UTF-8";
    // Built with the sanitizers too, the tool tells its answer by its exit code, which neither
    // the leaks of the libraries under it nor what ThreadSanitizer makes of Qt's own threads in
    // a drag must take over: the tool is not the program under test.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    env["TSAN_OPTIONS"] = "report_bugs=0";
    Process source(argv, env);
    const std::optional<std::string> sourceWindow = desktop.waitForWindow("^Drag source$");
    if (!sourceWindow) return std::nullopt;
    xdotool(desktop, {"windowactivate", "--sync", *sourceWindow, "mousemove", "--window",
                      *sourceWindow, "12", "12", "mousedown", "1"});
    // The drag follows the pointer's motion, a step at a time, as a hand moves it.
    for (const int step : {8, 4, 2, 1, 0}) {
        std::this_thread::sleep_for(150ms);
        xdotool(desktop, {"mousemove", "--window", window, std::to_string(x + step * 12),
                          std::to_string(y + step * 6)});
    }
    std::this_thread::sleep_for(300ms);
    if (whileOver) whileOver();
    xdotool(desktop, {"mouseup", "1"});
    const std::optional<int> exitCode = source.waitForExit(10s);
    if (!exitCode) return std::nullopt;
    return *exitCode == 0;
}

}  // namespace e2e
