/*
 * Builds throwaway folder trees that pass for a user's home and Wine prefix, and hands them to the
 * sys library as the current host. A FakeHost makes its folders and drive links when constructed;
 * install() then discovers a host from them, so drives are linked and folders made before it is
 * called. ReplaysHost does both in its constructor, ending with install().
 */
#include "tests/support/FakeHost.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include "platform/system/win32/WideText.h"
#endif

namespace fs = std::filesystem;

namespace testing_support {

// A name of its own, made with create_directory, which fails when the name is taken, as
// mkdtemp(3) does on POSIX systems only.
TempFolder::TempFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The mask keeps 48 bits, at most 12 hex digits, so the name takes 14 + 12 characters and
        // a NUL: 27 of the 32 bytes.
        std::snprintf(name, sizeof name, "quillfen-test-%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFF));
        path_ = fs::temp_directory_path() / name;
        // A folder already there gives false and another name is tried; other errors, such as a
        // missing parent, throw at once.
        if (fs::create_directory(path_)) return;
    }
    throw std::runtime_error("no free temporary folder name");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests may leave read-only folders behind (and on Windows read-only files, which can't
    // be removed); make them writable so they can go.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Setting permissions follows links, so a drive link would pass the change on to its
        // target.
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string readFile(const fs::path& file) {
    // A file that can't be opened gives an empty string, not an exception.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string wineUserHive(const std::string& keys) {
    return "WINE REGISTRY Version 2\n"
           ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
           "\n"
           "#arch=win64\n"
           "\n" +
           keys;
}

FakeHost::FakeHost() {
    fs::create_directories(prefix() / "dosdevices");
    fs::create_directories(driveC() / "windows");
    // A relative target counts from dosdevices, where the link stands.
    linkDrive('c', "../drive_c");
    linkDrive('z', root());
}

#ifdef _WIN32

void FakeHost::linkDrive(char letter, const fs::path& target) {
    // A relative target is resolved here, as a link would do it: "../drive_c" becomes drive_c
    // beside dosdevices. An absolute target replaces the whole path.
    driveTargets_[letter] = (prefix() / "dosdevices" / target).lexically_normal();
}

void FakeHost::install(const fs::path& workingFolder) {
    sys::Host host = sys::discoverHost({});
    host.drives.clear();
    for (const auto& [letter, target] : driveTargets_) {
        if (!fs::is_directory(target)) continue;
        sys::Drive& drive = host.drives.emplace_back();
        drive.letter = letter;
        drive.hostRoot = sys::toUtf8(target.wstring());
    }
    sys::useHost(std::move(host), sys::toUtf8(workingFolder.lexically_normal().wstring()));
}

#else

void FakeHost::linkDrive(char letter, const fs::path& target) {
    const fs::path link = prefix() / "dosdevices" / (std::string(1, letter) + ":");
    std::error_code ignored;
    // Lets a letter be linked again: making a link fails when the name is taken.
    fs::remove(link, ignored);
    fs::create_directory_symlink(target, link);
}

void FakeHost::install(const fs::path& workingFolder) {
    sys::useHost(sys::discoverHost(environment()), workingFolder.string());
}

#endif

sys::HostEnvironment FakeHost::environment() const {
    sys::HostEnvironment environment;
    environment.home = home().string();
    environment.xdgConfigHome = (home() / ".config").string();
    environment.workingFolder = driveC().string();
    return environment;
}

ReplaysHost::ReplaysHost() {
    writeFile(replays() / "alpha.w3g", "alpha replay");
    writeFile(replays() / "beta.w3g", "beta replay");
    writeFile(replays() / "notes.txt", "not a replay");
    fs::create_directories(gameReplays());
    install(replays());
}

std::vector<std::string> ReplaysHost::gameReplayNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(gameReplays()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
