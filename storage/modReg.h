#pragma once

// The value store: every value the game keeps is a text value under one registry key. Each call
// opens the key, does its one read or write and closes it again. Failures are silent: a read that
// fails is empty text, a write that fails leaves the old value.

#include "runtime/registry/registry.h"

#include <string>

// The root and key every caller passes.
inline constexpr HKEY gameRoot = HKEY_LOCAL_MACHINE;
inline constexpr const char* gameKeyPath = "Software\\Ferrowind\\Quelmora";

// The value's text without its terminating NUL; empty text when the key cannot be opened, or the
// value is missing, is not a REG_SZ value, or holds no bytes.
std::string readRegString(HKEY root, const std::string& keyPath, const std::string& valueName);

// Creates the key (and any missing keys above it) and stores the text as REG_SZ with its NUL.
void writeRegString(HKEY root, const std::string& keyPath, const std::string& valueName,
                    const std::string& text);
