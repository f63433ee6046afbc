#include "platform/system/Registry.h"

#include "platform/system/Error.h"

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
    const bool fromRoot = Section.starts_with('\\') || currentKey_.empty();
    const auto value = storedValue(fromRoot ? Section : currentKey_ + '\\' + Section, Ident);
    if (!value) return Default;
    // Only data that is really empty reads as empty text. An empty list of strings still
    // holds its one NUL, which the hive's text of it leaves out.
    if (value->data.empty() && value->type != sys::RegistryType::MultiString) return {};
    if (value->type != sys::RegistryType::String && value->type != sys::RegistryType::ExpandString)
        throw ERegistryException("Invalid data type for '" + Ident + "'");
    // The text ends at its first NUL, as a C string read from the registry does.
    return value->data.substr(0, value->data.find('\0'));
}

#ifdef _WIN32
#include "platform/system/win32/Registry.inc"
#else
#include "platform/system/posix/Registry.inc"
#endif
