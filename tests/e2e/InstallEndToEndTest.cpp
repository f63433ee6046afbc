// The program as a distribution gets it: `cmake --install` into a fresh prefix, the files a
// desktop reads checked by the desktop's own validators, and the Debian package built by cpack.
#include <gtest/gtest.h>

#include <memory>

#include "tests/e2e/Desktop.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const std::string appId = "example.quillfen.Quillfen";
const std::string version = QUILLFEN_VERSION;

// What a desktop needs beside the binary, relative to the installation prefix.
std::vector<std::string> installedFiles() {
    std::vector<std::string> files{
        "bin/quillfen",
        "share/applications/" + appId + ".desktop",
        "share/mime/packages/" + appId + ".xml",
        "share/metainfo/" + appId + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + appId + ".svg",
        "share/man/man1/quillfen.1.gz",
        "share/doc/quillfen/copyright",
        "share/doc/quillfen/changelog.gz",
    };
    for (const char* size :
         {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        files.push_back("share/icons/hicolor/" + std::string(size) + "/apps/" + appId + ".png");
    return files;
}

std::map<std::string, std::string> toolEnvironment() { return {{"PATH", getenv("PATH")}}; }

CommandResult run(const std::vector<std::string>& argv) {
    return runCommand(argv, toolEnvironment());
}

// One installation for the whole suite: installing is what is tested, not each file's way in.
class InstallEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        staging_ = std::make_unique<testing_support::TempFolder>();
        // The result is kept rather than asserted here, so that SetUp can fail each test with a
        // message. staging_ has to be set before this line because prefix() dereferences it.
        installed_ = run({"cmake", "--install", QUILLFEN_BUILD_DIR, "--prefix", prefix().string()})
                         .exitCode == 0;
    }
    static void TearDownTestSuite() { staging_.reset(); }

    // A fatal failure here makes GoogleTest skip the test body, so no test of the suite goes on to
    // read a failed installation.
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

    static fs::path prefix() { return staging_->path() / "usr"; }
    static fs::path desktopEntry() {
        return prefix() / "share/applications" / (appId + ".desktop");
    }

private:
    static inline std::unique_ptr<testing_support::TempFolder> staging_;
    static inline bool installed_ = false;
};

TEST_F(InstallEndToEnd, PutsTheBinaryAndEveryFileADesktopReads) {
    // A non-fatal check lets one run name every missing file.
    for (const std::string& file : installedFiles())
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file << " is not installed";
}

// Without hints as well: one that names two main categories puts the entry in two menus.
TEST_F(InstallEndToEnd, TheDesktopEntryPassesDesktopFileValidate) {
    const CommandResult result = run({"desktop-file-validate", desktopEntry().string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

TEST_F(InstallEndToEnd, TheDesktopEntryStartsTheInstalledBinaryWithTheInstalledIcon) {
    const std::string entry = testing_support::readFile(desktopEntry());
    EXPECT_NE(entry.find("\nExec=quillfen %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-warcraft3-replay;"
                         "application/x-wine-extension-w3g;\n"),
              std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + appId + "\n"), std::string::npos);
    EXPECT_NE(entry.find("\nCategories=Utility;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nComment[ru]="), std::string::npos);
}

// The desktop's MIME database built from the installed tree alone (the system's for the types
// it builds on): a replay is known by its name, and renamed by its header; other files are not.
TEST_F(InstallEndToEnd, TheMimeTypeNamesReplaysByTheirNameAndTheirHeader) {
    const fs::path mime = prefix() / "share/mime";
    ASSERT_EQ(run({"update-mime-database", mime.string()}).exitCode, 0);
    const testing_support::TempFolder files;
    const std::string header("Warcraft III recorded game\x1a\0\x44\0\0\0\x01\0\0\0", 36);
    const struct {
        const char* name;
        std::string content;
        const char* type;
    } cases[] = {
        {"LastReplay.w3g", header, "application/x-warcraft3-replay"},
        {"renamed.dat", header, "application/x-warcraft3-replay"},
        {"notes.txt", "not a replay\n", "text/plain"},
        {"Warcraft III recorded game.txt", "Warcraft III recorded game\n", "text/plain"},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        testing_support::writeFile(files.path() / file.name, file.content);
        const CommandResult result = runCommand(
            {"gio", "info", "-a", "standard::content-type", (files.path() / file.name).string()},
            {{"PATH", getenv("PATH")},
             {"XDG_DATA_HOME", files.path().string()},
             {"XDG_DATA_DIRS", (prefix() / "share").string() + ":/usr/share"}});
        EXPECT_NE(result.output.find("standard::content-type: " + std::string(file.type) + "\n"),
                  std::string::npos)
            << result.output;
    }
}

TEST_F(InstallEndToEnd, TheMetainfoPassesAppstreamValidation) {
    const fs::path metainfo = prefix() / "share/metainfo" / (appId + ".metainfo.xml");
    // --no-net keeps the validator from checking links over the network, so the result does not
    // hang on a connection.
    const CommandResult result = run({"appstreamcli", "validate", "--no-net", metainfo.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(InstallEndToEnd, TheManPageRendersItsOptions) {
    const fs::path page = prefix() / "share/man/man1/quillfen.1.gz";
    const CommandResult result = run({"man", "--warnings", "-l", "-P", "cat", page.string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("--version"), std::string::npos) << result.output;
}

// A package a distribution would take: it holds what a desktop reads, its dependencies come
// from the binary, and lintian finds no error and nothing to warn of.
TEST(PackageEndToEnd, TheDebianPackageHoldsTheDesktopFilesAndPassesLintian) {
    const testing_support::TempFolder output;
    const CommandResult built =
        run({"cpack", "-G", "DEB", "--config", QUILLFEN_BUILD_DIR "/CPackConfig.cmake", "-B",
             output.path().string()});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    const fs::path package = output.path() / ("quillfen_" + version + "_amd64.deb");
    ASSERT_TRUE(fs::exists(package)) << built.output;

    const std::string contents = run({"dpkg-deb", "--contents", package.string()}).output;
    for (const std::string& file : installedFiles())
        EXPECT_NE(contents.find("./usr/" + file + "\n"), std::string::npos) << file;
    const std::string depends = run({"dpkg-deb", "--field", package.string(), "Depends"}).output;
    EXPECT_NE(depends.find("libqt6widgets6"), std::string::npos)
        << "dependencies come from the binary: " << depends;
    const std::string recommends =
        run({"dpkg-deb", "--field", package.string(), "Recommends"}).output;
    EXPECT_NE(recommends.find("qt6-wayland"), std::string::npos)
        << "a Wayland desktop runs it natively: " << recommends;

    const CommandResult lintian = run({"lintian", "--fail-on", "error,warning", package.string()});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
}

}  // namespace
