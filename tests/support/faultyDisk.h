#pragma once

// A disk that fails on demand: an SQLite file layer over the real one that answers writes (or
// reads) with an error while a fault is switched on, the way a full disk or a failing drive does.
// Installed as SQLite's default, so the hive uses it without knowing.

#include <sqlite3.h>

#include <functional>

namespace faultyDisk {

// Makes it the default file layer (once per process).
void install();

// SQLITE_OK for none, else the result every write (or read) of a file returns from now on.
void failWrites(int result);
void failReads(int result);

// SQLITE_OK for none, else the result of every mapping of a log's shared index from now on, as
// when the disk is full and the index file cannot be given its size.
void failSharedIndex(int result);

// Lets `count` more writes through, then fails every write after them with `result`.
void failWritesAfter(int count, int result);

// Calls `watcher` before every write of a file that is let through (an empty function: no more),
// so a test can look at the program's state at the moment a transaction reaches the disk.
void watchWrites(std::function<void()> watcher);

} // namespace faultyDisk
