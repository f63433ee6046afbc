#include "platform/system/IniFiles.h"

#include "platform/system/Error.h"
#include "platform/system/ProfileFile.h"

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    return sys::readProfileString(fileName_, Section, Ident, Default);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
    if (!sys::writeProfileString(fileName_, Section, Ident, Value))
        throw EIniFileException("Unable to write to " + fileName_);
}
