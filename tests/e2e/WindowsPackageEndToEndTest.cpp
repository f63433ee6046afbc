// The Windows downloads as a player gets them: the installer and the zip that cpack makes of
// the Windows build. The installer runs under Wine in a fresh private prefix in which the game
// already owns .w3g, as a player's machine would have it.
#include <gtest/gtest.h>

#include "tests/e2e/DesktopSession.h"
#include "tests/e2e/WineEnvironment.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using namespace e2e;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const std::string version = QUILLFEN_VERSION;
const fs::path prefix = QUILLFEN_PACKAGE_PREFIX;

const std::string uninstallKey = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillfen)";
const std::string replayExtension = R"(HKLM\Software\Classes\.w3g)";
const std::string programId = "Quillfen.Replay";
const std::string gameProgramId = "Warcraft3.Replay";

std::map<std::string, std::string> toolEnvironment() { return {{"PATH", getenv("PATH")}}; }

// Makes one of the Windows build's packages into `folder` and returns its path.
fs::path makePackage(const std::string& generator, const std::string& fileName,
                     const fs::path& folder) {
    const CommandResult built =
        runCommand({"cpack", "-G", generator, "--config",
                    QUILLFEN_WINDOWS_BUILD_DIR "/CPackConfig.cmake", "-B", folder.string()},
                   toolEnvironment());
    if (built.exitCode != 0) throw std::runtime_error("cpack failed: " + built.output);
    return folder / fileName;
}

bool endsEveryLineWithCrLf(const std::string& text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r') return false;
    return !text.empty();
}

// Section names of an executable, as objdump lists them.
std::string sectionsOf(const fs::path& executable) {
    return runCommand({"i686-w64-mingw32-objdump", "-h", executable.string()}, toolEnvironment())
        .output;
}

class WindowsPackageEndToEnd : public DesktopSession {
protected:
    // The prefix as Wine makes it, then the game's association of .w3g and a settings file
    // the player has from earlier runs.
    void SetUp() override {
        fs::remove_all(prefix);
        wine({"wineboot", "-i"});
        wine({"wine", "reg", "add", replayExtension, "/ve", "/d", gameProgramId, "/f"});
        wine({"wine", "reg", "add", R"(HKLM\Software\Classes\)" + gameProgramId + R"(\shell\open\command)",
              "/ve", "/d", R"("C:\Games\Warcraft III\Warcraft III.exe" -loadfile "%1")", "/f"});
        writeFile(settingsFile(), "[Form1]\r\nEdit1Text=C:\\Replays\r\n");
    }

    ~WindowsPackageEndToEnd() override { runCommand({"wineserver", "-k"}, environment()); }

    std::map<std::string, std::string> environment() {
        auto env = winePrefixEnvironment(prefix);
        env["DISPLAY"] = desktop().display();
        return env;
    }

    CommandResult wine(const std::vector<std::string>& argv) {
        const CommandResult result = runCommand(argv, environment());
        if (result.exitCode != 0) throw std::runtime_error(argv[1] + " failed in the prefix");
        return result;
    }

    // What `reg query` prints of a key and everything below it; empty when it is missing.
    std::string registryTree(const std::string& key) {
        const CommandResult result = runCommand({"wine", "reg", "query", key, "/s"}, environment());
        return result.exitCode == 0 ? result.output : std::string();
    }

    // A value's data as `reg query` prints it (the key's default value when `name` is empty), or
    // empty when the value or its key is missing.
    std::string registryValue(const std::string& key, const std::string& name) {
        std::vector<std::string> query{"wine", "reg", "query", key, "/ve"};
        if (!name.empty()) query.back() = "/v", query.push_back(name);
        const CommandResult result = runCommand(query, environment());
        if (result.exitCode != 0) return {};
        const std::string& text = result.output;
        const std::size_t type = text.find("    REG_");
        if (type == std::string::npos) return {};
        const std::size_t data = text.find("    ", type + 4);
        const std::size_t end = text.find_first_of("\r\n", data);
        return data == std::string::npos ? std::string() : text.substr(data + 4, end - data - 4);
    }

    static fs::path settingsFile() { return prefix / "drive_c/windows/quillfen.ini"; }
    static fs::path installFolder() { return prefix / "drive_c/Program Files/Quillfen"; }
    static fs::path shortcut() {
        return prefix / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillfen.lnk";
    }
};

TEST_F(WindowsPackageEndToEnd, InstallsSilentlyStartsAndUninstallsSilentlyLeavingTheGamesOwn) {
    const testing_support::TempFolder packages;
    const fs::path installer =
        makePackage("NSIS", "quillfen-" + version + "-win32-setup.exe", packages.path());
    const std::string gameAssociation = registryTree(replayExtension);

    wine({"wine", installer.string(), "/S"});
    const std::string program = R"(C:\Program Files\Quillfen\quillfen.exe)";
    for (const char* file : {"quillfen.exe", "README.txt", "LICENSE.txt", "uninstall.exe"})
        EXPECT_TRUE(fs::is_regular_file(installFolder() / file)) << file;
    EXPECT_EQ(sectionsOf(installFolder() / "quillfen.exe").find(".debug_"), std::string::npos)
        << "the installed program is not stripped";
    EXPECT_TRUE(fs::is_regular_file(shortcut()));

    EXPECT_EQ(registryValue(uninstallKey, "DisplayName"), "Quillfen");
    EXPECT_EQ(registryValue(uninstallKey, "DisplayVersion"), version);
    EXPECT_EQ(registryValue(uninstallKey, "Publisher"), "The Quillfen developers");
    EXPECT_EQ(registryValue(uninstallKey, "DisplayIcon"), program + ",0");
    EXPECT_EQ(registryValue(uninstallKey, "UninstallString"),
              R"("C:\Program Files\Quillfen\uninstall.exe")");
    // In KiB: the program alone is more than one MiB, and less than ten when stripped.
    const std::string size = registryValue(uninstallKey, "EstimatedSize");
    ASSERT_EQ(size.rfind("0x", 0), 0u) << size;
    EXPECT_GT(std::stoul(size, nullptr, 16), 1024u);
    EXPECT_LT(std::stoul(size, nullptr, 16), 10240u);

    EXPECT_EQ(registryValue(replayExtension + R"(\OpenWithProgids)", programId), "");
    EXPECT_TRUE(registryTree(replayExtension + R"(\OpenWithProgids)").find(programId) !=
                std::string::npos);
    EXPECT_EQ(registryValue(R"(HKLM\Software\Classes\)" + programId + R"(\shell\open\command)", ""),
              "\"" + program + "\" \"%1\"");
    EXPECT_EQ(registryValue(replayExtension, ""), gameProgramId)
        << "the game's default program for replays was changed";

    // Started as a player starts it, from the Start menu's shortcut.
    const std::string window = startProgram(
        {"wine", "start", R"(C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quillfen.lnk)"},
        environment(), prefix);
    desktop().close(window);
    ASSERT_TRUE(desktop().waitUntilGone(mainWindowTitle));
    const std::string settings = readFile(settingsFile());

    // The uninstaller runs on from a copy of itself in the temporary folder, so that it can
    // remove its own file, and the command returns at once.
    wine({"wine", (installFolder() / "uninstall.exe").string(), "/S"});
    EXPECT_TRUE(eventually([&] { return !fs::exists(installFolder()); }))
        << "the install folder is still there";
    EXPECT_FALSE(fs::exists(shortcut()));
    EXPECT_EQ(registryTree(uninstallKey), "");
    EXPECT_EQ(registryTree(R"(HKLM\Software\Classes\)" + programId), "");
    EXPECT_EQ(registryTree(replayExtension), gameAssociation);
    ASSERT_TRUE(fs::exists(settingsFile())) << "the uninstaller removed the player's settings";
    EXPECT_EQ(readFile(settingsFile()), settings);
}

TEST(WindowsZipEndToEnd, HoldsTheStrippedProgramItsReadmeAndItsLicence) {
    const testing_support::TempFolder packages;
    const fs::path zip = makePackage("ZIP", "quillfen-" + version + "-win32.zip", packages.path());
    const CommandResult unpacked =
        runCommand({"sh", "-c", "cd '" + packages.path().string() + "' && cmake -E tar xf '" +
                                    zip.string() + "'"},
                   toolEnvironment());
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
    const fs::path folder = packages.path() / ("quillfen-" + version + "-win32");

    const fs::path program = folder / "quillfen.exe";
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_EQ(sectionsOf(program).find(".debug_"), std::string::npos)
        << "the program in the zip is not stripped";
    EXPECT_LT(fs::file_size(program), fs::file_size(QUILLFEN_WINDOWS_EXE) / 2);

    const std::string licence = readFile(folder / "LICENSE.txt");
    EXPECT_EQ(licence.rfind("MIT License\r\n\r\nCopyright (c) 2027 The Quillfen developers\r\n", 0),
              0u)
        << licence;
    const std::string readme = readFile(folder / "README.txt");
    EXPECT_EQ(readme.rfind("Quillfen " + version + "\r\n", 0), 0u) << readme;
    for (const std::string* text : {&licence, &readme})
        EXPECT_TRUE(endsEveryLineWithCrLf(*text)) << "Notepad before Windows 10 wants CR LF";
}

}  // namespace
