#include "tools/reg/hiveKeys.h"

#include "runtime/core/text.h"

#include <algorithm>
#include <cstring>

namespace {

struct Root {
    const char* shortName;
    const char* longName;
    HKEY key;
};

const Root roots[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
};

} // namespace

std::optional<KeyName> parseKeyName(std::string_view text) {
    std::size_t slash = text.find('\\');
    std::string_view rootText = text.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? "" : text.substr(slash + 1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    for (const Root& r : roots)
        if (equalNoCase(rootText, r.shortName) || equalNoCase(rootText, r.longName))
            return KeyName{r.key, std::string(path)};
    return std::nullopt;
}

std::string displayName(const KeyName& key) {
    std::string name;
    for (const Root& r : roots)
        if (r.key == key.root)
            name = r.longName;
    if (!key.path.empty())
        name += "\\" + key.path;
    return name;
}

OpenKey::~OpenKey() {
    if (key_)
        RegCloseKey(key_);
}

OpenKey& OpenKey::operator=(OpenKey&& other) noexcept {
    if (this != &other) {
        if (key_)
            RegCloseKey(key_);
        key_ = other.key_;
        other.key_ = 0;
    }
    return *this;
}

LONG openKey(const KeyName& key, REGSAM access, OpenKey& result) {
    HKEY handle = 0;
    LONG r = RegOpenKeyExA(key.root, key.path.c_str(), 0, access, &handle);
    result = OpenKey(handle);
    return r;
}

namespace {

// Reads an enumeration to its end: `read` is called with the indexes 0, 1, ... and answers as the
// enumeration call did. After ERROR_MORE_DATA it has grown its buffers, and the same index is read
// again; ERROR_NO_MORE_ITEMS ends the enumeration, any other error stops it.
template <class Read> LONG enumerate(Read&& read) {
    for (DWORD i = 0;;) {
        LONG r = read(i);
        if (r == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (r == ERROR_SUCCESS)
            ++i;
        else if (r != ERROR_MORE_DATA)
            return r;
    }
}

} // namespace

LONG subKeysOf(HKEY key, std::vector<std::string>& names) {
    names.clear();
    std::string buffer(256, '\0');
    return enumerate([&](DWORD i) {
        DWORD size = static_cast<DWORD>(buffer.size());
        LONG r = RegEnumKeyExA(key, i, buffer.data(), &size, nullptr, nullptr, nullptr);
        // A short name buffer is not told the name's size, and a hive edited by hand may hold
        // names longer than the calls make.
        if (r == ERROR_MORE_DATA)
            buffer.resize(buffer.size() * 2);
        else if (r == ERROR_SUCCESS)
            names.emplace_back(buffer.data(), size);
        return r;
    });
}

LONG valuesOf(HKEY key, std::vector<Value>& values) {
    values.clear();
    std::string name(256, '\0');
    std::string data(256, '\0');
    return enumerate([&](DWORD i) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        Value v;
        LONG r = RegEnumValueA(key, i, name.data(), &nameSize, nullptr, &v.type,
                               reinterpret_cast<std::uint8_t*>(data.data()), &dataSize);
        if (r == ERROR_MORE_DATA) {
            // Either buffer may be short. The call tells the data's size, not the name's: when the
            // data fitted, the name did not.
            if (dataSize > data.size())
                data.resize(dataSize);
            else
                name.resize(name.size() * 2);
        } else if (r == ERROR_SUCCESS) {
            v.name.assign(name.data(), nameSize);
            v.data.assign(data.data(), dataSize);
            values.push_back(std::move(v));
        }
        return r;
    });
}

namespace {

// The hive matches value names by the one case-blind rule and keeps the spelling they were created
// with, but a query hands back only the type and the bytes: the stored spelling is that of the
// key's value whose name is one with the name asked for under the same rule.
LONG storedName(HKEY key, Value& value) {
    std::vector<Value> values;
    if (LONG r = valuesOf(key, values); r != ERROR_SUCCESS)
        return r;
    for (const Value& v : values)
        if (equalNoCase(v.name, value.name)) {
            value.name = v.name;
            break;
        }
    return ERROR_SUCCESS;
}

} // namespace

LONG valueOf(HKEY key, const std::string& name, Value& value) {
    DWORD size = 0;
    value.name = name;
    LONG r = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, nullptr, &size);
    if (r != ERROR_SUCCESS)
        return r;
    value.data.assign(size, '\0');
    r = RegQueryValueExA(key, name.c_str(), nullptr, &value.type,
                         reinterpret_cast<std::uint8_t*>(value.data.data()), &size);
    value.data.resize(size);
    if (r != ERROR_SUCCESS)
        return r;
    return storedName(key, value);
}

KeyName childOf(const KeyName& key, const std::string& child) {
    return {key.root, key.path.empty() ? child : key.path + "\\" + child};
}

std::string describeResult(LONG result) {
    switch (result) {
    case ERROR_FILE_NOT_FOUND:
        return "The system was unable to find the specified registry key or value.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_BAD_PATHNAME:
        return "Invalid key name.";
    case ERROR_DISK_FULL:
        return "There is not enough space on the disk.";
    case ERROR_BUSY:
        return "The hive is in use by another process; try again.";
    case ERROR_BADDB:
        return "The hive file is damaged or is not a Quelmora hive.";
    case ERROR_CANTOPEN:
        return "The hive file cannot be opened.";
    case ERROR_CANTREAD:
        return "The hive file cannot be read.";
    case ERROR_CANTWRITE:
        return "The hive file cannot be written.";
    case ERROR_KEY_DELETED:
        return "The key was deleted meanwhile.";
    default:
        return "The registry call failed with code " + std::to_string(result) + ".";
    }
}

std::string describeKeyResult(const KeyName& key, LONG result) {
    const std::size_t depth =
        key.path.empty()
            ? 0
            : 1 + static_cast<std::size_t>(std::count(key.path.begin(), key.path.end(), '\\'));
    if (result == ERROR_INVALID_PARAMETER && depth > maxKeyDepth)
        return "Invalid key name: a key lies at most " + std::to_string(maxKeyDepth) +
               " levels below its root, and this one would lie " + std::to_string(depth) + ".";
    return describeResult(result);
}
