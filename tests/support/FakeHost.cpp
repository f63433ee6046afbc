#include "tests/support/FakeHost.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quillfen-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable so they can go.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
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
    linkDrive('c', "../drive_c");
    linkDrive('z', root());
}

void FakeHost::linkDrive(char letter, const fs::path& target) {
    const fs::path link = prefix() / "dosdevices" / (std::string(1, letter) + ":");
    std::error_code ignored;
    fs::remove(link, ignored);
    fs::create_directory_symlink(target, link);
}

sys::HostEnvironment FakeHost::environment() const {
    sys::HostEnvironment environment;
    environment.home = home().string();
    environment.xdgConfigHome = (home() / ".config").string();
    environment.workingFolder = driveC().string();
    return environment;
}

void FakeHost::install(const fs::path& workingFolder) {
    sys::useHost(sys::discoverHost(environment()), workingFolder.string());
}

}  // namespace testing_support
