// A player whose game lives in a launcher's prefix rather than ~/.wine: the program finds it by
// the game's registry key, and the prefix gives the drives, the destination and the settings
// file. One layout per kind of place: a folder the search takes as it stands (Lutris's
// ~/Games), a library that Steam's Flatpak lists in its libraryfolders.vdf (an SD card), and a
// prefix that Heroic's Flatpak names in a game's configuration.
#include <gtest/gtest.h>

#include "tests/e2e/QuillfenSession.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

struct Layout {
    const char* name;
    const char* prefix;  // relative to the home
    // The launcher's file that names the prefix, relative to the home ("$HOME" in its text
    // stands for the home folder); none when the search takes the folder as it stands.
    const char* launcherFile;
    const char* launcherText;
};

const Layout layouts[] = {
    {"LutrisGamesFolder", "Games/warcraft-iii", nullptr, nullptr},
    {"SteamFlatpakSdCard", "run/media/deck/SD/steamapps/compatdata/2000/pfx",
     ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf",
     "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"$HOME/run/media/deck/SD\"\n\t}\n}\n"},
    {"HeroicFlatpak", "Games/Heroic/Prefixes/default/Warcraft III",
     ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/Warcraft3.json",
     R"({"Warcraft3": {"winePrefix": "$HOME/Games/Heroic/Prefixes/default/Warcraft III"}})"},
};

std::string withHome(std::string text, const std::string& home) {
    for (std::size_t at; (at = text.find("$HOME")) != std::string::npos;) text.replace(at, 5, home);
    return text;
}

class LauncherEndToEnd : public QuillfenSession, public ::testing::WithParamInterface<Layout> {
protected:
    LauncherEndToEnd() {
        // ~/.wine exists but holds no game; the launcher's prefix does.
        fs::remove(host().userHive());
        fs::create_directories(launcherPrefix() / "dosdevices");
        fs::create_directories(launcherPrefix() / "drive_c" / "windows");
        fs::create_directories(launcherGameReplays());
        fs::create_directory_symlink("../drive_c", launcherPrefix() / "dosdevices" / "c:");
        fs::create_directory_symlink(host().root(), launcherPrefix() / "dosdevices" / "z:");
        writeFile(launcherPrefix() / "user.reg",
                  testing_support::wineUserHive(
                      "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n"
                      "\"InstallPath\"=\"C:\\\\Program Files\\\\Warcraft III\"\n"));
        if (GetParam().launcherFile)
            writeFile(host().home() / GetParam().launcherFile,
                      withHome(GetParam().launcherText, host().home().string()));
        writeFile(downloads() / "ladder.w3g", "ladder replay");
    }

    fs::path launcherPrefix() const { return host().home() / GetParam().prefix; }
    fs::path launcherGameReplays() const {
        return launcherPrefix() / "drive_c" / "Program Files" / "Warcraft III" / "Replay";
    }
    fs::path downloads() const { return host().home() / "Downloads"; }
};

TEST_P(LauncherEndToEnd, CopiesIntoTheGameFoundInTheLaunchersPrefix) {
    const std::string window = startAndWaitForMainWindow(downloads());
    clickFile(window, 0);
    clickCopy(window);
    ASSERT_TRUE(eventually([&] { return fs::exists(launcherGameReplays() / "ladder.w3g"); }));
    EXPECT_EQ(readFile(launcherGameReplays() / "ladder.w3g"), "ladder replay");

    desktop().close(window);
    ASSERT_EQ(program().waitForExit(patience), 0);
    EXPECT_TRUE(fs::exists(launcherPrefix() / "drive_c" / "windows" / "quillfen.ini"));
    EXPECT_FALSE(fs::exists(settingsFile())) << "the settings belong to the game's prefix";
}

INSTANTIATE_TEST_SUITE_P(Layouts, LauncherEndToEnd, ::testing::ValuesIn(layouts),
                         [](const auto& layout) { return std::string(layout.param.name); });

}  // namespace
