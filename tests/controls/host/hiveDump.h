/*
 * Walks a registry tree depth first and gathers it into one set shared by the whole recursion.
 * dumpRoot starts at the root with an empty path; dumpKey then adds a key's own line, its values,
 * and finally its subkeys.
 */
#pragma once

// Everything below a root of the hive as lines "KEY" and "KEY\tNAME\tTYPE\tBYTES", sorted, so two
// states of a hive compare as a whole.

#include "runtime/registry/registry.h"

#include <set>
#include <string>

inline void dumpKey(HKEY parent, const std::string& path, std::set<std::string>& out) {
    HKEY key = 0;
    // A key that does not open for reading adds no line, and its subtree is left out with it.
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // The root has no line of its own, but its values still appear, with an empty key before the
    // first tab.
    if (!path.empty())
        out.insert(path);
    for (DWORD i = 0;; ++i) {
        char name[16384];
        // RegEnumValueA overwrites both sizes with the lengths it found, so they must be set to
        // the full buffer again on each pass.
        DWORD nameSize = sizeof name;
        std::uint8_t data[8192];
        DWORD type = 0, dataSize = sizeof data;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
        std::string bytes;
        for (DWORD b = 0; b < dataSize; ++b) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", data[b]);
            bytes += hex;
        }
        out.insert(path + "\t" + std::string(name, nameSize) + "\t" + std::to_string(type) + "\t" +
                   bytes);
    }
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The recursion reopens from the same root by full path, so key "A" with subkey "B" is
        // opened as "A\B".
        dumpKey(parent, (path.empty() ? "" : path + "\\") + std::string(name, nameSize), out);
    }
    RegCloseKey(key);
}

inline std::set<std::string> dumpRoot(HKEY root) {
    std::set<std::string> out;
    dumpKey(root, "", out);
    return out;
}
