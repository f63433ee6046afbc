#pragma once

#include <optional>
#include <string>

#include "platform/system/RegistryHive.h"

// The VCL's registry reader, as far as the program uses it: a key of HKEY_CURRENT_USER read
// like an INI file whose sections are its subkeys. The key is opened for full access when the
// object is made; on Windows it is created when absent. On Linux the hive is the Wine prefix's
// user.reg (sys::currentHost().userHive), of which the key's part is read when the object is
// made (or taken from the prefix search, which read it) and let go with it; a section outside
// that part is read when asked for.
// Nothing is written there, since the Wine server owns that file: where the VCL would create a
// missing key, the reader behaves as for a key that can be neither opened nor created and
// reads at the root of HKEY_CURRENT_USER instead.
class TRegIniFile {
public:
    explicit TRegIniFile(const std::string& keyPath);

    // The text of the string value `Ident` in the subkey `Section` of the key ("" for the key
    // itself; a section that starts with "\" is taken from the root), or `Default` when there
    // is no such value. REG_SZ and REG_EXPAND_SZ read as stored, without expanding anything;
    // a value of another type raises ERegistryException, unless its data is empty, which
    // reads as "".
    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;

private:
    // The value of that name in the key at `keyPath` below HKEY_CURRENT_USER.
    std::optional<sys::RegistryValue> storedValue(const std::string& keyPath,
                                                  const std::string& name) const;

    sys::RegistryHive hive_;  // on Linux the key's part of the hive; on Windows unused
    std::string currentKey_;  // below HKEY_CURRENT_USER; empty for the root itself
};
