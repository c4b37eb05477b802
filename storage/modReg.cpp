#include "storage/modReg.h"

#include <algorithm>

// Texts are UTF-8, which is this system's "ANSI code page": they are stored and read back as they
// are, and the byte count stored is the text's length in bytes plus its NUL.

std::string readRegString(HKEY root, const std::string& keyPath, const std::string& valueName) {
    HKEY key = 0;
    RegOpenKeyExA(root, keyPath.c_str(), 0,
                  KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY, // 0x19
                  &key);
    DWORD type = REG_NONE;
    DWORD size = 0;
    RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size);
    if (size == 0 || type != REG_SZ || key == 0) {
        if (key != 0)
            RegCloseKey(key);
        return "";
    }
    std::string buffer(static_cast<std::size_t>(size) + 1, ' ');
    DWORD returned = size;
    LONG read = RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
                                 reinterpret_cast<std::uint8_t*>(buffer.data()), &returned);
    RegCloseKey(key);
    // Another process may change the value between the two queries: a second query that fails
    // (the value grew, or went) reads as missing rather than as the blanks of the buffer.
    if (read != ERROR_SUCCESS || returned == 0)
        return "";
    // One character less than the stored byte count drops the NUL; a value stored without one
    // loses its last character.
    buffer.resize(std::min<std::size_t>(returned - 1, buffer.size()));
    return buffer;
}

void writeRegString(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& text) {
    HKEY key = 0;
    RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                    KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |
                        KEY_NOTIFY | KEY_CREATE_LINK, // 0x3F
                    nullptr, &key, nullptr);
    RegSetValueExA(key, valueName.c_str(), 0, REG_SZ,
                   reinterpret_cast<const std::uint8_t*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}
