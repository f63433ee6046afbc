/*
 * Checks which Wine prefix sys::findWinePrefix picks in a home folder, and that sys::discoverHost
 * and sys::useHost carry that choice through to registry reads. Most cases are data: a HomeCase
 * describes a home, makeHome builds it on disk in a temporary folder, and prefixFoundIn runs the
 * search and gives the result relative to that home, so the tables need no absolute paths. The
 * tests that need FIFOs, links or a configuration folder outside the home build their folders by
 * hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Registry.h"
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
    // The defaults from here on let a table write {".wine"} for an ordinary prefix without the
    // game's key.
    bool holdsGameKey = false;
    // A folder without dosdevices is expected not to count as a prefix, even when its user.reg
    // holds the key.
    bool hasDosDevices = true;
    std::string installPath = {};  // the game key's InstallPath, as it stands in user.reg
};

// A fake home: its prefixes, other files ("$HOME" in a file's text stands for the home
// folder), $WINEPREFIX relative to the home, and the prefix expected relative to it ("" for
// none).
struct HomeCase {
    const char* description;
    std::vector<FakePrefix> prefixes;
    std::vector<std::pair<std::string, std::string>> files;
    // std::nullopt leaves the variable unset and lets the search run. A value settles the result:
    // that folder, or none if it is no prefix.
    std::optional<std::string> winePrefix;
    std::string expected;
};

std::string withHome(std::string text, const std::string& home) {
    // Each search starts again at the beginning of the text, so the loop ends only if `home` does
    // not itself contain "$HOME". The 5 is the length of "$HOME": with the home /tmp/t/home,
    // "$HOME/b" becomes "/tmp/t/home/b".
    for (std::size_t at; (at = text.find("$HOME")) != std::string::npos;) text.replace(at, 5, home);
    return text;
}

// Builds the home of `homeCase` in `temp` and gives the environment of a process started there.
sys::HostEnvironment makeHome(const HomeCase& homeCase, const TempFolder& temp) {
    const fs::path home = temp.path() / "home";
    // Needed for the case without prefixes or files, where nothing else would create the home.
    fs::create_directories(home);
    for (const auto& prefix : homeCase.prefixes) {
        const fs::path folder = home / prefix.folder;
        fs::create_directories(folder);
        if (prefix.hasDosDevices) fs::create_directories(folder / "dosdevices");
        // A prefix without the game's key still gets a user.reg with another key in it, so the
        // cases turn on the key and not on a missing file. The four backslashes in the source are
        // two in the file, which is how a hive writes one.
        std::string keys = "[Software\\\\Wine] 0\n";
        if (prefix.holdsGameKey) keys = "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 0\n";
        // A value belongs to the key line above it, so this has to be appended after the key is
        // chosen. InstallPath therefore lands in the game's key only when holdsGameKey is set too.
        if (!prefix.installPath.empty()) keys += "\"InstallPath\"=\"" + prefix.installPath + "\"\n";
        writeFile(folder / "user.reg", wineUserHive(keys));
    }
    // Written after the prefixes, with the real home filled in, because the launchers' files name
    // prefixes by absolute path and the home's path is known only at run time.
    for (const auto& [file, text] : homeCase.files) writeFile(home / file, withHome(text, home));

    // Filled in by hand, not from the variables of the process running the tests. xdgConfigHome
    // keeps its default, so the launchers' configurations are expected under .config in the home.
    sys::HostEnvironment environment;
    environment.home = home.string();
    if (homeCase.winePrefix) environment.winePrefix = (home / *homeCase.winePrefix).string();
    environment.workingFolder = home.string();
    return environment;
}

std::string relativeToHome(const std::string& found, const sys::HostEnvironment& environment) {
    // Empty means that no prefix was found; it is passed on as it is, to match the "" in the
    // tables.
    if (found.empty()) return found;
    // EXPECT_ and not ASSERT_, since gtest's fatal assertions need a function returning void. The
    // slash in the comparison keeps a sibling such as /tmp/t/home2 from passing as part of
    // /tmp/t/home.
    EXPECT_TRUE(found.starts_with(environment.home + "/")) << found;
    // The 1 skips the slash after the home: /tmp/t/home/Games/b gives Games/b.
    return found.substr(environment.home.size() + 1);
}

std::string prefixFoundIn(const HomeCase& homeCase) {
    // A new folder for each call, so no case sees the prefixes or files of another.
    TempFolder temp;
    const sys::HostEnvironment environment = makeHome(homeCase, temp);
    return relativeToHome(sys::findWinePrefix(environment).folder, environment);
}

// A fuller configuration than the search needs: `prefix` stands after another key of `game`, and
// top-level keys and a second block follow it. A case using it has to create Lutris/warcraft-iii,
// the prefix it names.
constexpr const char* lutrisGame = R"(game:
  exe: $HOME/Lutris/warcraft-iii/drive_c/Warcraft III/Warcraft III.exe
  prefix: $HOME/Lutris/warcraft-iii
game_slug: warcraft-iii
name: Warcraft III
runner: wine
wine:
  version: lutris-7.2
)";

// The cases named "two hold it" fix the search order pair by pair: both places hold the game's
// key, and the expected one is the place searched first. Several list the later place first in
// `prefixes`, so the order of creation does not explain the result. A new place to search needs a
// case against its neighbour on each side. Folders within one place go in sorted order, but
// Steam's libraries keep the order of their file, which is why b is expected before a there.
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
    {"two hold it: today's Steam before Lutris's Flatpak",
     {{".var/app/net.lutris.Lutris/data/lutris/wc3", true},
      {".local/share/Steam/steamapps/compatdata/10/pfx", true}},
     {{".var/app/net.lutris.Lutris/data/lutris/games/wc3.yml",
       "game:\n  prefix: $HOME/.var/app/net.lutris.Lutris/data/lutris/wc3\n"}},
     std::nullopt,
     ".local/share/Steam/steamapps/compatdata/10/pfx"},
    {"two hold it: Lutris's Flatpak before Steam's libraries",
     {{"SD/steamapps/compatdata/10/pfx", true}, {"Lutris/wc3", true}},
     {{".var/app/net.lutris.Lutris/config/lutris/games/wc3.yml", "game:\n  prefix: ~/Lutris/wc3\n"},
      {".steam/steam/steamapps/libraryfolders.vdf",
       "\"libraryfolders\" { \"1\" { \"path\" \"$HOME/SD\" } }"}},
     std::nullopt,
     "Lutris/wc3"},
    {"two hold it: Steam's libraries in the file's order, not sorted",
     {{"b/steamapps/compatdata/10/pfx", true}, {"a/steamapps/compatdata/10/pfx", true}},
     {{".steam/steam/steamapps/libraryfolders.vdf",
       "\"libraryfolders\" { \"1\" { \"path\" \"$HOME/b\" } \"2\" { \"path\" \"$HOME/a\" } }"}},
     std::nullopt,
     "b/steamapps/compatdata/10/pfx"},
    {"two hold it: native Steam's libraries before the Flatpak's own",
     {{".var/app/com.valvesoftware.Steam/data/Steam/steamapps/compatdata/10/pfx", true},
      {"SD/steamapps/compatdata/10/pfx", true}},
     {{".local/share/Steam/steamapps/libraryfolders.vdf",
       "\"libraryfolders\" { \"1\" { \"path\" \"$HOME/SD\" } }"}},
     std::nullopt,
     "SD/steamapps/compatdata/10/pfx"},
    {"two hold it: Steam's libraries before Heroic",
     {{"Games/Heroic/Prefixes/wc3", true},
      {".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/10/pfx", true}},
     {},
     std::nullopt,
     ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/10/pfx"},
    {"two hold it: Heroic's configurations before its Prefixes folder",
     {{"Games/Heroic/Prefixes/default/a", true}, {"Heroic/wc3", true}},
     {{".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/wc3.json",
       R"({"wc3": {"winePrefix": "$HOME/Heroic/wc3"}, "version": "v0"})"}},
     std::nullopt,
     "Heroic/wc3"},
    {"two hold it: Heroic's Prefixes/*/* before Prefixes/*",
     {{"Games/Heroic/Prefixes/a", true}, {"Games/Heroic/Prefixes/default/wc3", true}},
     {},
     std::nullopt,
     "Games/Heroic/Prefixes/default/wc3"},
    {"a Steam install's file naming itself does not move it",
     {{".steam/steam/steamapps/compatdata/10/pfx", true}, {"Games/wc3", true}},
     {{".steam/steam/steamapps/libraryfolders.vdf",
       "\"libraryfolders\" { \"0\" { \"path\" \"$HOME/.steam/steam\" } }"}},
     std::nullopt,
     "Games/wc3"},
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
    // All four have dosdevices and so count as prefixes; they differ only in what stands at
    // user.reg.
    for (const char* prefix : {".wine", "Games/a", "Games/b", "Games/c"})
        fs::create_directories(home / prefix / "dosdevices");
    // Opening a FIFO to read normally blocks until something opens it to write. Nothing here does,
    // so a search that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((home / ".wine" / "user.reg").c_str(), 0644), 0);
    // Reading /dev/zero never reaches an end. The link also checks that the kind of file is judged
    // by the link's target.
    fs::create_symlink("/dev/zero", home / "Games" / "a" / "user.reg");
    ASSERT_EQ(::mkfifo((home / "Games" / "b" / "user.reg").c_str(), 0644), 0);
    // The only readable key lies in the last of the sorted folders of ~/Games, so finding it shows
    // that .wine, a and b were passed over.
    writeFile(home / "Games" / "c" / "user.reg",
              wineUserHive("[Software\\\\Blizzard Entertainment\\\\Warcraft III] 0\n"));
    // The Lutris file matters most here: Lutris configurations are searched before ~/Games, so it
    // is met before the prefix that holds the key.
    for (const char* launcherFile :
         {".config/lutris/games/wc3.yml", ".steam/steam/steamapps/libraryfolders.vdf",
          ".config/heroic/GamesConfig/wc3.json"}) {
        fs::create_directories((home / launcherFile).parent_path());
        // Fatal, because without the FIFO the test could still pass while checking nothing.
        ASSERT_EQ(::mkfifo((home / launcherFile).c_str(), 0644), 0);
    }

    sys::HostEnvironment environment;
    environment.home = home.string();
    EXPECT_EQ(sys::findWinePrefix(environment).folder, (home / "Games" / "c").string());
}

// Runs the whole table. When no prefix holds the key, ~/.wine is the fallback if it has
// dosdevices; other prefixes without the key are never the answer, so a home with only Games/wc3
// of that kind gives none. WINEPREFIX overrides both the key and the order.
TEST(WinePrefix, SearchesThePlacesInOrder) {
    for (const auto& homeCase : homeCases) {
        SCOPED_TRACE(homeCase.description);
        EXPECT_EQ(prefixFoundIn(homeCase), homeCase.expected);
    }
}

// Each configuration names the prefix Lutris/wc3, which alone holds the key, in its own way.
TEST(WinePrefix, ReadsThePrefixOfALutrisGameConfiguration) {
    // The bool tells whether the configuration leads to Lutris/wc3. Only a plain text value
    // directly under `game` counts: the same key at the top level, under `system` or one level
    // deeper in `options` does not. The escape \x77 is the letter w, so that path still ends in
    // wc3. In the single-quoted value folded over a blank line, YAML keeps a line break inside the
    // path, which then names no existing folder.
    const std::pair<const char*, bool> configurations[] = {
        {"game:\n  prefix: $HOME/Lutris/wc3\n", true},
        {"game:\n  wine_prefix: $HOME/Lutris/wc3\n", true},
        {"name: x\ngame:\n  exe: a.exe\n  prefix: '$HOME/Lutris/wc3'  \n", true},
        {"game:\n    prefix: \"$HOME/Lutris/wc3\"\n", true},
        {"game:\r\n  prefix: $HOME/Lutris/wc3 # comment\r\n", true},
        {"game:\n  prefix: ~/Lutris/wc3\n", true},
        // As PyYAML writes a value: folded over lines when long, escaped when it must be.
        {"game:\n  prefix: $HOME/Lutris/wc3\n    \nname: x\n", true},
        {"game:\n  prefix: \"$HOME/Lutris/\\x77c3\"\n", true},
        {"game:\n  prefix: '$HOME/Lutris/\n\n    wc3'\n", false},
        {"game: {exe: a.exe, prefix: $HOME/Lutris/wc3}\n", true},
        {"game:\n  prefix: &p $HOME/Lutris/wc3\n", true},
        {"game:\n  prefix: [$HOME/Lutris/wc3]\n", false},
        {"game:\n  prefix: \"$HOME/Lutris/wc3\n", false},
        {"system:\n  prefix: $HOME/Lutris/wc3\n", false},
        {"game:\n  working_dir: $HOME/Lutris/wc3\n", false},
        {"game:\n  options:\n    prefix: $HOME/Lutris/wc3\n", false},
        {"prefix: $HOME/Lutris/wc3\n", false},
    };
    for (const auto& [configuration, found] : configurations) {
        SCOPED_TRACE(configuration);
        // The description and the expected prefix stay empty because prefixFoundIn does not read
        // them; the trace above and the comparison below take their place.
        const HomeCase homeCase{"",
                                {{".wine"}, {"Lutris/wc3", true}},
                                {{".config/lutris/games/wc3.yml", configuration}},
                                std::nullopt,
                                ""};
        // .wine lacks the key but is the fallback, so a configuration that is not understood shows
        // up as .wine.
        EXPECT_EQ(prefixFoundIn(homeCase), found ? "Lutris/wc3" : ".wine");
    }
}

// A home for each launcher's layout, with the game's key only in that launcher's prefix: the
// host found there reads the game's install folder from that prefix's registry.
TEST(WinePrefix, EachLauncherLayoutGivesTheGameOfItsPrefix) {
    // The first library, $HOME/Steam, is never created, so the prefix is reached only if the
    // second block is read as well.
    const std::string vdfOfSdCard =
        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"$HOME/Steam\"\n\t}\n"
        "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"$HOME/run/media/deck/SD\"\n\t\t\"apps\"\n\t\t{\n"
        "\t\t\t\"2000\"\t\t\"100\"\n\t\t}\n\t}\n}\n";
    // Shaped like a mount point, but relative, so that it lies inside the fake home where the test
    // may write.
    const char* sdCardPrefix = "run/media/deck/SD/steamapps/compatdata/2000/pfx";
    // The top-level "version" holds text and not an object, so a reader going through the members
    // has to cope with one that is no game.
    const char* heroicGame = R"({"Warcraft3": {"winePrefix": "$HOME/Heroic/Warcraft III",
        "wineVersion": {"bin": "/usr/bin/wine", "name": "Wine"}}, "version": "v0"})";
    struct Layout {
        const char* launcher;
        const char* prefix;
        std::vector<std::pair<std::string, std::string>> files;
    };
    // Entries without files are found by their folders alone. The Proton entry uses the same
    // heroicGame as the ones before it: the file names Heroic/Warcraft III, but the prefix lies in
    // its pfx subfolder, so both places have to be tried.
    const Layout layouts[] = {
        {"Lutris, game files in its data folder",
         "Lutris/Warcraft",
         {{".local/share/lutris/games/warcraft.yml", "game:\n  prefix: $HOME/Lutris/Warcraft\n"}}},
        {"Lutris's Flatpak, game files in its config folder",
         "Games/lutris/warcraft",
         {{".var/app/net.lutris.Lutris/config/lutris/games/warcraft.yml",
           "game:\n  prefix: ~/Games/lutris/warcraft\n"}}},
        {"Lutris's Flatpak, game files in its data folder",
         "Games/lutris/warcraft",
         {{".var/app/net.lutris.Lutris/data/lutris/games/warcraft.yml",
           "game:\n  wine_prefix: $HOME/Games/lutris/warcraft\n"}}},
        {"Steam, a library on an SD card",
         sdCardPrefix,
         {{".steam/steam/steamapps/libraryfolders.vdf", vdfOfSdCard}}},
        {"Steam in ~/.local/share, a library on an SD card",
         sdCardPrefix,
         {{".local/share/Steam/steamapps/libraryfolders.vdf", vdfOfSdCard}}},
        {"Steam's Flatpak, its own library",
         ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/2000/pfx",
         {}},
        {"Steam's Flatpak, a library on an SD card",
         sdCardPrefix,
         {{".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf",
           vdfOfSdCard}}},
        {"Steam's Flatpak in its data folder, a library on an SD card",
         sdCardPrefix,
         {{".var/app/com.valvesoftware.Steam/data/Steam/steamapps/libraryfolders.vdf",
           vdfOfSdCard}}},
        {"Heroic, a game's prefix", "Heroic/Warcraft III",
         {{".config/heroic/GamesConfig/Warcraft3.json", heroicGame}}},
        {"Heroic's Flatpak, a game's prefix", "Heroic/Warcraft III",
         {{".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/Warcraft3.json",
           heroicGame}}},
        {"Heroic, a game run with Proton", "Heroic/Warcraft III/pfx",
         {{".config/heroic/GamesConfig/Warcraft3.json", heroicGame}}},
        {"Heroic's prefixes, by runner", "Games/Heroic/Prefixes/default/Warcraft III", {}},
        {"Heroic's prefixes", "Games/Heroic/Prefixes/Warcraft III", {}},
    };
    for (const auto& [launcher, prefix, files] : layouts) {
        SCOPED_TRACE(launcher);
        TempFolder temp;
        // .wine and Games/Heroic are prefixes without the key. The first would be the answer if
        // the launcher's layout were not understood; the second makes the parent of Heroic's
        // Prefixes folder look like an ordinary prefix in ~/Games, which must not hide what lies
        // below it.
        const HomeCase homeCase{
            "",
            {{".wine"}, {"Games/Heroic"}, {prefix, true, true, "C:\\\\Games\\\\Warcraft III"}},
            files,
            std::nullopt,
            prefix};
        const sys::HostEnvironment environment = makeHome(homeCase, temp);
        const sys::Host host = sys::discoverHost(environment);
        EXPECT_EQ(relativeToHome(host.winePrefix, environment), prefix);
        // TRegIniFile is given no host, so this has to come before the read below, in every round,
        // to point the registry at the prefix just found.
        sys::useHost(host, environment.workingFolder);
        // The default "none" tells a missing value from one that was read. The doubled backslashes
        // in user.reg come back as single ones.
        EXPECT_EQ(TRegIniFile("Software\\Blizzard Entertainment\\Warcraft III")
                      .ReadString("", "InstallPath", "none"),
                  "C:\\Games\\Warcraft III");
    }
}

// A launcher's file too big to be a configuration is not read.
TEST(WinePrefix, LauncherFilesOverOneMebibyteAreNotRead) {
    // The limit is inclusive: 1048576 bytes are still read, 1048577 are not.
    for (const std::size_t size : {std::size_t(1) << 20, (std::size_t(1) << 20) + 1}) {
        SCOPED_TRACE(size);
        // Written with ~ and not $HOME, because makeHome would replace $HOME with a path of
        // another length and change the size of the file.
        std::string configuration = "game:\n  prefix: ~/Lutris/wc3\n";
        // The 3 stands for "# " and the closing line break. The first two lines take 29
        // characters, so 1048544 of filler bring the file to exactly 1048576. As the filler is a
        // YAML comment, the size is all that can make the result differ.
        configuration += "# " + std::string(size - configuration.size() - 3, 'x') + "\n";
        const HomeCase homeCase{"",
                                {{".wine"}, {"Lutris/wc3", true}},
                                {{".config/lutris/games/wc3.yml", configuration}},
                                std::nullopt,
                                ""};
        EXPECT_EQ(prefixFoundIn(homeCase), size == (1u << 20) ? "Lutris/wc3" : ".wine");
    }
}

TEST(WinePrefix, ReadsLutrisConfigurationsOfXdgConfigHome) {
    TempFolder temp;
    const fs::path home = temp.path() / "home";
    // wc3 lies directly in the home, which is not one of the places searched, so only the
    // configuration can lead to it.
    fs::create_directories(home / "wc3" / "dosdevices");
    writeFile(home / "wc3" / "user.reg",
              wineUserHive("[Software\\\\Blizzard Entertainment\\\\Warcraft III] 0\n"));
    // The folder stands beside the home and not in it, so the file is out of reach unless
    // xdgConfigHome is used. The path is written out in full because this text does not pass
    // through withHome.
    writeFile(temp.path() / "config" / "lutris" / "games" / "wc3.yml",
              "game:\n  prefix: " + (home / "wc3").string() + "\n");

    sys::HostEnvironment environment;
    environment.home = home.string();
    environment.xdgConfigHome = (temp.path() / "config").string();
    EXPECT_EQ(sys::findWinePrefix(environment).folder, (home / "wc3").string());
}

}  // namespace
