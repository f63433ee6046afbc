#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/system/Host.h"

namespace testing_support {

// A temporary folder, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes a file, creating the folders above it.
void writeFile(const std::filesystem::path& file, const std::string& content);
std::string readFile(const std::filesystem::path& file);

// The text of a user.reg as Wine writes it: its header and preamble, then `keys`, the key and
// value lines exactly as they stand in the file.
std::string wineUserHive(const std::string& keys);

// A fake home folder with a Wine prefix in it (~/.wine): "dosdevices" with c: linked to
// drive_c and z: linked to the fake home's root, and drive_c/windows. Nothing outside the
// temporary folder is touched. On Windows, which reads no prefix, the host is made from the
// same drives (fixed ones, without labels); the Windows folder, where the system keeps the
// settings file, and the registry are the system's.
class FakeHost {
public:
    FakeHost();

    const std::filesystem::path& root() const { return temp_.path(); }
    std::filesystem::path home() const { return root() / "home"; }
    std::filesystem::path prefix() const { return home() / ".wine"; }
    std::filesystem::path driveC() const { return prefix() / "drive_c"; }
    std::filesystem::path userHive() const { return prefix() / "user.reg"; }

    // Links drive `letter` ("d") to `target` in dosdevices; the target need not exist.
    void linkDrive(char letter, const std::filesystem::path& target);

    // The environment a process started in this home would see.
    sys::HostEnvironment environment() const;

    // Discovers the host from environment() and makes it current, with `workingFolder` (a
    // host folder) as the process's working folder.
    void install(const std::filesystem::path& workingFolder);
    void install() { install(driveC()); }

private:
    TempFolder temp_;
#ifdef _WIN32
    std::map<char, std::filesystem::path> driveTargets_;
#endif
};

// A fake host whose drive C: holds a folder of replays (alpha.w3g, beta.w3g, notes.txt) and the
// game's replay folder, spelt "Replay"; installed with the replays folder as working folder.
class ReplaysHost : public FakeHost {
public:
    ReplaysHost();

    std::filesystem::path replays() const { return driveC() / "Replays"; }
    std::filesystem::path gameReplays() const {
        return driveC() / "Games" / "Warcraft III" / "Replay";
    }
    // The names in the game's replay folder, sorted.
    std::vector<std::string> gameReplayNames() const;
};

}  // namespace testing_support
