/*
 * Checks how the drives of a Wine prefix are discovered, named and shown. Most tests build a fake
 * prefix of links and small files, pass its environment to discoverHost() and inspect the returned
 * drives, so nothing needs installing. The kind of a drive comes from system.reg, its label from a
 * file in its root, and its network path from the mount table, which the network path tests supply
 * as text. The display text then combines these. Results are addressed by position, so tests first
 * assert the string of letters.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Drives.h"
#include "platform/system/Host.h"
#include "platform/system/posix/MountInfo.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TestNames.h"

namespace fs = std::filesystem;
using testing_support::FakeHost;
using testing_support::TempFolder;
using testing_support::writeFile;

namespace {

// Joins the letters in the order given, so that one comparison such as "cdz" checks which drives
// exist, how many there are and how they are sorted.
std::string lettersOf(const std::vector<sys::Drive>& drives) {
    std::string letters;
    for (const sys::Drive& drive : drives) letters += drive.letter;
    return letters;
}

// Takes the link's name as it is, unlike linkDrive(), which takes a letter. This allows names that
// are not one letter and a colon.
void addDeviceLink(const FakeHost& host, const std::string& name, const fs::path& target) {
    fs::create_symlink(target, host.prefix() / "dosdevices" / name);
}

TEST(DriveMapTest, EachLetterLinkToAFolderIsADrive) {
    FakeHost host;
    fs::create_directories(host.root() / "disc");
    host.linkDrive('d', host.root() / "disc");
    const sys::Host discovered = sys::discoverHost(host.environment());
    ASSERT_EQ(lettersOf(discovered.drives), "cdz");
    // The expected roots are canonical paths, so a drive's root has to be the folder behind the
    // link, with symbolic links resolved.
    EXPECT_EQ(discovered.drives[0].hostRoot, fs::canonical(host.driveC()).string());
    EXPECT_EQ(discovered.drives[1].hostRoot, fs::canonical(host.root() / "disc").string());
    EXPECT_EQ(discovered.drives[2].hostRoot, fs::canonical(host.root()).string());
    for (const sys::Drive& drive : discovered.drives) {
        EXPECT_EQ(drive.kind, sys::DriveKind::Fixed);
        EXPECT_EQ(drive.volumeLabel, "");
    }
}

TEST(DriveMapTest, SkipsDevicesAndLinksThatLeadNowhere) {
    FakeHost host;
    const fs::path folder = host.root() / "folder";
    fs::create_directories(folder);
    writeFile(host.root() / "file", "");
    host.linkDrive('d', host.root() / "missing");  // a CD-ROM drive's link with no disc mounted
    host.linkDrive('e', host.root() / "file");
    addDeviceLink(host, "c::", folder);  // Wine's links to the devices behind the drives
    addDeviceLink(host, "com1", folder);
    // "f" lacks the colon and "gg:" has a letter too many. Both lead to a real folder, so only the
    // name can rule them out.
    addDeviceLink(host, "f", folder);
    addDeviceLink(host, "gg:", folder);
    EXPECT_EQ(lettersOf(sys::discoverHost(host.environment()).drives), "cz");
}

TEST(DriveMapTest, KindsComeFromTheDrivesKeyOfSystemReg) {
    FakeHost host;
    for (const char letter : {'a', 'd', 'e', 'n', 'r'}) {
        fs::create_directories(host.root() / std::string(1, letter));
        host.linkDrive(letter, host.root() / std::string(1, letter));
    }
    // Each entry tries one rule. The e: entries stand in keys beside the Drives key and must not
    // count, so e stays Fixed. "D:" and "CDROM" are in capitals and end in CR LF, n: has spaces
    // around its equals sign, and z: has an unknown kind, which falls back to Fixed.
    writeFile(host.prefix() / "system.reg",
              "WINE REGISTRY Version 2\n"
              ";; All keys relative to \\\\Machine\n"
              "\n"
              "[Software\\\\Wine\\\\Before] 1700000000\n"
              "\"e:\"=\"cdrom\"\n"
              "\n"
              "[Software\\\\Wine\\\\Drives] 1700000000\n"
              "#time=1da0a2b3c4d5e6f\n"
              "\"a:\"=\"floppy\"\n"
              "\"c:\"=\"hd\"\n"
              "\"D:\"=\"CDROM\"\r\n"
              "\"n:\" = \"network\"\n"
              "\"r:\"=\"ramdisk\"\n"
              "\"z:\"=\"something new\"\n"
              "\n"
              "[Software\\\\Wine\\\\After] 1700000000\n"
              "\"e:\"=\"network\"\n");
    const sys::Host discovered = sys::discoverHost(host.environment());
    ASSERT_EQ(lettersOf(discovered.drives), "acdenrz");
    // In the order of the letters above: a, c, d, e, n, r, z.
    const std::vector<sys::DriveKind> kinds = {sys::DriveKind::Removable, sys::DriveKind::Fixed,
                                               sys::DriveKind::CdRom,     sys::DriveKind::Fixed,
                                               sys::DriveKind::Remote,    sys::DriveKind::RamDisk,
                                               sys::DriveKind::Fixed};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(discovered.drives[i].kind, kinds[i]) << discovered.drives[i].letter;
}

TEST(DriveMapTest, NetworkDriveOnALocalFolderShowsLikeAFixedOne) {
    FakeHost host;
    fs::create_directories(host.root() / "share");
    host.linkDrive('n', host.root() / "share");
    writeFile(host.prefix() / "system.reg",
              "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Drives] 1700000000\n"
              "\"n:\"=\"network\"\n");
    const sys::Host discovered = sys::discoverHost(host.environment());
    ASSERT_EQ(lettersOf(discovered.drives), "cnz");
    // The registry makes the drive Remote, but its folder lies on no network mount. The path is
    // therefore empty, and the text falls back to the bracketed label.
    EXPECT_EQ(discovered.drives[1].kind, sys::DriveKind::Remote);
    EXPECT_EQ(discovered.drives[1].networkPath, "");
    EXPECT_EQ(sys::driveDisplayText(discovered.drives[1]), "n: []");
}

TEST(DriveMapTest, LabelIsTheFirstLineOfTheRootsLabelFile) {
    FakeHost host;
    // The space and the CR before the first line break have to go as well, leaving "System".
    writeFile(host.driveC() / ".windows-label", "System \r\nsecond line\n");
    const sys::Host discovered = sys::discoverHost(host.environment());
    ASSERT_EQ(lettersOf(discovered.drives), "cz");
    EXPECT_EQ(discovered.drives[0].volumeLabel, "System");
    EXPECT_EQ(discovered.drives[1].volumeLabel, "");
}

TEST(DriveMapTest, LabelAndKindFilesThatAreNoOrdinaryFilesReadAsNone) {
    FakeHost host;
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends.
    // Discovery that read either like an ordinary file would hang here instead of failing.
    ASSERT_EQ(::mkfifo((host.driveC() / ".windows-label").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", host.prefix() / "system.reg");
    const sys::Host discovered = sys::discoverHost(host.environment());
    ASSERT_EQ(lettersOf(discovered.drives), "cz");
    EXPECT_EQ(discovered.drives[0].volumeLabel, "");
    EXPECT_EQ(discovered.drives[0].kind, sys::DriveKind::Fixed);
}

TEST(DriveMapTest, WithoutAPrefixTheRootIsDriveZ) {
    TempFolder home;
    // No prefix is named and the home folder is new and empty, so there is none to find. The one
    // drive is then z on the real root, and the settings folder is the configured one.
    sys::HostEnvironment environment;
    environment.home = home.path().string();
    environment.xdgConfigHome = (home.path() / "config").string();
    const sys::Host discovered = sys::discoverHost(environment);
    EXPECT_EQ(discovered.winePrefix, "");
    ASSERT_EQ(lettersOf(discovered.drives), "z");
    EXPECT_EQ(discovered.drives[0].hostRoot, "/");
    EXPECT_EQ(discovered.drives[0].kind, sys::DriveKind::Fixed);
    EXPECT_EQ(discovered.windowsFolder, environment.xdgConfigHome);
    EXPECT_EQ(discovered.userHive, "");
}

TEST(HostTest, PrefixGivesTheWindowsFolderAndTheUserHive) {
    FakeHost host;
    const sys::Host discovered = sys::discoverHost(host.environment());
    EXPECT_EQ(discovered.winePrefix, host.prefix().string());
    EXPECT_EQ(discovered.windowsFolder, (host.driveC() / "windows").string());
    EXPECT_EQ(discovered.userHive, host.userHive().string());
}

TEST(HostTest, PrefixWithoutWindowsFolderKeepsSettingsInTheConfigFolder) {
    FakeHost host;
    fs::remove_all(host.driveC() / "windows");
    sys::HostEnvironment environment = host.environment();
    EXPECT_EQ(sys::discoverHost(environment).windowsFolder, *environment.xdgConfigHome);
    // Without the variable the folder becomes .config in the home folder.
    environment.xdgConfigHome.reset();
    EXPECT_EQ(sys::discoverHost(environment).windowsFolder, (host.home() / ".config").string());
}

// Sets an environment variable for the life of the object, or unsets it with no value.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer getenv() gives may not outlive
        // the setenv() below. An empty old_ means the variable was unset, which differs from set
        // to an empty text.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(HostTest, EnvironmentOfThisProcess) {
    TempFolder temp;
    // Declared after temp and so destroyed before it: HOME has its old value back by the time the
    // folder is removed.
    const ScopedVariable home("HOME", temp.path().c_str());
    const ScopedVariable prefix("WINEPREFIX", "/opt/prefix");
    const ScopedVariable config("XDG_CONFIG_HOME", "/opt/config");
    const sys::HostEnvironment environment = sys::HostEnvironment::ofThisProcess();
    EXPECT_EQ(environment.home, temp.path().string());
    EXPECT_EQ(environment.winePrefix, "/opt/prefix");
    EXPECT_EQ(environment.xdgConfigHome, "/opt/config");
    EXPECT_EQ(environment.workingFolder, fs::current_path().string());
}

TEST(HostTest, EmptyOrRelativeVariablesAreNotSet) {
    const ScopedVariable prefix("WINEPREFIX", "");
    // A relative path would mean another folder whenever the working folder changed, so it counts
    // as no value.
    const ScopedVariable config("XDG_CONFIG_HOME", "relative/config");
    const sys::HostEnvironment environment = sys::HostEnvironment::ofThisProcess();
    EXPECT_EQ(environment.winePrefix, std::nullopt);
    EXPECT_EQ(environment.xdgConfigHome, std::nullopt);
}

TEST(InstalledDrivesTest, FoundByLetterInEitherCase) {
    FakeHost host;
    host.install();
    ASSERT_EQ(lettersOf(sys::drives()), "cz");
    // These compare addresses: findDrive() has to point into the very container drives() returns,
    // not at a copy.
    EXPECT_EQ(sys::findDrive('C'), &sys::drives()[0]);
    EXPECT_EQ(sys::findDrive('z'), &sys::drives()[1]);
    EXPECT_EQ(sys::findDrive('d'), nullptr);
    // A character that is no letter gives null, like a letter without a drive.
    EXPECT_EQ(sys::findDrive(':'), nullptr);
}

// Mounts as /proc/self/mountinfo lists them, in the order they were made.
const std::string mountInfo =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 21 0:35 / /mnt/smb rw,relatime shared:20 - cifs //server/share rw,vers=3.1.1\n"
    "41 21 0:36 / /mnt/smb3 rw shared:21 master:3 - smb3 //nas/Replays rw\n"
    "42 21 0:37 / /mnt/nfs rw - nfs server:/export rw,vers=3\n"
    "43 21 0:38 / /mnt/nfs4 rw shared:22 - nfs4 files.lan:/srv/games rw\n"
    "44 21 0:39 / /mnt/My\\040Share rw shared:23 - cifs //server/My\\040Share rw\n"
    "45 40 0:40 / /mnt/smb/local rw shared:24 - tmpfs tmpfs rw\n"
    "46 21 0:41 / /mnt/over rw shared:25 - cifs //old/share rw\n"
    "47 21 0:42 / /mnt/over rw shared:26 - cifs //new/share rw\n"
    "48 21 0:43 / /mnt/sshfs rw - fuse.sshfs user@host:/home rw\n"
    "49 21 0:44 / /media/usb rw - vfat /dev/sdb1 rw\n"
    "damaged line\n";

// A folder on the host and the Windows share path expected for it, empty when the folder is not on
// a share.
struct NetworkPathCase {
    const char* hostRoot;
    const char* networkPath;
};

class NetworkPathTest : public ::testing::TestWithParam<NetworkPathCase> {};

// The deepest mount above the folder decides, and what remains of the path is added to the share.
// "/mnt/nfs4/wc3" lies on files.lan:/srv/games, which gives \\files.lan\srv\games\wc3.
// "/mnt/smb/local" is a tmpfs inside a share and gives nothing. Of two mounts on "/mnt/over" the
// later one counts, as it hides the earlier. \040 is an octal escape for a space. The fields
// before the lone "-" vary in number, so positions after it cannot be fixed.
TEST_P(NetworkPathTest, ComesFromTheMountThatHoldsTheDrive) {
    EXPECT_EQ(sys::networkPathOf(mountInfo, GetParam().hostRoot), GetParam().networkPath);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, NetworkPathTest,
    ::testing::Values(NetworkPathCase{"/mnt/smb", "\\\\server\\share"},
                      NetworkPathCase{"/mnt/smb/Replays", "\\\\server\\share\\Replays"},
                      NetworkPathCase{"/mnt/smb3", "\\\\nas\\Replays"},
                      NetworkPathCase{"/mnt/nfs", "\\\\server\\export"},
                      NetworkPathCase{"/mnt/nfs4/wc3", "\\\\files.lan\\srv\\games\\wc3"},
                      NetworkPathCase{"/mnt/My Share", "\\\\server\\My Share"},
                      NetworkPathCase{"/mnt/over", "\\\\new\\share"},
                      // Mounts of other kinds, and folders beside a share.
                      NetworkPathCase{"/mnt/smb/local", ""}, NetworkPathCase{"/mnt/smbx", ""},
                      NetworkPathCase{"/mnt/sshfs", ""}, NetworkPathCase{"/media/usb", ""},
                      NetworkPathCase{"/", ""}),
    [](const auto& testCase) {
        // "/mnt/smb" becomes "0_mnt_smb", and "/", which has no letters or digits, becomes just
        // "11".
        return testing_support::caseName(testCase.index, testCase.param.hostRoot);
    });

TEST(NetworkPathTest, NothingWithoutMounts) {
    EXPECT_EQ(sys::networkPathOf("", "/mnt/smb"), "");
    // The second line names the right mount point and type but has no options and no source, so it
    // is passed over.
    EXPECT_EQ(sys::networkPathOf("damaged\n1 2 3 4 /mnt/smb - cifs\n", "/mnt/smb"), "");
}

// The drive's values are given in the order letter, kind, host root, volume label, network path.
struct DisplayCase {
    sys::Drive drive;
    const char* text;
};

class DriveDisplayTextTest : public ::testing::TestWithParam<DisplayCase> {};

// A removable drive shows its letter alone, even with a label. A remote one shows its network path
// when it has one. The others show the label in brackets, empty brackets standing for no label.
// The text is in lower case throughout, beyond ASCII too: "Игры" becomes "игры".
TEST_P(DriveDisplayTextTest, NamesTheDriveAsTheSelectorShowsIt) {
    EXPECT_EQ(sys::driveDisplayText(GetParam().drive), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, DriveDisplayTextTest,
    ::testing::Values(
        DisplayCase{{'a', sys::DriveKind::Removable, "/media/floppy", "DISK", ""}, "a:"},
        DisplayCase{{'c', sys::DriveKind::Fixed, "/", "System", ""}, "c: [system]"},
        DisplayCase{{'c', sys::DriveKind::Fixed, "/", "", ""}, "c: []"},
        DisplayCase{{'d', sys::DriveKind::CdRom, "/media/cd", "WAR3 ROC", ""}, "d: [war3 roc]"},
        DisplayCase{{'r', sys::DriveKind::RamDisk, "/dev/shm", "", ""}, "r: []"},
        DisplayCase{{'e', sys::DriveKind::Fixed, "/", "Игры", ""}, "e: [игры]"},
        DisplayCase{{'n', sys::DriveKind::Remote, "/net", "Share", "\\\\Server\\Replays"},
                    "n: \\\\server\\replays"},
        DisplayCase{{'n', sys::DriveKind::Remote, "/net", "Share", ""}, "n: [share]"}),
    [](const auto& testCase) {
        // Texts may have few ASCII letters: "e: [игры]" gives "5_e". The index keeps such names
        // apart.
        return testing_support::caseName(testCase.index, testCase.param.text);
    });

}  // namespace
