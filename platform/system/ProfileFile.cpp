/*
 * Wraps a single read or write in a ProfileFile that lives only for that call, above the
 * sequence's platform half.
 */
#include "platform/system/ProfileFile.h"

namespace sys {

namespace {

// A bare name ("quillfen.ini") is a file in the Windows folder.
bool hasFolder(std::string_view fileName) {
    // Either separator counts on both platforms, so "saves/a.ini" and "saves\a.ini" each have a
    // folder.
    return fileName.find_first_of("/\\") != std::string_view::npos;
}

}  // namespace

std::string readProfileString(std::string_view fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
    return ProfileFile(fileName).readString(section, key, defaultValue);
}

bool writeProfileString(std::string_view fileName, std::string_view section, std::string_view key,
                        std::string_view value) {
    ProfileFile file(fileName);
    // A refused write skips the flush; true needs both to succeed.
    return file.writeString(section, key, value) && file.flush();
}

}  // namespace sys

#ifdef _WIN32
#include "platform/system/win32/ProfileFile.inc"
#else
#include "platform/system/posix/ProfileFile.inc"
#endif
