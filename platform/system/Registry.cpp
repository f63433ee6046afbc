/*
 * Picks the platform's part of the registry reader at compile time and holds the step both share,
 * turning a stored value into text.
 */
#include "platform/system/Registry.h"

#include "platform/system/Error.h"

#ifdef _WIN32
#include "platform/system/win32/Registry.inc"
#else
#include "platform/system/posix/Registry.inc"
#endif

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
    // With currentKey_ "A", Section "B" gives "A\B", while "\B" is passed on as it stands,
    // backslash included.
    const bool fromRoot = Section.starts_with('\\') || currentKey_.empty();
    const auto value = storedValue(fromRoot ? Section : currentKey_ + '\\' + Section, Ident);
    if (!value) return Default;
    // Must come before the type check, or an empty binary value would throw.
    if (value->data.empty()) return {};
    if (value->type != sys::RegistryType::String && value->type != sys::RegistryType::ExpandString)
        throw ERegistryException("Invalid data type for '" + Ident + "'");
    // The text ends at its first NUL, as a C string read from the registry does.
    return value->data.substr(0, value->data.find('\0'));
}
