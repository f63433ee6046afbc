/*
 * Lays out a fake home on disk when a test is constructed, and later launches the program inside
 * it with an environment pointing there. Derived fixtures and test bodies run between the two
 * steps, so they can still change the prefix before the program starts.
 */
#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Backslashes are escaped once for C++ and once for the registry file: four here make one in
// C:\Games\Warcraft III, the parent of gameReplays().
const std::string gameKey =
    "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n"
    "#time=1d9a1b2c3d4e5f6\n"
    "\"InstallPath\"=\"C:\\\\Games\\\\Warcraft III\"\n";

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
    auto env = desktop().environment();
    env["HOME"] = host_.home().string();
    env["XDG_CONFIG_HOME"] = (host_.home() / ".config").string();
    env["XDG_RUNTIME_DIR"] = (host_.root() / "run").string();
    env["LANG"] = "C.UTF-8";
    env["QT_QPA_PLATFORM"] = "xcb";
    // The path is taken from this source file, giving tests/e2e/../support/lsan.supp, whatever the
    // working folder's name.
    env["LSAN_OPTIONS"] =
        "suppressions=" + fs::path(__FILE__).replace_filename("../support/lsan.supp").string();
    // Under ThreadSanitizer, its suppressions and its failing exit come along.
    if (const char* tsanOptions = getenv("TSAN_OPTIONS")) env["TSAN_OPTIONS"] = tsanOptions;
    fs::create_directories(host_.root() / "run");
    // Replaces the mode with 0700: the XDG specification wants the runtime folder closed to other
    // users.
    fs::permissions(host_.root() / "run", fs::perms::owner_all);
    std::vector<std::string> argv{QUILLFEN_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return startProgram(argv, env, workingFolder);
}

}  // namespace e2e
