#pragma once

// The program's start-up module: the entry procedure up to the event loop, and the registration of
// the control libraries a new user's hive does not know yet.

#include <filesystem>

// The entry procedure, in its order: a second instance ends at once; otherwise the controls are
// made available, the loader opens, the palette is filled, the settings window opens and the
// loader closes. From then on the windows' events drive the program (runEventLoop).
void startUp(const std::filesystem::path& programFile);

// Opens the store for the run, whatever state its file is in, and says on standard error, in one
// line, what became of a file it could not use: one that is no store of the game is moved aside
// whole and a new one begun; one that cannot be read or written leaves the run on a store in
// memory (the control libraries' registration included), so the game still plays.
void openStore();

// For each ProgID the windows create whose registration is missing, or names a library file that
// is gone, registers the control library that came with the program: the one in lib/quelmora
// beside its bin/ (build tree and installed prefix alike), relative to `programFile`.
// Quiet: a library that is not there or will not register is left out, and the host names the
// command to run when a window cannot make its control.
void registerMissingControls(const std::filesystem::path& programFile);
