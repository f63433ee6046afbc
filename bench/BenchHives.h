#pragma once

#include <cstddef>
#include <filesystem>

namespace bench {

// Writes a user.reg of about `size` bytes of keys with the sorts of value Wine writes. With
// `withGameKey`, the game's key (its InstallPath C:\Games\Warcraft III) comes near the end,
// before the last 64 KiB, so that a search must read almost all of the file to find it.
void writeUserHive(const std::filesystem::path& file, std::size_t size, bool withGameKey);

// A Wine prefix whose drive C: is its drive_c and Z: the host's root, with such a user.reg.
void makePrefix(const std::filesystem::path& prefix, std::size_t hiveSize, bool withGameKey);

}  // namespace bench
