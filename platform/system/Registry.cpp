#include "platform/system/Registry.h"

#include "platform/system/Error.h"
#include "platform/system/Host.h"

TRegIniFile::TRegIniFile(const std::string& keyPath)
    : hivePath_(sys::currentHost().userHive),
      hive_(sys::RegistryHive::loadKey(hivePath_, keyPath)),
      currentKey_(hive_.hasKey(keyPath) ? keyPath : std::string()) {}

std::string TRegIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
    const bool fromRoot = Section.starts_with('\\') || currentKey_.empty();
    const std::string keyPath = fromRoot ? Section : currentKey_ + '\\' + Section;
    const auto value = hive_.covers(keyPath)
                           ? hive_.value(keyPath, Ident)
                           : sys::RegistryHive::load(hivePath_).value(keyPath, Ident);
    if (!value) return Default;
    if (value->data.empty()) return {};
    if (value->type != sys::RegistryType::String && value->type != sys::RegistryType::ExpandString)
        throw ERegistryException("Invalid data type for '" + Ident + "'");
    // The text ends at its first NUL, as a C string read from the registry does.
    return value->data.substr(0, value->data.find('\0'));
}
