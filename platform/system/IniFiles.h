#pragma once

#include <string>

#include "platform/system/ProfileFile.h"

// A settings file in INI format, through the system's profile file service. The object is one
// read or write sequence: the file is read once, at the first read or write, and the writes
// reach it together when the object is released.
class TIniFile {
public:
    // A name without a folder, such as "quillfen.ini", is a file in the Windows folder.
    explicit TIniFile(const std::string& fileName);

    // Flushes the writes. Throws EIniFileException "Unable to write to <file name>" when the
    // file could not take them, unless an exception is already leaving the object's scope: the
    // caller learns that nothing was saved, as it does from a refused write.
    ~TIniFile() noexcept(false);

    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // The value of `Ident` in `Section`, or `Default` when the file, section or key is missing.
    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;

    // Throws EIniFileException "Unable to write to <file name>" when the write is refused.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);

private:
    [[noreturn]] void throwUnableToWrite() const;

    std::string fileName_;
    mutable sys::ProfileFile file_;
    int exceptionsInFlight_;
};
