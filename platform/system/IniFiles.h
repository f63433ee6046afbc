#pragma once

#include <string>

// A settings file in INI format, through the system's profile file service. The object holds
// no copy of the file: each read looks the file up again and each write goes straight to it,
// so releasing the object has nothing left to flush.
class TIniFile {
public:
    // A name without a folder, such as "quillfen.ini", is a file in the Windows folder.
    explicit TIniFile(const std::string& fileName);

    // The value of `Ident` in `Section`, or `Default` when the file, section or key is missing.
    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;

    // Throws EIniFileException "Unable to write to <file name>" when the write is refused.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);

private:
    std::string fileName_;
};
