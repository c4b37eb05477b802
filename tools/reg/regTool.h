#pragma once

// quelmora-reg: a reg.exe-style command line over the hive. Kept apart from main() so the tests
// run it in process with their own streams.

#include "tools/reg/files.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Runs the command given by args (without the program name). Questions ("... (Yes/No)?") are read
// from `in`. Returns the exit status: 0 on success, 1 after one "ERROR: ..." line on `err`.
// `importLimit` is the largest file import reads (a test gives a smaller one than the program).
int runRegTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, std::size_t importLimit = importSizeLimit);
