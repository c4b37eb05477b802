// The registry calls. The state they share and the lookups of keys are in keys.h, the snapshots
// and transactions in transactions.h.

#include "runtime/registry/registry.h"

#include "runtime/core/text.h"
#include "runtime/registry/keys.h"
#include "runtime/registry/transactions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace reg;

namespace {

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Whether a name and its NUL fit a buffer of `size` bytes.
bool nameFits(std::string_view name, DWORD size) {
    return name.size() < size;
}

// Copies a name that fits, with its NUL; *size becomes its length without the NUL.
void putName(std::string_view name, char* buffer, DWORD* size) {
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '\0';
    *size = static_cast<DWORD>(name.size());
}

// Copies a value's bytes into `data` when they fit; *size tells their count either way. Text with
// room to spare behind it gets a NUL there when it ends without one (an older hive or another
// program may have stored it so), so that it never reads as unterminated text; the count told
// stays that of the stored bytes.
LONG copyData(DWORD type, std::string_view bytes, std::uint8_t* data, DWORD* size) {
    if (data) {
        if (bytes.size() > *size) {
            *size = static_cast<DWORD>(bytes.size());
            return ERROR_MORE_DATA;
        }
        if (!bytes.empty())
            std::memcpy(data, bytes.data(), bytes.size());
        if (isText(type) && bytes.size() < *size && (bytes.empty() || bytes.back() != '\0'))
            data[bytes.size()] = 0;
    }
    if (size)
        *size = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    Registry& r = registry();
    Lock lock(r.mutex);
    OpenKey from{};
    std::vector<std::string_view> parts;
    if (LONG started = startFrom(r, key, subKey, from, parts); started != ERROR_SUCCESS)
        return started;
    // A root is always there, hive or not: opening it itself gives the root back.
    if (parts.empty() && isRoot(key)) {
        *result = key;
        return ERROR_SUCCESS;
    }
    if (LONG opened = openForReading(r); opened != ERROR_SUCCESS)
        return opened;
    readSnapshot(r, true);
    std::int64_t id = 0;
    LONG found = findKey(r, from.id, parts, id);
    if (found == ERROR_SUCCESS && parts.empty())
        found = keyExists(r, id);
    if (found == ERROR_FILE_NOT_FOUND)
        found = unlessDeleted(r, key, from.id, found);
    if (found != ERROR_SUCCESS) {
        endSnapshotWithoutKeys(r);
        return found;
    }
    *result = newHandle(r, id, from.depth + static_cast<DWORD>(parts.size()), access);
    return ERROR_SUCCESS;
}

namespace {

LONG createKey(Registry& r, HKEY key, const char* subKey, DWORD reserved, const char* keyClass,
               DWORD options, REGSAM access, const void*, HKEY* result, DWORD* disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    if (reserved != 0 || options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    OpenKey from{};
    std::vector<std::string_view> parts;
    if (LONG started = startFrom(r, key, subKey, from, parts); started != ERROR_SUCCESS)
        return started;

    // Most calls find the key there already: look first, and write only when something is missing.
    std::int64_t id = 0;
    bool created = false;
    LONG found = openForReading(r);
    if (found == ERROR_SUCCESS) {
        readSnapshot(r, true);
        found = walk(r, from.id, parts, false, {}, id, created);
    }
    if (found == ERROR_SUCCESS && !isRoot(key))
        found = keyExists(r, from.id);
    if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND)
        return found;
    if (found == ERROR_FILE_NOT_FOUND) {
        // Only the new key's own rights count: the handle it is made below need allow nothing.
        std::string_view cls = keyClass ? std::string_view(keyClass) : std::string_view();
        LONG made = change(r, [&] {
            if (!isRoot(key))
                if (LONG exists = keyExists(r, from.id); exists != ERROR_SUCCESS)
                    return exists;
            return walk(r, from.id, parts, true, cls, id, created);
        });
        if (made != ERROR_SUCCESS)
            return made;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(r, id, from.depth + static_cast<DWORD>(parts.size()), access);
    return ERROR_SUCCESS;
}

} // namespace

namespace {

LONG queryValue(Registry& r, HKEY key, const char* name, DWORD* reserved, DWORD* type,
                std::uint8_t* data, DWORD* size) {
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    OpenKey k{};
    if (LONG resolved = resolveAllowing(r, key, KEY_QUERY_VALUE, k); resolved != ERROR_SUCCESS)
        return resolved;
    if (LONG opened = openForReading(r); opened != ERROR_SUCCESS)
        return opened;
    readSnapshot(r, false);
    LONG result = ERROR_SUCCESS;
    sqlite3_stmt* s =
        r.hive.prepare("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2", &result);
    if (!s)
        return result;
    hive::Statement q(s);
    q.bind(1, k.id);
    q.bind(2, foldCase(name ? name : ""));
    int rc = q.step();
    if (rc == SQLITE_DONE)
        return unlessDeleted(r, key, k.id, ERROR_FILE_NOT_FOUND);
    if (rc != SQLITE_ROW)
        return statementFailed(rc, false);
    DWORD stored = static_cast<DWORD>(q.integer(0));
    if (type)
        *type = stored;
    return copyData(stored, q.blob(1), data, size);
}

} // namespace

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, std::uint8_t* data,
                      DWORD* size) {
    Registry& r = registry();
    Lock lock(r.mutex);
    LONG result = queryValue(r, key, name, reserved, type, data, size);
    // A missing value, in the hive or before there is one, has no bytes.
    if (result == ERROR_FILE_NOT_FOUND && size)
        *size = 0;
    return result;
}

namespace {

LONG setValue(Registry& r, HKEY key, const char* name, DWORD reserved, DWORD type,
              const std::uint8_t* data, DWORD size) {
    if (reserved != 0 || (!data && size != 0) || size > INT_MAX)
        return ERROR_INVALID_PARAMETER;
    std::string_view valueName = name ? name : "";
    if (valueName.size() > maxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    OpenKey k{};
    if (LONG resolved = resolveAllowing(r, key, KEY_SET_VALUE, k); resolved != ERROR_SUCCESS)
        return resolved;
    // Text whose byte count leaves out its NUL is stored with one, so that every reader finds it
    // terminated. No byte past the count is read: the caller's buffer may end there. Zero bytes
    // are no text and stay none.
    std::string terminated;
    if (isText(type) && size > 0 && data[size - 1] != 0) {
        if (size == INT_MAX)
            return ERROR_INVALID_PARAMETER;
        terminated.assign(reinterpret_cast<const char*>(data), size);
        terminated.push_back('\0');
        data = reinterpret_cast<const std::uint8_t*>(terminated.data());
        ++size;
    }
    return change(r, [&] {
        if (!isRoot(key))
            if (LONG exists = keyExists(r, k.id); exists != ERROR_SUCCESS)
                return exists;
        LONG result = ERROR_SUCCESS;
        // An existing value keeps its name as first written, and its place in the enumeration.
        sqlite3_stmt* s = r.hive.prepare(
            "INSERT INTO vals(key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
            &result);
        if (!s)
            return result;
        hive::Statement q(s);
        q.bind(1, k.id);
        q.bind(2, valueName);
        q.bind(3, foldCase(valueName));
        q.bind(4, static_cast<std::int64_t>(type));
        q.bindBlob(5, data, size);
        int rc = q.step();
        return rc == SQLITE_DONE ? ERROR_SUCCESS : statementFailed(rc, true);
    });
}

} // namespace

LONG RegCloseKey(HKEY key) {
    Registry& r = registry();
    Lock lock(r.mutex);
    if (isRoot(key))
        return ERROR_SUCCESS;
    if (!r.handles.erase(key))
        return ERROR_INVALID_HANDLE;
    endSnapshotWithoutKeys(r);
    return ERROR_SUCCESS;
}

namespace {

LONG deleteValue(Registry& r, HKEY key, const char* name) {
    OpenKey k{};
    if (LONG resolved = resolveAllowing(r, key, KEY_SET_VALUE, k); resolved != ERROR_SUCCESS)
        return resolved;
    if (LONG opened = openForReading(r); opened != ERROR_SUCCESS)
        return opened;
    return change(r, [&] {
        LONG result = ERROR_SUCCESS;
        sqlite3_stmt* s = r.hive.prepare("DELETE FROM vals WHERE key = ?1 AND fold = ?2", &result);
        if (!s)
            return result;
        hive::Statement q(s);
        q.bind(1, k.id);
        q.bind(2, foldCase(name ? name : ""));
        int rc = q.step();
        if (rc != SQLITE_DONE)
            return statementFailed(rc, true);
        if (sqlite3_changes64(sqlite3_db_handle(s)) > 0)
            return ERROR_SUCCESS;
        return unlessDeleted(r, key, k.id, ERROR_FILE_NOT_FOUND);
    });
}

} // namespace

namespace {

// Runs statements that write, in order, each with `id` for ?1 and, where one has it, `second` for
// ?2; the first failure ends the run.
LONG runWrites(Registry& r, std::initializer_list<const char*> statements, std::int64_t id,
               std::int64_t second = 0) {
    for (const char* sql : statements) {
        LONG result = ERROR_SUCCESS;
        sqlite3_stmt* s = r.hive.prepare(sql, &result);
        if (!s)
            return result;
        hive::Statement q(s);
        q.bind(1, id);
        if (sqlite3_bind_parameter_count(s) >= 2)
            q.bind(2, second);
        if (int rc = q.step(); rc != SQLITE_DONE)
            return statementFailed(rc, true);
    }
    return ERROR_SUCCESS;
}

// Deletes every key strictly below `id` and their values; with `ownValues`, also `id`'s own values.
LONG deleteBelow(Registry& r, std::int64_t id, bool ownValues) {
    static const char* const deleteValues =
        "WITH RECURSIVE below(id) AS (SELECT id FROM keys WHERE parent = ?1 "
        "UNION ALL SELECT keys.id FROM keys JOIN below ON keys.parent = below.id) "
        "DELETE FROM vals WHERE key IN below OR (?2 AND key = ?1)";
    static const char* const deleteKeys =
        "WITH RECURSIVE below(id) AS (SELECT id FROM keys WHERE parent = ?1 "
        "UNION ALL SELECT keys.id FROM keys JOIN below ON keys.parent = below.id) "
        "DELETE FROM keys WHERE id IN below";
    return runWrites(r, {deleteValues, deleteKeys}, id, ownValues ? 1 : 0);
}

LONG deleteKeyRow(Registry& r, std::int64_t id) {
    return runWrites(r, {"DELETE FROM vals WHERE key = ?1", "DELETE FROM keys WHERE id = ?1"}, id);
}

LONG hasSubKeys(Registry& r, std::int64_t id, bool& any) {
    return anyRow(r, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1", id, any);
}

} // namespace

namespace {

// The key that a handle and a path name, for a deletion: the handle's own key for an empty path.
LONG findKeyToDelete(Registry& r, HKEY key, std::int64_t from,
                     const std::vector<std::string_view>& parts, std::int64_t& id) {
    id = from;
    LONG found = ERROR_SUCCESS;
    if (!parts.empty())
        found = findKey(r, from, parts, id);
    else if (!isRoot(key))
        found = keyExists(r, id);
    return found == ERROR_FILE_NOT_FOUND ? unlessDeleted(r, key, from, found) : found;
}

LONG deleteKey(Registry& r, HKEY key, const char* subKey) {
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    OpenKey from{};
    std::vector<std::string_view> parts;
    if (LONG started = startFrom(r, key, subKey, from, parts); started != ERROR_SUCCESS)
        return started;
    if (parts.empty() && isRoot(key))
        return ERROR_ACCESS_DENIED; // the roots stay
    if (LONG opened = openForReading(r); opened != ERROR_SUCCESS)
        return opened;
    return change(r, [&] {
        std::int64_t id = 0;
        if (LONG found = findKeyToDelete(r, key, from.id, parts, id); found != ERROR_SUCCESS)
            return found;
        bool any = false;
        if (LONG checked = hasSubKeys(r, id, any); checked != ERROR_SUCCESS)
            return checked;
        if (any)
            return ERROR_ACCESS_DENIED;
        return deleteKeyRow(r, id);
    });
}

} // namespace

namespace {

LONG deleteTree(Registry& r, HKEY key, const char* subKey) {
    OpenKey from{};
    std::vector<std::string_view> parts;
    if (LONG started = startFrom(r, key, subKey, from, parts); started != ERROR_SUCCESS)
        return started;
    REGSAM needed = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
    if (parts.empty())
        needed |= KEY_SET_VALUE;
    if ((from.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    LONG opened = openForReading(r);
    if (opened == ERROR_FILE_NOT_FOUND)
        return parts.empty() ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    if (opened != ERROR_SUCCESS)
        return opened;
    return change(r, [&] {
        std::int64_t id = 0;
        if (LONG found = findKeyToDelete(r, key, from.id, parts, id); found != ERROR_SUCCESS)
            return found;
        if (LONG below = deleteBelow(r, id, parts.empty()); below != ERROR_SUCCESS)
            return below;
        return parts.empty() ? ERROR_SUCCESS : deleteKeyRow(r, id);
    });
}

// One row of an enumeration of an open key, for `read` to copy out: `sql` takes the key's id as
// ?1 and the row's index as ?2. The key must allow `needed`. Past the last row, and in a hive
// not created yet, ERROR_NO_MORE_ITEMS.
template <class Read>
LONG enumerationRow(HKEY key, REGSAM needed, DWORD index, const char* sql, Read&& read) {
    Registry& r = registry();
    Lock lock(r.mutex);
    OpenKey k{};
    if (LONG resolved = resolveAllowing(r, key, needed, k); resolved != ERROR_SUCCESS)
        return resolved;
    LONG opened = openForReading(r);
    if (opened == ERROR_FILE_NOT_FOUND)
        return ERROR_NO_MORE_ITEMS;
    if (opened != ERROR_SUCCESS)
        return opened;
    readSnapshot(r, false);
    LONG result = ERROR_SUCCESS;
    sqlite3_stmt* s = r.hive.prepare(sql, &result);
    if (!s)
        return result;
    hive::Statement q(s);
    q.bind(1, k.id);
    q.bind(2, static_cast<std::int64_t>(index));
    int rc = q.step();
    if (rc == SQLITE_DONE)
        return unlessDeleted(r, key, k.id, ERROR_NO_MORE_ITEMS);
    if (rc != SQLITE_ROW)
        return statementFailed(rc, false);
    return read(q);
}

} // namespace

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                   char* keyClass, DWORD* classSize) {
    if (reserved || !name || !nameSize || (keyClass && !classSize))
        return ERROR_INVALID_PARAMETER;
    return enumerationRow(
        key, KEY_ENUMERATE_SUB_KEYS, index,
        "SELECT name, class FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2",
        [&](hive::Statement& q) {
            std::string_view keyName = q.text(0);
            std::string_view cls = q.text(1);
            bool fits = nameFits(keyName, *nameSize) && (!keyClass || nameFits(cls, *classSize));
            if (fits) {
                putName(keyName, name, nameSize);
                if (keyClass)
                    putName(cls, keyClass, classSize);
            }
            if (classSize)
                *classSize = static_cast<DWORD>(cls.size());
            return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
        });
}

LONG RegEnumValueA(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved,
                   DWORD* type, std::uint8_t* data, DWORD* dataSize) {
    if (reserved || !valueName || !valueNameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return enumerationRow(
        key, KEY_QUERY_VALUE, index,
        "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2",
        [&](hive::Statement& q) {
            std::string_view stored = q.text(0);
            DWORD storedType = static_cast<DWORD>(q.integer(1));
            std::string_view bytes = q.blob(2);
            if (type)
                *type = storedType;
            if (!nameFits(stored, *valueNameSize) || (data && bytes.size() > *dataSize)) {
                if (dataSize)
                    *dataSize = static_cast<DWORD>(bytes.size());
                return ERROR_MORE_DATA;
            }
            putName(stored, valueName, valueNameSize);
            return copyData(storedType, bytes, data, dataSize);
        });
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass,
                     DWORD options, REGSAM access, const void* security, HKEY* result,
                     DWORD* disposition) {
    Registry& r = registry();
    Lock lock(r.mutex);
    backToFileWhenWritable(r);
    LONG result_ = createKey(r, key, subKey, reserved, keyClass, options, access, security, result,
                             disposition);
    endSnapshotWithoutKeys(r);
    return written(r, result_);
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type,
                    const std::uint8_t* data, DWORD size) {
    Registry& r = registry();
    Lock lock(r.mutex);
    backToFileWhenWritable(r);
    return written(r, setValue(r, key, name, reserved, type, data, size));
}

LONG RegDeleteValueA(HKEY key, const char* name) {
    Registry& r = registry();
    Lock lock(r.mutex);
    backToFileWhenWritable(r);
    return written(r, deleteValue(r, key, name), true);
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
    Registry& r = registry();
    Lock lock(r.mutex);
    backToFileWhenWritable(r);
    return written(r, deleteKey(r, key, subKey), true);
}

LONG RegDeleteTreeA(HKEY key, const char* subKey) {
    Registry& r = registry();
    Lock lock(r.mutex);
    backToFileWhenWritable(r);
    return written(r, deleteTree(r, key, subKey), true);
}

void regUseHive(const std::string& path) {
    Registry& r = registry();
    Lock lock(r.mutex);
    r.hive.setPath(path);
    r.handles.clear();
    r.snapshot = false; // went with the connection
    r.hive.depth = 0;
    r.hive.transactionError = ERROR_SUCCESS;
    ++r.hive.generation;
}

std::string regHivePath() {
    Registry& r = registry();
    Lock lock(r.mutex);
    return r.hive.path();
}

void regSetBusyTimeout(int milliseconds) {
    Registry& r = registry();
    Lock lock(r.mutex);
    r.hive.setBusyTimeout(milliseconds);
}

namespace {

bool exists(const std::string& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

// Moves a file that is no hive out of the way, whole: its journal and log files first, under the
// same new name, since SQLite would read a log left behind into the new hive. False, with the
// system's error, when it cannot be moved (then nothing is).
bool moveAside(const std::string& file, std::string& aside, int& error) {
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = file + ".damaged-" + when;
    aside = base;
    for (int n = 2; exists(aside) || exists(aside + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::vector<const char*> moved;
    for (const char* beside : {"-wal", "-journal", "-shm"}) {
        if (!exists(file + beside))
            continue;
        if (::rename((file + beside).c_str(), (aside + beside).c_str()) != 0) {
            error = errno;
            for (const char* back : moved)
                ::rename((aside + back).c_str(), (file + back).c_str());
            return false;
        }
        moved.push_back(beside);
    }
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        error = errno;
        for (const char* back : moved)
            ::rename((aside + back).c_str(), (file + back).c_str());
        return false;
    }
    return true;
}

std::string causeOf(LONG result, int error, const std::string& file) {
    if (result == ERROR_BUSY)
        return "another program holds it locked";
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    if (!folder.empty() && ::access(folder.c_str(), F_OK) == 0 &&
        ::access(folder.c_str(), W_OK) != 0)
        return "its folder cannot be written";
    if (error != 0)
        return std::strerror(error);
    switch (result) {
    case ERROR_ACCESS_DENIED:
        return "permission denied";
    case ERROR_DISK_FULL:
        return "the disk is full";
    case ERROR_CANTREAD:
        return "it cannot be read";
    case ERROR_CANTWRITE:
        return "it cannot be written";
    default:
        return "it cannot be opened";
    }
}

} // namespace

RegHiveOpening regOpenHiveForRun() {
    Registry& r = registry();
    Lock lock(r.mutex);
    hive::Connection& c = r.hive;
    endSnapshot(r);
    r.handles.clear();
    c.close();
    RegHiveOpening opening;
    opening.path = c.path();
    // A hive damaged inside reads without an error but answers with the wrong rows, and writes
    // into it can never be read back: it is moved aside, before anything is written into it,
    // like a file that is no hive at all.
    LONG opened = c.fileDamagedInside() ? ERROR_BADDB : c.open(true);
    int error = c.lastErrno();
    if (opened == ERROR_BADDB) {
        opening.cause = "it is damaged, or another program's database";
        if (moveAside(opening.path, opening.movedTo, error)) {
            opening.outcome = RegHiveOpening::Outcome::MovedAside;
            opened = c.open(true);
            error = c.lastErrno();
        } else {
            opening.movedTo.clear();
            opening.cause += std::string(", and cannot be moved aside: ") + std::strerror(error);
        }
    }
    if (opened == ERROR_SUCCESS && !c.readOnly())
        return opening;
    if (opened == ERROR_SUCCESS)
        opening.cause = "it is read-only";
    else if (opened != ERROR_BADDB)
        opening.cause = causeOf(opened, error, opening.path);
    opening.outcome = RegHiveOpening::Outcome::InMemory;
    // No copy of a file that is no hive, nor of one that is being changed under a lock.
    const bool copy = opened != ERROR_BADDB && opened != ERROR_BUSY && opening.movedTo.empty();
    c.openInMemory(copy, opening.copied);
    return opening;
}
