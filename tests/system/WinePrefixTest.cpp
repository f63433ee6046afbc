#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/posix/WinePrefix.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::wineUserHive;
using testing_support::writeFile;

namespace {

// A prefix under the fake home, named relative to it.
struct FakePrefix {
    std::string folder;
    bool holdsGameKey = false;
    bool hasDosDevices = true;
};

// A fake home: its prefixes, other files ("$HOME" in a file's text stands for the home
// folder), $WINEPREFIX relative to the home, and the prefix expected relative to it ("" for
// none).
struct HomeCase {
    const char* description;
    std::vector<FakePrefix> prefixes;
    std::vector<std::pair<std::string, std::string>> files;
    std::optional<std::string> winePrefix;
    std::string expected;
};

std::string withHome(std::string text, const std::string& home) {
    for (std::size_t at; (at = text.find("$HOME")) != std::string::npos;) text.replace(at, 5, home);
    return text;
}

std::string prefixFoundIn(const HomeCase& homeCase) {
    TempFolder temp;
    const fs::path home = temp.path() / "home";
    fs::create_directories(home);
    for (const auto& prefix : homeCase.prefixes) {
        const fs::path folder = home / prefix.folder;
        fs::create_directories(folder);
        if (prefix.hasDosDevices) fs::create_directories(folder / "dosdevices");
        writeFile(folder / "user.reg",
                  wineUserHive(prefix.holdsGameKey
                                   ? "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 0\n"
                                   : "[Software\\\\Wine] 0\n"));
    }
    for (const auto& [file, text] : homeCase.files) writeFile(home / file, withHome(text, home));

    sys::HostEnvironment environment;
    environment.home = home.string();
    if (homeCase.winePrefix) environment.winePrefix = (home / *homeCase.winePrefix).string();
    const std::string found = sys::findWinePrefix(environment).folder;
    if (found.empty()) return found;
    EXPECT_TRUE(found.starts_with(home.string() + "/")) << found;
    return found.substr(home.string().size() + 1);
}

constexpr const char* lutrisGame = R"(game:
  exe: $HOME/Lutris/warcraft-iii/drive_c/Warcraft III/Warcraft III.exe
  prefix: $HOME/Lutris/warcraft-iii
game_slug: warcraft-iii
name: Warcraft III
runner: wine
wine:
  version: lutris-7.2
)";

const HomeCase homeCases[] = {
    {"nothing at all", {}, {}, std::nullopt, ""},
    {"only ~/.wine, without the key", {{".wine"}}, {}, std::nullopt, ".wine"},
    {"none holds the key",
     {{".wine"}, {"Games/wc3"}, {".PlayOnLinux/wineprefix/wc3"}},
     {},
     std::nullopt,
     ".wine"},
    {"none holds it and ~/.wine is no prefix",
     {{".wine", false, false}, {"Games/wc3"}},
     {},
     std::nullopt,
     ""},
    {"only a Lutris prefix holds the key",
     {{".wine"}, {"Lutris/warcraft-iii", true}, {"Games/other"}},
     {{".config/lutris/games/warcraft-iii-1700000000.yml", lutrisGame}},
     std::nullopt,
     "Lutris/warcraft-iii"},
    {"Lutris configuration in the data folder",
     {{".wine"}, {"Lutris/warcraft-iii", true}},
     {{".local/share/lutris/games/warcraft-iii.yml", lutrisGame}},
     std::nullopt,
     "Lutris/warcraft-iii"},
    {"only a folder in ~/Games holds it",
     {{".wine"}, {"Games/a"}, {"Games/b", true}},
     {},
     std::nullopt,
     "Games/b"},
    {"a Bottles bottle",
     {{".wine"}, {".local/share/bottles/bottles/Warcraft", true}},
     {},
     std::nullopt,
     ".local/share/bottles/bottles/Warcraft"},
    {"a Bottles bottle of the Flatpak",
     {{".var/app/com.usebottles.bottles/data/bottles/bottles/Warcraft", true}},
     {},
     std::nullopt,
     ".var/app/com.usebottles.bottles/data/bottles/bottles/Warcraft"},
    {"a PlayOnLinux prefix",
     {{".PlayOnLinux/wineprefix/Warcraft3", true}},
     {},
     std::nullopt,
     ".PlayOnLinux/wineprefix/Warcraft3"},
    {"a Proton prefix",
     {{".local/share/Steam/steamapps/compatdata/2000/pfx", true}},
     {},
     std::nullopt,
     ".local/share/Steam/steamapps/compatdata/2000/pfx"},
    {"the key without dosdevices does not count",
     {{".wine"}, {"Games/wc3", true, false}},
     {},
     std::nullopt,
     ".wine"},
    {"two hold it: ~/.wine comes first",
     {{".wine", true}, {"Games/wc3", true}},
     {},
     std::nullopt,
     ".wine"},
    {"two hold it: Lutris configurations before ~/Games",
     {{"Games/a", true}, {"Lutris/warcraft-iii", true}},
     {{".config/lutris/games/warcraft-iii.yml", lutrisGame}},
     std::nullopt,
     "Lutris/warcraft-iii"},
    {"two hold it: sorted order within a place",
     {{"Games/b", true}, {"Games/a", true}},
     {},
     std::nullopt,
     "Games/a"},
    {"two hold it: Bottles before Steam",
     {{".steam/steam/steamapps/compatdata/10/pfx", true},
      {".local/share/bottles/bottles/wc3", true}},
     {},
     std::nullopt,
     ".local/share/bottles/bottles/wc3"},
    {"two hold it: PlayOnLinux before Steam",
     {{".local/share/Steam/steamapps/compatdata/10/pfx", true},
      {".PlayOnLinux/wineprefix/wc3", true}},
     {},
     std::nullopt,
     ".PlayOnLinux/wineprefix/wc3"},
    {"WINEPREFIX without the key wins over one with it",
     {{"custom"}, {".wine", true}, {"Games/wc3", true}},
     {},
     "custom",
     "custom"},
    {"WINEPREFIX without dosdevices gives none",
     {{"custom", true, false}, {".wine", true}},
     {},
     "custom",
     ""},
};

// A FIFO or a link to a device where a hive or a launcher configuration should be reads as
// none: the search goes on instead of waiting or reading for ever.
TEST(WinePrefix, FilesThatAreNoOrdinaryFilesReadAsNone) {
    TempFolder temp;
    const fs::path home = temp.path() / "home";
    for (const char* prefix : {".wine", "Games/a", "Games/b", "Games/c"})
        fs::create_directories(home / prefix / "dosdevices");
    ASSERT_EQ(::mkfifo((home / ".wine" / "user.reg").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", home / "Games" / "a" / "user.reg");
    ASSERT_EQ(::mkfifo((home / "Games" / "b" / "user.reg").c_str(), 0644), 0);
    writeFile(home / "Games" / "c" / "user.reg",
              wineUserHive("[Software\\\\Blizzard Entertainment\\\\Warcraft III] 0\n"));
    fs::create_directories(home / ".config" / "lutris" / "games");
    ASSERT_EQ(::mkfifo((home / ".config" / "lutris" / "games" / "wc3.yml").c_str(), 0644), 0);

    sys::HostEnvironment environment;
    environment.home = home.string();
    EXPECT_EQ(sys::findWinePrefix(environment).folder, (home / "Games" / "c").string());
}

TEST(WinePrefix, SearchesThePlacesInOrder) {
    for (const auto& homeCase : homeCases) {
        SCOPED_TRACE(homeCase.description);
        EXPECT_EQ(prefixFoundIn(homeCase), homeCase.expected);
    }
}

// Each configuration names the prefix Lutris/wc3, which alone holds the key, in its own way.
TEST(WinePrefix, ReadsThePrefixOfALutrisGameConfiguration) {
    const std::pair<const char*, bool> configurations[] = {
        {"game:\n  prefix: $HOME/Lutris/wc3\n", true},
        {"game:\n  wine_prefix: $HOME/Lutris/wc3\n", true},
        {"name: x\ngame:\n  exe: a.exe\n  prefix: '$HOME/Lutris/wc3'  \n", true},
        {"game:\n    prefix: \"$HOME/Lutris/wc3\"\n", true},
        {"game:\r\n  prefix: $HOME/Lutris/wc3 # comment\r\n", true},
        {"game:\n  prefix: ~/Lutris/wc3\n", true},
        {"system:\n  prefix: $HOME/Lutris/wc3\n", false},
        {"game:\n  working_dir: $HOME/Lutris/wc3\n", false},
        {"game:\n  options:\n    prefix: $HOME/Lutris/wc3\n", false},
        {"prefix: $HOME/Lutris/wc3\n", false},
    };
    for (const auto& [configuration, found] : configurations) {
        SCOPED_TRACE(configuration);
        const HomeCase homeCase{"",
                                {{".wine"}, {"Lutris/wc3", true}},
                                {{".config/lutris/games/wc3.yml", configuration}},
                                std::nullopt,
                                ""};
        EXPECT_EQ(prefixFoundIn(homeCase), found ? "Lutris/wc3" : ".wine");
    }
}

TEST(WinePrefix, ReadsLutrisConfigurationsOfXdgConfigHome) {
    TempFolder temp;
    const fs::path home = temp.path() / "home";
    fs::create_directories(home / "wc3" / "dosdevices");
    writeFile(home / "wc3" / "user.reg",
              wineUserHive("[Software\\\\Blizzard Entertainment\\\\Warcraft III] 0\n"));
    writeFile(temp.path() / "config" / "lutris" / "games" / "wc3.yml",
              "game:\n  prefix: " + (home / "wc3").string() + "\n");

    sys::HostEnvironment environment;
    environment.home = home.string();
    environment.xdgConfigHome = (temp.path() / "config").string();
    EXPECT_EQ(sys::findWinePrefix(environment).folder, (home / "wc3").string());
}

}  // namespace
