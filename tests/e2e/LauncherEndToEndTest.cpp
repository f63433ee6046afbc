// A player whose game lives in a Lutris prefix rather than ~/.wine: the program finds it by the
// game's registry key, and the prefix gives the drives, the destination and the settings file.
#include <gtest/gtest.h>

#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class LauncherEndToEnd : public QuillfenSession {
protected:
    LauncherEndToEnd() {
        // ~/.wine exists but holds no game; the launcher's prefix does.
        fs::remove(host().userHive());
        fs::create_directories(lutrisPrefix() / "dosdevices");
        fs::create_directories(lutrisPrefix() / "drive_c" / "windows");
        fs::create_directories(lutrisGameReplays());
        fs::create_directory_symlink("../drive_c", lutrisPrefix() / "dosdevices" / "c:");
        fs::create_directory_symlink(host().root(), lutrisPrefix() / "dosdevices" / "z:");
        writeFile(lutrisPrefix() / "user.reg",
                  testing_support::wineUserHive(
                      "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n"
                      "\"InstallPath\"=\"C:\\\\Program Files\\\\Warcraft III\"\n"));
        writeFile(downloads() / "ladder.w3g", "ladder replay");
    }

    fs::path lutrisPrefix() const { return host().home() / "Games" / "warcraft-iii"; }
    fs::path lutrisGameReplays() const {
        return lutrisPrefix() / "drive_c" / "Program Files" / "Warcraft III" / "Replay";
    }
    fs::path downloads() const { return host().home() / "Downloads"; }
};

TEST_F(LauncherEndToEnd, CopiesIntoTheGameFoundInTheLaunchersPrefix) {
    const std::string window = startAndWaitForMainWindow(downloads());
    clickFile(window, 0);
    clickCopy(window);
    ASSERT_TRUE(eventually([&] { return fs::exists(lutrisGameReplays() / "ladder.w3g"); }));
    EXPECT_EQ(readFile(lutrisGameReplays() / "ladder.w3g"), "ladder replay");

    desktop().close(window);
    ASSERT_EQ(program().waitForExit(patience), 0);
    EXPECT_TRUE(fs::exists(lutrisPrefix() / "drive_c" / "windows" / "quillfen.ini"));
    EXPECT_FALSE(fs::exists(settingsFile())) << "the settings belong to the game's prefix";
}

}  // namespace
