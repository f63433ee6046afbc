#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

const std::string gameKey =
    "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n"
    "#time=1d9a1b2c3d4e5f6\n"
    "\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n";

// Panels draw a one-pixel border around their children.
constexpr int panelBorder = 1;

}  // namespace

QuillfenSession::QuillfenSession() {
    testing_support::writeFile(replays() / "alpha.w3g", "alpha replay");
    testing_support::writeFile(replays() / "beta.w3g", "beta replay");
    testing_support::writeFile(replays() / "notes.txt", "not a replay");
    fs::create_directories(gameReplays());
    testing_support::writeFile(host_.userHive(), testing_support::wineUserHive(gameKey));
}

std::string QuillfenSession::startAndWaitForMainWindow() {
    return startAndWaitForMainWindow(replays());
}

std::string QuillfenSession::startAndWaitForMainWindow(const fs::path& workingFolder,
                                                       const std::vector<std::string>& arguments) {
    auto env = desktop_.environment();
    env["HOME"] = host_.home().string();
    env["XDG_CONFIG_HOME"] = (host_.home() / ".config").string();
    env["XDG_RUNTIME_DIR"] = (host_.root() / "run").string();
    env["LANG"] = "C.UTF-8";
    env["QT_QPA_PLATFORM"] = "xcb";
    env["LSAN_OPTIONS"] =
        "suppressions=" + fs::path(__FILE__).replace_filename("../support/lsan.supp").string();
    fs::create_directories(host_.root() / "run");
    fs::permissions(host_.root() / "run", fs::perms::owner_all);
    std::vector<std::string> argv{QUILLFEN_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    program_ = std::make_unique<Process>(argv, env, workingFolder);
    const auto window = desktop_.waitForWindow(mainWindowTitle, 20s);
    if (!window) throw std::runtime_error("the main window did not show");
    return *window;
}

void QuillfenSession::clickFile(const std::string& window, int row) {
    const int itemHeight = 13;
    desktop_.click(window, 140 + panelBorder + 30,
                   52 + 16 + panelBorder + 3 + row * itemHeight + itemHeight / 2);
}

void QuillfenSession::clickCopy(const std::string& window) {
    desktop_.click(window, 197 + panelBorder + 36, 52 + 106 + panelBorder + 11);
}

void QuillfenSession::clickChoose(const std::string& window) {
    desktop_.click(window, 325 + panelBorder + 28, 16 + panelBorder + 10);
}

void QuillfenSession::openFolderEntry(const std::string& window, int row) {
    const int itemHeight = 16;
    desktop_.click(window, 4 + panelBorder + 40,
                   52 + 16 + panelBorder + 3 + row * itemHeight + itemHeight / 2, 2);
}

void QuillfenSession::openChooserEntry(const std::string& chooser, int row) {
    const int itemHeight = 16;
    desktop_.click(chooser, 4 + panelBorder + 40,
                   20 + panelBorder + 3 + row * itemHeight + itemHeight / 2, 2);
}

void QuillfenSession::clickChooserSelect(const std::string& chooser) {
    desktop_.click(chooser, 4 + panelBorder + 94, 165 + panelBorder + 10);
}

}  // namespace e2e
