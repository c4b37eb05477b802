#pragma once

// quelmora-reg's command line read into what its commands use: the command, its plain arguments
// and its /options, the key named, and the value's type and data as reg.exe reads them. A fault of
// the command line, like any other that ends a command, is thrown as a Failure: the tool prints
// its message as its one "ERROR: ..." line.

#include "tools/reg/hiveKeys.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Failure {
    std::string message;
};
[[noreturn]] void fail(const std::string& message);
[[noreturn]] void failWith(LONG result); // with the result's one-line text

// The parsed command line: the command, its plain arguments and its /options.
struct CommandLine {
    std::string command;
    std::vector<std::string> plain;
    std::map<std::string, std::optional<std::string>> options; // "/V" -> NAME, "/F" -> nullopt
    std::string hive;
    std::string codepage;
};

// Reads the arguments (without the program name). Commands and option names are matched without
// regard to case.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// Fails unless the command line has only the options allowed and exactly `plainCount` plain
// arguments.
void allowOnly(const CommandLine& line, std::initializer_list<const char*> allowed,
               std::size_t plainCount);

// A plain argument that names a key.
KeyName keyArgument(const std::string& text);

// The one value name the options pick: /v NAME or /ve (empty); nullopt for neither.
std::optional<std::string> valueNameOption(const CommandLine& line);

// The type /t names (REG_DWORD, reg_dword...), REG_SZ without /t.
DWORD typeOption(const CommandLine& line);

// The bytes to store for /d (none: empty data) in the type given: text with its NUL, strings of
// REG_MULTI_SZ split at the /se separator (\0 by default), numbers decimal or 0x hexadecimal,
// other types hexadecimal digits.
std::string dataOption(const CommandLine& line, DWORD type);
