/*
 * Passes reads and writes to one profile file sequence and turns its false results into
 * exceptions: a refused write throws at once, a failed flush on destruction.
 */
#include "platform/system/IniFiles.h"

#include <exception>

#include "platform/system/Error.h"

TIniFile::TIniFile(const std::string& fileName)
    : fileName_(fileName), file_(fileName), exceptionsInFlight_(std::uncaught_exceptions()) {}

TIniFile::~TIniFile() noexcept(false) {
    const bool flushed = file_.flush();
    // Compared with the constructor's count, not zero: an object made during unwinding starts at 1
    // and may still throw at 1.
    if (!flushed && std::uncaught_exceptions() == exceptionsInFlight_) throwUnableToWrite();
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    return file_.readString(Section, Ident, Default);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
    if (!file_.writeString(Section, Ident, Value)) throwUnableToWrite();
}

void TIniFile::throwUnableToWrite() const {
    throw EIniFileException("Unable to write to " + fileName_);
}
