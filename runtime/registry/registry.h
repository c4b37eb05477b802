#pragma once

// The registry hive: our stand-in for the platform's registry. Keys under three roots, typed values
// with their exact bytes, handles that carry their access rights, and the advapi32-style calls the
// game, the control host and the tools use, with the platform's result codes and value types.
//
// The hive is one SQLite file per user (default $XDG_DATA_HOME/quelmora/hive.db), created with its
// folders on the first write. All three roots live in that file, so HKEY_LOCAL_MACHINE\Software is
// kept per user, as the platform does for legacy programs: the game never needs root.
//
// Key and value names match without regard to case (foldCase, runtime/core/text.h) and keep the
// case they were created with. Names and texts are UTF-8, the "ANSI code page" of this system; the
// calls store bytes as given, except that text given without its terminating NUL is stored with
// one.
//
// A key path is parts separated by "\" and may end in any number of "\". A handle to a key that has
// been deleted (through another handle or by another process) answers every call but RegCloseKey
// with ERROR_KEY_DELETED, once its arguments and rights have passed.
//
// A second process may read and write the same hive at the same time. The calls are meant for one
// thread of a process (the game's GUI thread, a tool's main thread).

#include <cstdint>
#include <string>

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using REGSAM = DWORD;
using HKEY = std::uintptr_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Result codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_BAD_PATHNAME = 161;
inline constexpr LONG ERROR_BUSY = 170;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_CANTOPEN = 1011;
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights of a key handle.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM DELETE = 0x00010000;
inline constexpr REGSAM READ_CONTROL = 0x00020000;
inline constexpr REGSAM WRITE_DAC = 0x00040000;
inline constexpr REGSAM WRITE_OWNER = 0x00080000;
inline constexpr REGSAM KEY_READ =
    READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
inline constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
inline constexpr REGSAM GENERIC_ALL = 0x10000000;
inline constexpr REGSAM GENERIC_WRITE = 0x40000000;
inline constexpr REGSAM GENERIC_READ = 0x80000000;

// Options and dispositions of RegCreateKeyExA.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Limits: a key name (one part of a path) and a value name, in bytes, and how many levels below its
// root a key may lie. A call given a path that breaks one (a part too long, a key deeper than
// maxKeyDepth) fails with ERROR_INVALID_PARAMETER: keys cannot be made that deep, nor opened or
// deleted by such a path.
inline constexpr DWORD maxKeyNameLength = 255;
inline constexpr DWORD maxValueNameLength = 16383;
inline constexpr DWORD maxKeyDepth = 512;

// Opens an existing key below `key` (a root or an open handle). An empty or null subKey gives a
// root back itself, and opens any other key anew with the rights asked for. The handle in *result
// is 0 when the call fails.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);

// Creates the key, and every missing key above it, or opens it when it exists. The rights of `key`
// do not matter; the new handle has the rights asked for. keyClass is stored with keys that are
// created; security is not used. *disposition, when given, tells which happened.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass,
                     DWORD options, REGSAM access, const void* security, HKEY* result,
                     DWORD* disposition);

// Type and bytes of a value; a null or empty name is the key's default value. Without a data buffer
// *size receives the byte count; with one, a buffer smaller than the value gives ERROR_MORE_DATA
// and the byte count in *size. Text (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) that a hive holds without
// its NUL gets one after it in the buffer when there is room; *size stays the stored count. A
// missing value sets *size to 0. reserved must be null.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, std::uint8_t* data,
                      DWORD* size);

// Stores the value with the type and the bytes given, replacing any earlier value of that name
// (whose name keeps the case it was created with). Text whose last byte given is not a NUL is
// stored with a NUL after it (no byte past `size` is read); other values keep exactly their bytes.
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type,
                    const std::uint8_t* data, DWORD size);

LONG RegCloseKey(HKEY key);

LONG RegDeleteValueA(HKEY key, const char* name);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some); an empty subKey deletes
// the key `key` names (never a root). subKey must not be null.
LONG RegDeleteKeyA(HKEY key, const char* subKey);

// Deletes the key below `key` with all its subkeys and values; a null or empty subKey deletes
// everything below `key` and its values but keeps `key` itself.
LONG RegDeleteTreeA(HKEY key, const char* subKey);

// The index-th subkey (in order of name, without regard to case). *nameSize is the buffer's size in
// bytes on entry and the name's length without its NUL on return. A name or class buffer too short
// gives ERROR_MORE_DATA and leaves both buffers and *nameSize as they were: *classSize, when
// given, tells the class's length, but nothing tells the name's. keyClass and classSize may be
// null. Past the last subkey: ERROR_NO_MORE_ITEMS.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   char* keyClass, DWORD* classSize);

// The index-th value (in the order the values were first created): its name as for RegEnumKeyExA,
// then type and data as for RegQueryValueExA. A name or data buffer too short gives
// ERROR_MORE_DATA and leaves both buffers and *valueNameSize as they were; *type and *dataSize
// still tell the value's type and byte count. Any of type, data and dataSize may be null.
LONG RegEnumValueA(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved,
                   DWORD* type, std::uint8_t* data, DWORD* dataSize);

// Points the calls at another hive file (tests, tools). Open handles are closed. An empty path goes
// back to the default location.
void regUseHive(const std::string& path);

// The hive file the calls use now.
std::string regHivePath();

// How long a call waits for another process's write to finish before it fails with ERROR_BUSY.
void regSetBusyTimeout(int milliseconds);
inline constexpr int regDefaultBusyTimeout = 1000;

// How the hive file stood when a program that must run whatever its state opened it.
struct RegHiveOpening {
    enum class Outcome {
        Opened,     // the hive file, to read and write
        MovedAside, // the file was no hive: moved aside whole, and a new hive made in its place
        InMemory,   // the file cannot be used: the calls work on a hive in memory for the run
    };
    Outcome outcome = Outcome::Opened;
    std::string path;    // the hive file
    std::string movedTo; // where the file that was no hive went; empty when it stayed
    std::string cause;   // why it was moved aside, or cannot be used, as a person reads it
    bool copied = false; // InMemory: the hive in memory began as a copy of the file
};

// Opens the hive now, for a program that must run whatever state the file is in (the game; the
// tools fail instead, and report). A file that is not a hive (damaged, or another program's
// database) is never written: it is moved aside whole, under its name followed by ".damaged-"
// and the local date and time, and a new hive is made. A file that cannot be read or written, a
// folder where it cannot be made, a full disk, a lock of another process that keeps readers out:
// the calls then work on a hive in memory for the rest of the run, a copy of the file where it
// can still be read (but not while it is locked), else empty. From a copy to which this run has
// written nothing yet, a write made while no key is open goes back to the file as soon as the
// file can be written again; once the run has written into memory it stays there, so that
// nothing is written into the file on the strength of values the file does not hold.
// Keys open before it are closed.
RegHiveOpening regOpenHiveForRun();

// A record written as several values lands whole or not at all. Every call made while a transaction
// is open belongs to it; commit() lands them. Leaving the scope without commit(), or any write in
// it failing, undoes all of them. Transactions nest; only the outermost one lands anything.
class RegTransaction {
public:
    RegTransaction();
    ~RegTransaction();
    RegTransaction(const RegTransaction&) = delete;
    RegTransaction& operator=(const RegTransaction&) = delete;

    // ERROR_SUCCESS when everything written in the scope has landed (or, for an inner scope, has
    // been kept for the outer one); otherwise the error of the first failure, and nothing landed.
    LONG commit();

private:
    int depth_ = 0;
    std::uint64_t generation_ = 0;
    bool done_ = false;
};
