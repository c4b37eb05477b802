#pragma once

// A value as quelmora-reg prints it, the way reg.exe does: its name, its type's name and its data.

#include "tools/reg/hiveKeys.h"

#include <iosfwd>
#include <map>
#include <string>

// The value types by their names (REG_SZ...), as /t takes them and a query prints them.
const std::map<std::string, DWORD>& typeNames();
// The name of a type; a type without one as 0x and its number in hexadecimal.
std::string typeName(DWORD type);

// The data as reg.exe shows it.
std::string dataText(const Value& v);

// "    Name    REG_SZ    data", and a line break; the default value's name is "(Default)".
void printValue(std::ostream& out, const Value& v);
