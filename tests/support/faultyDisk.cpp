/*
 * Puts a layer between SQLite and its default file layer that can answer reads, writes and shared
 * index mappings with a chosen error. install() registers it; from then on vfsOpen() wraps each
 * file it opens, and the file functions either return a fault or forward the call to the wrapped
 * file. The switches are global, so they act at once on every open file of this layer and stay set
 * until a caller resets them.
 */
#include "tests/support/faultyDisk.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace faultyDisk {

namespace {

std::atomic<int> writeFault{SQLITE_OK};
std::atomic<int> readFault{SQLITE_OK};
std::atomic<int> shmFault{SQLITE_OK};
std::atomic<int> writesLeft{-1}; // -1: no count
std::atomic<int> faultAfterCount{SQLITE_OK};
std::function<void()> writeWatcher;

sqlite3_vfs* real = nullptr;
// Static because SQLite keeps a pointer to the registered layer.
sqlite3_vfs faulty;

// Our file: the real layer's file follows it in the same allocation.
struct File {
    // Must stay the first member: SQLite knows the file only as a sqlite3_file*, which inner()
    // casts back to File.
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->inner;
}

// The real layer's methods of this file (they differ between kinds of file).
const sqlite3_io_methods* realMethodsOf(sqlite3_file* f) {
    return inner(f)->pMethods;
}

int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (int fault = readFault.load(); fault != SQLITE_OK)
        return fault;
    return realMethodsOf(f)->xRead(inner(f), buffer, amount, offset);
}

int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // The permanent fault is tested first, so a write it refuses neither uses up the count nor
    // reaches the watcher.
    if (int fault = writeFault.load(); fault != SQLITE_OK)
        return fault;
    // With a count of 2, two writes take it from 2 to 0 and the third fails here, as do later
    // ones, since 0 is never counted down.
    if (writesLeft.load() == 0)
        return faultAfterCount.load();
    if (writesLeft.load() > 0)
        --writesLeft;
    if (writeWatcher)
        writeWatcher();
    return realMethodsOf(f)->xWrite(inner(f), buffer, amount, offset);
}

int fileClose(sqlite3_file* f) {
    return realMethodsOf(f)->xClose(inner(f));
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realMethodsOf(f)->xTruncate(inner(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    return realMethodsOf(f)->xSync(inner(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realMethodsOf(f)->xFileSize(inner(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return realMethodsOf(f)->xLock(inner(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return realMethodsOf(f)->xUnlock(inner(f), level);
}
int fileCheckLock(sqlite3_file* f, int* out) {
    return realMethodsOf(f)->xCheckReservedLock(inner(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return realMethodsOf(f)->xFileControl(inner(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return realMethodsOf(f)->xSectorSize(inner(f));
}
int fileDevice(sqlite3_file* f) {
    return realMethodsOf(f)->xDeviceCharacteristics(inner(f));
}
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // Fails only the mapping; the shared memory locks still go to the real file.
    if (int fault = shmFault.load(); fault != SQLITE_OK)
        return fault;
    return realMethodsOf(f)->xShmMap(inner(f), page, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realMethodsOf(f)->xShmLock(inner(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) {
    realMethodsOf(f)->xShmBarrier(inner(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realMethodsOf(f)->xShmUnmap(inner(f), deleteFlag);
}
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr; // no memory mapping: every read goes through fileRead
    return SQLITE_OK;
}
// fileFetch() hands out no mapped pages, so there is nothing to give back.
int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // Points just past our struct, into the room that install() reserves through szOsFile.
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite closes a file after xOpen only if its methods are set, so null must stand when the
    // real open set none.
    file->base.pMethods = nullptr;
    int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    if (const sqlite3_io_methods* methods = file->inner->pMethods) {
        // Ours offer what the real ones offer (shared memory from version 2 on), no more.
        static sqlite3_io_methods versions[3];
        // A table is kept for each version from 1 to 3. One marked version 1 keeps SQLite away
        // from the shared memory entries, which the real file would not have.
        int version = methods->iVersion < 1 ? 1 : methods->iVersion > 3 ? 3 : methods->iVersion;
        versions[version - 1] = {version,      fileClose,     fileRead,    fileWrite,
                                 fileTruncate, fileSync,      fileSize,    fileLock,
                                 fileUnlock,   fileCheckLock, fileControl, fileSectorSize,
                                 fileDevice,   fileShmMap,    fileShmLock, fileShmBarrier,
                                 fileShmUnmap, fileFetch,     fileUnfetch};
        file->base.pMethods = &versions[version - 1];
    }
    return rc;
}

} // namespace

void install() {
    // A second run would find this layer as the default and make it forward to itself.
    if (real)
        return;
    real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real layer's other functions, such as deleting files, along with its
    // private data; only opening is replaced.
    faulty = *real;
    faulty.zName = "faulty";
    faulty.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    faulty.xOpen = vfsOpen;
    faulty.pNext = nullptr;
    sqlite3_vfs_register(&faulty, 1);
}

void failWrites(int result) {
    writeFault = result;
    // Also drops a pending count, so failWrites(SQLITE_OK) ends both kinds of write fault.
    writesLeft = -1;
}

void failReads(int result) {
    readFault = result;
}

void failSharedIndex(int result) {
    shmFault = result;
}

void failWritesAfter(int count, int result) {
    // The result is set before the count, so a count that reaches 0 finds its error in place.
    // SQLITE_OK turns counting off whatever the count is.
    faultAfterCount = result;
    writesLeft = result == SQLITE_OK ? -1 : count;
}

void watchWrites(std::function<void()> watcher) {
    writeWatcher = std::move(watcher);
}

} // namespace faultyDisk
