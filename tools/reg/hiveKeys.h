#pragma once

// The hive as the tool sees it: keys written as "HKLM\Software\Ferrowind\Quelmora", their values
// and subkeys read through the registry calls.

#include "runtime/registry/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyName {
    HKEY root = 0;
    std::string path; // below the root, without leading or trailing "\"; empty for the root
};

// HKLM, HKCU, HKCR or their long names, without regard to case, then an optional "\" and a path.
std::optional<KeyName> parseKeyName(std::string_view text);

// The key as the tool prints it: the root's long name, then the path.
std::string displayName(const KeyName& key);

struct Value {
    std::string name; // empty for the default value
    DWORD type = REG_NONE;
    std::string data; // the stored bytes
};

// An open key, closed when it goes.
class OpenKey {
public:
    OpenKey() = default;
    explicit OpenKey(HKEY key) : key_(key) {}
    ~OpenKey();
    OpenKey(OpenKey&& other) noexcept : key_(other.key_) { other.key_ = 0; }
    OpenKey& operator=(OpenKey&& other) noexcept;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = 0;
};

// Opens the key with the rights given; the result of RegOpenKeyExA beside it.
LONG openKey(const KeyName& key, REGSAM access, OpenKey& result);

// The subkey names in enumeration order, or the error that stopped the enumeration.
LONG subKeysOf(HKEY key, std::vector<std::string>& names);

// The values in enumeration order, or the error that stopped the enumeration.
LONG valuesOf(HKEY key, std::vector<Value>& values);

// One value, named as the key stores it (the name asked for may differ in case), or the error of
// the query.
LONG valueOf(HKEY key, const std::string& name, Value& value);

// The key below `key` named `child`.
KeyName childOf(const KeyName& key, const std::string& child);

// A one-line text for a result code, for the tool's "ERROR: ..." line.
std::string describeResult(LONG result);
// The same for a call on the key named: one the hive refuses for its depth says so.
std::string describeKeyResult(const KeyName& key, LONG result);
