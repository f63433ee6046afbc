#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sys {

class HiveLineReader;

// The type of a registry value, numbered as the registry numbers them; a hive may hold any
// other number as well.
enum class RegistryType : std::uint32_t {
    None = 0,
    String = 1,        // REG_SZ
    ExpandString = 2,  // REG_EXPAND_SZ
    Binary = 3,        // REG_BINARY
    DWord = 4,         // REG_DWORD
    MultiString = 7,   // REG_MULTI_SZ
    QWord = 11,        // REG_QWORD
};

bool isStringType(RegistryType type);  // String, ExpandString or MultiString

struct RegistryValue {
    RegistryType type = RegistryType::None;
    // For the string types, the text in UTF-8 without its final NUL (a multi-string keeps the
    // NULs between its parts); for the other types, the bytes as stored.
    std::string data;
};

// A registry hive as Wine keeps it in a text file ("WINE REGISTRY Version 2", such as a
// prefix's user.reg). Only read: the Wine server owns the file. Key paths ("\"-separated,
// relative to the hive's root) and value names match without regard to case. Damage in the
// file costs what it touches, as in Wine's own loader: a line that does not parse is skipped,
// a file without the header holds nothing.
class RegistryHive {
public:
    RegistryHive() = default;  // holds nothing but its root key

    static RegistryHive parse(std::string_view fileText);
    // A missing or unreadable file gives an empty hive. The file is read in chunks.
    static RegistryHive load(const std::string& hostPath);
    // As load(hostPath), but keeps only what a reader of the key at `keyPath` asks for: that
    // key and the keys below it, and the root's own values, where a reader falls back when
    // the key is missing. Other keys' value lines are passed over without decoding, so that
    // memory goes with the key, not with the hive.
    static RegistryHive loadKey(const std::string& hostPath, std::string_view keyPath);
    // Whether what the hive holds of that key is what the whole file holds.
    bool covers(std::string_view keyPath) const;

    // The root key ("") always exists; a key exists as well when a key below it does.
    bool hasKey(std::string_view keyPath) const;

    // The value of that name, "" for the key's default value ("@" in the file).
    std::optional<RegistryValue> value(std::string_view keyPath, std::string_view name) const;

private:
    using Values = std::unordered_map<std::string, RegistryValue>;  // by folded name

    static RegistryHive read(HiveLineReader& lines, std::optional<std::string> scope);
    Values& addKey(const std::string& normalisedPath);

    std::unordered_map<std::string, Values> keys_;  // by folded, normalised path
    std::optional<std::string> scope_;  // the normalised key loaded; none for the whole hive
};

}  // namespace sys
