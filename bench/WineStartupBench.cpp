// Start-up of quillfen.exe under Wine against two floors, all on the same warm Wine server and
// desktop: a bare Win32 window program, and a plain Win32 program with the main window's
// controls in their places (win32/SameControlsWindow.cpp). The time from exec to the main
// window mapped and, where it has a file list, that list painted with the first replays
// (quillfen.exe's lists read their folders in the background and show the rows when they
// come). Each round runs the three, one after the other; the medians and the ratios are
// printed. All are watched in the same way, every 2 ms, from this process. Each runs as it
// ships, from a stripped copy: the build keeps the debug information in the exe, and Wine's
// loader reads it with the program, which cost quillfen.exe about 10 ms of its start-up.
//
// Usage: wine_startup_bench [rounds [quillfen.exe]]   (default 15 rounds, the Windows build's
// exe; another build's exe can be given to compare two builds under the same conditions)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/XWindowWatch.h"
#include "tests/e2e/Desktop.h"

namespace fs = std::filesystem;
using namespace e2e;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path prefix = QUILLFEN_BENCH_WINE_PREFIX;

std::map<std::string, std::string> wineEnvironment(const Desktop& desktop) {
    auto env = desktop.environment();
    env.insert({{"WINEPREFIX", prefix.string()},
                {"WINEARCH", "win32"},
                {"WINEDEBUG", "-all"},
                {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"},
                {"HOME", prefix.parent_path().string()},
                {"LANG", "C.UTF-8"}});
    return env;
}

// The game registered, and a folder of 200 replays for the lists to show.
void preparePrefix(const std::map<std::string, std::string>& env) {
    if (!fs::exists(prefix / "system.reg")) runCommand({"wineboot", "-i"}, env);
    runCommand({"wine", "reg", "add", R"(HKCU\Software\Blizzard Entertainment\Warcraft III)", "/v",
                "InstallPath", "/t", "REG_SZ", "/d", R"(C:\Games\Warcraft III)", "/f"},
               env);
    fs::create_directories(prefix / "drive_c" / "Games" / "Warcraft III" / "Replay");
    const fs::path replays = prefix / "drive_c" / "Replays";
    fs::create_directories(replays);
    for (int i = 0; i < 200; ++i) {
        const fs::path file = replays / ("replay-" + std::to_string(i) + ".w3g");
        if (!fs::exists(file)) std::ofstream(file) << "replay";
    }
    fs::remove(prefix / "drive_c" / "windows" / "quillfen.ini");
}

// Whether the first row of the (main) window's file list shows its name: dark pixels where the
// name is drawn on the list's white.
bool firstFileShown(const XWindowWatch& watch, unsigned long window) {
    return watch.darkest(window, 162, 71, 60, 9) < 0.5;
}

// A copy of `program` without its debug information, beside the prefix.
std::string strippedCopy(const fs::path& program) {
    const fs::path copy = prefix.parent_path() / "stripped" / program.filename();
    fs::create_directories(copy.parent_path());
    if (runCommand({QUILLFEN_WINDOWS_STRIP, "-o", copy.string(), program.string()}, {}).exitCode !=
        0)
        throw std::runtime_error("cannot strip " + program.string());
    return copy.string();
}

// One start: exec to the window mapped (and filled, when told how to tell), then the window
// closed and the program gone.
double startUp(const Desktop& desktop, const XWindowWatch& watch,
               const std::map<std::string, std::string>& env, const std::string& program,
               const std::string& title, bool waitForFiles) {
    const std::regex titlePattern(title);
    const auto start = Clock::now();
    Process process({"wine", program}, env, prefix / "drive_c" / "Replays");
    unsigned long window = 0;
    while ((window = watch.find(titlePattern)) == 0 ||
           (waitForFiles && !firstFileShown(watch, window))) {
        if (Clock::now() - start > 60s) throw std::runtime_error(program + " showed no window");
        std::this_thread::sleep_for(2ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    desktop.close(std::to_string(window));
    if (!process.waitForExit(30s)) throw std::runtime_error(program + " did not end");
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const std::string program = strippedCopy(argc > 2 ? argv[2] : QUILLFEN_WINDOWS_EXE);
    const std::string bareWindow = strippedCopy(QUILLFEN_BARE_WINDOW_EXE);
    const std::string sameControls = strippedCopy(QUILLFEN_SAME_CONTROLS_EXE);
    Desktop desktop;
    const XWindowWatch watch(desktop.display());
    const auto env = wineEnvironment(desktop);
    preparePrefix(env);
    // The server stays up between the programs, and each has run once before it is measured.
    Process({"wineserver", "-p"}, env).waitForExit(30s);
    const auto startQuillfen = [&] {
        return startUp(desktop, watch, env, program, "^Quillfen - ", true);
    };
    const auto startBare = [&] {
        return startUp(desktop, watch, env, bareWindow, "^Bare window$", false);
    };
    const auto startSameControls = [&] {
        return startUp(desktop, watch, env, sameControls, "^Same controls$", true);
    };
    startQuillfen();
    startBare();
    startSameControls();

    std::vector<double> quillfen, bare, sameControlsTimes;
    for (int round = 0; round < rounds; ++round) {
        quillfen.push_back(startQuillfen());
        bare.push_back(startBare());
        sameControlsTimes.push_back(startSameControls());
    }
    runCommand({"wineserver", "-k"}, env);

    const double quillfenMedian = median(quillfen), bareMedian = median(bare),
                 sameControlsMedian = median(sameControlsTimes);
    std::printf("start-up under a warm Wine server, median of %d rounds\n", rounds);
    std::printf("  quillfen.exe, 200 replays listed:   %.3f s\n", quillfenMedian);
    std::printf("  bare Win32 window:                  %.3f s   ratio %.2f\n", bareMedian,
                quillfenMedian / bareMedian);
    std::printf("  same controls, 200 replays listed:  %.3f s   ratio %.2f\n", sameControlsMedian,
                quillfenMedian / sameControlsMedian);
    std::printf("  same controls against bare window:           ratio %.2f\n",
                sameControlsMedian / bareMedian);
    return 0;
}
