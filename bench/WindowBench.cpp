// The window cases, each beside its Qt peer in the same run: start-up to a usable window, the
// resident memory once it is idle, arrow keys in the file list, the folder chooser opening, a
// folder of 100,000 files, and start-up with big registries. Each round starts every case and its
// peer once, in turn, as processes of quillfen_window_probe (next to this program), in homes and
// folders built here; the medians of the rounds and their ratios are printed as a table.
//
//   xvfb-run -a build/default/bench/quillfen_window_bench [--rounds N] [--huge] [--case TEXT]
//
// --huge adds the 500 MB user.reg case (it writes 500 MB into the temporary folder); --case
// runs only the cases whose name holds TEXT.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchHives.h"
#include "tests/support/FakeHost.h"

namespace {

namespace fs = std::filesystem;

constexpr int bigFolderFiles = 100'000;  // half of them replays
constexpr int smallFolderFiles = 20;
constexpr std::size_t launcherHiveSize = 10u << 20;
constexpr std::size_t hugeHiveSize = 500u << 20;

long long now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void touch(const fs::path& file) {
    ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

// `count` empty files, half of them replays, in no particular order on disk.
void fillFolder(const fs::path& folder, int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 2 ? "Replay %06d.txt" : "replay %06d.w3g",
                      (i * 7919) % count);
        touch(folder / name);
    }
}

// The folders and homes the cases run in.
class Fixtures {
public:
    explicit Fixtures(bool huge) {
        fillFolder(small(), smallFolderFiles);
        for (const char* name : {"Archive", "Downloads", "Tournament"})
            fs::create_directories(small() / name);
        fillFolder(big() / "replays", bigFolderFiles);
        bench::makePrefix(wineHome() / ".wine", 4096, true);
        // Ten launchers' prefixes over their layouts, each found through its launcher's own
        // files where it has them; only the last holds the game's key.
        const fs::path launchers = launcherHome();
        const auto writeText = [](const fs::path& file, const std::string& text) {
            testing_support::writeFile(file, text);
        };
        const std::string sdCard = (launchers / "run/media/deck/SD").string();
        writeText(launchers / ".config/lutris/games/one.yml",
                  "game:\n  prefix: " + (launchers / "Lutris/one").string() + "\n");
        writeText(launchers / ".var/app/net.lutris.Lutris/data/lutris/games/five.yml",
                  "game:\n  prefix: ~/Lutris/five\n");
        writeText(
            launchers /
                ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/"
                "libraryfolders.vdf",
            "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + sdCard + "\"\n\t}\n}\n");
        writeText(launchers / ".config/heroic/GamesConfig/eight.json",
                  "{\"eight\": {\"winePrefix\": \"" + (launchers / "Heroic/eight").string() +
                      "\"}, \"version\": \"v0\"}");
        const char* prefixes[] = {
            "Lutris/one",
            "Games/two",
            ".local/share/bottles/bottles/three",
            ".PlayOnLinux/wineprefix/four",
            "Lutris/five",
            ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/6/pfx",
            "run/media/deck/SD/steamapps/compatdata/7/pfx",
            "Heroic/eight",
            "Games/Heroic/Prefixes/default/nine",
            "Games/Heroic/Prefixes/ten",
        };
        for (const char* prefix : prefixes)
            bench::makePrefix(launchers / prefix, launcherHiveSize, prefix == prefixes[9]);
        bench::makePrefix(bigHiveHome() / ".wine", launcherHiveSize, true);
        if (huge) bench::makePrefix(hugeHiveHome() / ".wine", hugeHiveSize, true);
        for (const fs::path& home :
             {bareHome(), wineHome(), launcherHome(), bigHiveHome(), hugeHiveHome()}) {
            fs::create_directories(home);
            fs::permissions(home, fs::perms::owner_all);
        }
    }

    fs::path small() const { return root_.path() / "small"; }
    fs::path big() const { return root_.path() / "big"; }
    fs::path bareHome() const { return root_.path() / "home-bare"; }
    fs::path wineHome() const { return root_.path() / "home-wine"; }
    fs::path launcherHome() const { return root_.path() / "home-launchers"; }
    fs::path bigHiveHome() const { return root_.path() / "home-10mb"; }
    fs::path hugeHiveHome() const { return root_.path() / "home-500mb"; }

private:
    testing_support::TempFolder root_;
};

struct Run {
    std::vector<std::string> arguments;  // after the probe's name
    fs::path home;
    fs::path workingFolder;
};

struct Measured {
    std::map<std::string, double> values;  // milliseconds, and the memory figures in MiB
};

// The peak resident memory from the kernel's count, and the probe's idle figures.
bool isMemory(const std::string& figure) {
    return figure == "memory" || figure == "rss" || figure == "pss" || figure == "anon";
}

fs::path probePath;

// Starts the probe in its home and folder and reads its figures.
Measured runProbe(const Run& run) {
    int output[2];
    if (::pipe(output) != 0) throw std::runtime_error("pipe failed");
    const std::string start = std::to_string(now());
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        if (::chdir(run.workingFolder.c_str()) != 0) std::_Exit(126);
        ::setenv("HOME", run.home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (run.home / ".config").c_str(), 1);
        ::unsetenv("WINEPREFIX");
        ::setenv("XDG_RUNTIME_DIR", run.home.c_str(), 1);
        ::setenv("QUILLFEN_PROBE_START", start.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(probePath.c_str())};
        for (const std::string& argument : run.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(probePath.c_str(), argv.data());
        std::_Exit(127);
    }
    ::close(output[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(output[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.find("error") != std::string::npos)
        throw std::runtime_error("the probe failed (status " + std::to_string(status) +
                                 "): " + run.arguments.front() + " " + text);
    Measured measured;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        const std::string figure = word.substr(0, equals);
        // The probe prints nanoseconds, and memory in bytes.
        measured.values[figure] =
            std::atof(word.c_str() + equals + 1) / (isMemory(figure) ? 1024.0 * 1024.0 : 1e6);
    }
    measured.values["memory"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return measured;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One row: a figure of the program's case against the same figure of its peer.
struct Row {
    std::string name;
    Run program;
    Run peer;
    std::vector<std::string> figures;  // each gives one line
};

void printRow(const Row& row, const std::vector<Measured>& program,
              const std::vector<Measured>& peer) {
    for (const std::string& figure : row.figures) {
        std::vector<double> ours, theirs;
        for (const Measured& one : program) ours.push_back(one.values.at(figure));
        for (const Measured& one : peer) theirs.push_back(one.values.at(figure));
        const double a = median(ours);
        const double b = median(theirs);
        const char* unit = isMemory(figure) ? "MiB" : "ms";
        std::printf("%-44s %-8s %10.2f %-3s %10.2f %-3s %7.2fx\n", row.name.c_str(), figure.c_str(),
                    a, unit, b, unit, b > 0 ? a / b : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    bool huge = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--huge") == 0) huge = true;
        if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) only = argv[++i];
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no X display: run under xvfb-run -a\n");
        return 2;
    }
    probePath = fs::read_symlink("/proc/self/exe").parent_path() / "quillfen_window_probe";
    const Fixtures fixtures(huge);
    const std::string replays = std::to_string(bigFolderFiles / 2);
    const std::string smallReplays = std::to_string(smallFolderFiles / 2);

    const auto in = [](fs::path home, fs::path folder, std::vector<std::string> arguments) {
        return Run{std::move(arguments), std::move(home), std::move(folder)};
    };
    std::vector<Row> rows = {
        {"start-up, small folder / bare window",
         in(fixtures.bareHome(), fixtures.small(), {"startup", smallReplays}),
         in(fixtures.bareHome(), fixtures.small(), {"bare-startup"}),
         {"shown", "usable"}},
        {"idle memory, small folder / bare window",
         in(fixtures.bareHome(), fixtures.small(), {"idle", smallReplays}),
         in(fixtures.bareHome(), fixtures.small(), {"bare-idle"}),
         {"rss", "pss", "anon"}},
        {"idle memory, small folder / window, a label",
         in(fixtures.bareHome(), fixtures.small(), {"idle", smallReplays}),
         in(fixtures.bareHome(), fixtures.small(), {"label-idle"}),
         {"rss", "pss", "anon"}},
        {"idle memory, small folder / same widgets",
         in(fixtures.bareHome(), fixtures.small(), {"idle", smallReplays}),
         in(fixtures.bareHome(), fixtures.small(), {"widgets-idle"}),
         {"rss", "pss", "anon"}},
        {"arrow key in the file list / QListWidget",
         in(fixtures.bareHome(), fixtures.big() / "replays", {"keys", "50", replays}),
         in(fixtures.bareHome(), fixtures.big() / "replays", {"listwidget-keys", "50"}),
         {"per_key"}},
        {"folder chooser opening / QDialog",
         in(fixtures.bareHome(), fixtures.small(), {"chooser", smallReplays}),
         in(fixtures.bareHome(), fixtures.small(), {"dialog"}),
         {"open"}},
        {"start-up in 100,000 files / bare window",
         in(fixtures.bareHome(), fixtures.big() / "replays", {"startup", replays}),
         in(fixtures.bareHome(), fixtures.big() / "replays", {"bare-startup"}),
         {"usable"}},
        {"double-click into 100,000 files / QFileSystemModel",
         in(fixtures.bareHome(), fixtures.big(), {"enter", "replays", replays}),
         in(fixtures.bareHome(), fixtures.big(),
            {"fsmodel-enter", "replays", std::to_string(bigFolderFiles)}),
         {"freeze", "entered"}},
        {"ten launcher prefixes of 10 MB / ~/.wine only",
         in(fixtures.launcherHome(), fixtures.small(), {"startup", smallReplays}),
         in(fixtures.wineHome(), fixtures.small(), {"startup", smallReplays}),
         {"shown", "usable", "memory"}},
        {"10 MB user.reg / small user.reg",
         in(fixtures.bigHiveHome(), fixtures.small(), {"startup", smallReplays}),
         in(fixtures.wineHome(), fixtures.small(), {"startup", smallReplays}),
         {"usable", "freeze", "memory"}},
    };
    if (huge)
        rows.push_back({"500 MB user.reg / small user.reg",
                        in(fixtures.hugeHiveHome(), fixtures.small(), {"startup", smallReplays}),
                        in(fixtures.wineHome(), fixtures.small(), {"startup", smallReplays}),
                        {"usable", "freeze", "memory"}});

    std::printf("%-44s %-8s %14s %14s %8s\n", "case", "figure", "quillfen", "peer", "ratio");
    // A probe that fails ends the run here, so that the fixtures' folders still go.
    try {
        for (const Row& row : rows) {
            if (row.name.find(only) == std::string::npos) continue;
            std::vector<Measured> program, peer;
            runProbe(row.program);  // a warm-up of each, for the file system's caches
            runProbe(row.peer);
            for (int round = 0; round < rounds; ++round) {
                program.push_back(runProbe(row.program));
                peer.push_back(runProbe(row.peer));
            }
            printRow(row, program, peer);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
