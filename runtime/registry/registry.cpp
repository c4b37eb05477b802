#include "runtime/registry/registry.h"

#include "runtime/core/text.h"
#include "runtime/registry/hive.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct OpenKey {
    std::int64_t id;
    REGSAM access;
};

struct Registry {
    std::mutex mutex;
    hive::Connection hive;
    std::unordered_map<HKEY, OpenKey> handles;
    // The read transaction that the open keys share, and when it began.
    bool snapshot = false;
    std::chrono::steady_clock::time_point snapshotStart;
    // Handles count up and are never reused, so a closed handle stays invalid; they stay well
    // below the roots' values.
    HKEY nextHandle = 0x1000;
};

Registry& registry() {
    static Registry r;
    return r;
}

using Lock = std::lock_guard<std::mutex>;

REGSAM effectiveAccess(REGSAM access) {
    if (access & (MAXIMUM_ALLOWED | GENERIC_ALL))
        access |= KEY_ALL_ACCESS;
    if (access & GENERIC_READ)
        access |= KEY_READ;
    if (access & GENERIC_WRITE)
        access |= KEY_WRITE;
    return access;
}

bool isRoot(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

bool resolve(Registry& r, HKEY key, OpenKey& out) {
    switch (key) {
    case HKEY_CLASSES_ROOT:
        out = {hive::classesRootId, KEY_ALL_ACCESS};
        return true;
    case HKEY_CURRENT_USER:
        out = {hive::currentUserId, KEY_ALL_ACCESS};
        return true;
    case HKEY_LOCAL_MACHINE:
        out = {hive::localMachineId, KEY_ALL_ACCESS};
        return true;
    default:
        break;
    }
    auto found = r.handles.find(key);
    if (found == r.handles.end())
        return false;
    out = found->second;
    return true;
}

HKEY newHandle(Registry& r, std::int64_t id, REGSAM access) {
    HKEY handle = r.nextHandle;
    r.nextHandle += 4;
    r.handles.emplace(handle, OpenKey{id, effectiveAccess(access)});
    return handle;
}

// A key path below a key: parts separated by "\". Any number of trailing "\" is allowed; an empty
// part (a leading "\" or "\\" inside, or a path of "\" alone) is a bad path, as is a part longer
// than a key name may be.
LONG splitPath(const char* subKey, std::vector<std::string_view>& parts) {
    parts.clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::string_view path(subKey);
    std::size_t last = path.find_last_not_of('\\');
    if (last == std::string_view::npos)
        return ERROR_BAD_PATHNAME;
    path.remove_suffix(path.size() - last - 1);
    std::size_t begin = 0;
    while (true) {
        std::size_t end = path.find('\\', begin);
        std::string_view part = path.substr(
            begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (part.empty())
            return ERROR_BAD_PATHNAME;
        if (part.size() > maxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        parts.push_back(part);
        if (end == std::string_view::npos)
            return ERROR_SUCCESS;
        begin = end + 1;
    }
}

LONG statementFailed(int rc, bool writing) {
    LONG result = hive::resultOf(rc, writing);
    return result == ERROR_SUCCESS ? (writing ? ERROR_CANTWRITE : ERROR_CANTREAD) : result;
}

// The id of the child `name` of `parent`: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or a hive error.
LONG findChild(Registry& r, std::int64_t parent, std::string_view name, std::int64_t& id) {
    LONG result = ERROR_SUCCESS;
    sqlite3_stmt* s =
        r.hive.prepare("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2", &result);
    if (!s)
        return result;
    hive::Statement q(s);
    q.bind(1, parent);
    q.bind(2, foldCase(name));
    int rc = q.step();
    if (rc == SQLITE_ROW) {
        id = q.integer(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : statementFailed(rc, false);
}

// ERROR_SUCCESS when the key still exists, ERROR_KEY_DELETED when it has gone.
LONG keyExists(Registry& r, std::int64_t id) {
    LONG result = ERROR_SUCCESS;
    sqlite3_stmt* s = r.hive.prepare("SELECT 1 FROM keys WHERE id = ?1", &result);
    if (!s)
        return result;
    hive::Statement q(s);
    q.bind(1, id);
    int rc = q.step();
    if (rc == SQLITE_ROW)
        return ERROR_SUCCESS;
    return rc == SQLITE_DONE ? ERROR_KEY_DELETED : statementFailed(rc, false);
}

// The answer `empty` of a call that found nothing below the key `id` that `key` names, unless the
// key itself has gone. A deleted key keeps no values or subkeys, so only an empty answer needs the
// look: a handle to a deleted key must not pass for a handle to an empty one.
LONG unlessDeleted(Registry& r, HKEY key, std::int64_t id, LONG empty) {
    if (isRoot(key))
        return empty;
    LONG exists = keyExists(r, id);
    return exists == ERROR_SUCCESS ? empty : exists;
}

// Walks the parts down from `from`. With `create`, missing keys are made with the given class and
// `created` tells whether any was; without it, a missing part is ERROR_FILE_NOT_FOUND.
LONG walk(Registry& r, std::int64_t from, const std::vector<std::string_view>& parts, bool create,
          std::string_view keyClass, std::int64_t& id, bool& created) {
    id = from;
    created = false;
    for (std::string_view part : parts) {
        std::int64_t child = 0;
        LONG found = findChild(r, id, part, child);
        if (found == ERROR_FILE_NOT_FOUND && create) {
            LONG result = ERROR_SUCCESS;
            sqlite3_stmt* s = r.hive.prepare(
                "INSERT INTO keys(parent, name, fold, class) VALUES (?1, ?2, ?3, ?4)", &result);
            if (!s)
                return result;
            hive::Statement insert(s);
            insert.bind(1, id);
            insert.bind(2, part);
            insert.bind(3, foldCase(part));
            insert.bind(4, keyClass);
            int rc = insert.step();
            if (rc != SQLITE_DONE)
                return statementFailed(rc, true);
            child = r.hive.lastInsertId();
            created = true;
        } else if (found != ERROR_SUCCESS) {
            return found;
        }
        id = child;
    }
    return ERROR_SUCCESS;
}

// The key a path stands below, named by its handle, and the parts of the path.
LONG startFrom(Registry& r, HKEY key, const char* subKey, OpenKey& from,
               std::vector<std::string_view>& parts) {
    if (!resolve(r, key, from))
        return ERROR_INVALID_HANDLE;
    return splitPath(subKey, parts);
}

// The key the parts name below `from`, without making any; ERROR_FILE_NOT_FOUND if one is missing.
LONG findKey(Registry& r, std::int64_t from, const std::vector<std::string_view>& parts,
             std::int64_t& id) {
    bool created = false;
    return walk(r, from, parts, false, {}, id, created);
}

// Opens the hive for a read. A hive that does not exist yet holds only the empty roots.
LONG openForReading(Registry& r) {
    return r.hive.open(false);
}

// Reads made while keys are open share one read transaction. The open, the queries and the close
// of one operation then see one state of the hive (a value cannot change between the size query
// and the data query), and the file's locks are taken once per operation rather than once per
// statement. A snapshot older than this is renewed at the next call, so a key left open never
// keeps its caller on old data for long.
constexpr auto snapshotLifetime = std::chrono::milliseconds(50);

void endSnapshot(Registry& r) {
    if (!r.snapshot)
        return;
    if (r.hive.inTransaction())
        r.hive.exec("COMMIT");
    r.snapshot = false;
}

// Before a read: joins the open snapshot or, when keys are open (or one is being opened), starts
// one. Inside a RegTransaction the transaction itself is the snapshot.
void readSnapshot(Registry& r, bool opening) {
    hive::Connection& c = r.hive;
    if (c.depth > 0 || !c.isOpen())
        return;
    auto now = std::chrono::steady_clock::now();
    if (r.snapshot && (!c.inTransaction() || now - r.snapshotStart > snapshotLifetime))
        endSnapshot(r);
    if (!r.snapshot && (opening || !r.handles.empty()) && c.exec("BEGIN") == SQLITE_OK) {
        r.snapshot = true;
        r.snapshotStart = now;
    }
}

// After a call that may have opened a key: with no key open, the snapshot has no reader left.
void endSnapshotWithoutKeys(Registry& r) {
    if (r.handles.empty())
        endSnapshot(r);
}

// The result of a call that writes. A failure inside an open transaction dooms it, so nothing of
// the record lands, whether or not the caller looks at the result. A deletion of what is not there
// (the value or key, or the key it was looked for under) changed nothing and so does not.
LONG written(Registry& r, LONG result, bool deletion = false) {
    hive::Connection& c = r.hive;
    bool harmless = deletion && (result == ERROR_FILE_NOT_FOUND || result == ERROR_KEY_DELETED);
    if (result != ERROR_SUCCESS && !harmless && c.depth > 0 && c.transactionError == ERROR_SUCCESS)
        c.transactionError = result;
    return result;
}

// Runs a change to the hive: on its own in one transaction, or as part of the open RegTransaction.
template <class Body> LONG change(Registry& r, Body&& body) {
    hive::Connection& c = r.hive;
    if (c.depth > 0 && c.transactionError != ERROR_SUCCESS)
        return c.transactionError;
    LONG result = c.open(true);
    if (result == ERROR_SUCCESS) {
        if (c.depth == 0) {
            endSnapshot(r); // a write needs the newest state and the write lock
            int rc = c.exec("BEGIN IMMEDIATE");
            if (rc != SQLITE_OK) {
                result = statementFailed(rc, true);
            } else {
                result = body();
                if (result == ERROR_SUCCESS) {
                    rc = c.exec("COMMIT");
                    if (rc != SQLITE_OK)
                        result = statementFailed(rc, true);
                }
                if (c.inTransaction())
                    c.exec("ROLLBACK");
            }
        } else if (!c.inTransaction()) {
            // The engine gave the transaction up after an earlier failure; landing this write on
            // its own would break the record.
            result = ERROR_CANTWRITE;
        } else {
            result = body();
        }
    }
    return result;
}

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
    *result = newHandle(r, id, access);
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
    *result = newHandle(r, id, access);
    return ERROR_SUCCESS;
}

} // namespace

namespace {

LONG queryValue(Registry& r, HKEY key, const char* name, DWORD* reserved, DWORD* type,
                std::uint8_t* data, DWORD* size) {
    if (reserved || (data && !size))
        return ERROR_INVALID_PARAMETER;
    OpenKey k{};
    if (!resolve(r, key, k))
        return ERROR_INVALID_HANDLE;
    if (!(k.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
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
    if (!resolve(r, key, k))
        return ERROR_INVALID_HANDLE;
    if (!(k.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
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
    if (!resolve(r, key, k))
        return ERROR_INVALID_HANDLE;
    if (!(k.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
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
    for (const char* sql : {deleteValues, deleteKeys}) {
        LONG result = ERROR_SUCCESS;
        sqlite3_stmt* s = r.hive.prepare(sql, &result);
        if (!s)
            return result;
        hive::Statement q(s);
        q.bind(1, id);
        if (sql == deleteValues)
            q.bind(2, std::int64_t{ownValues ? 1 : 0});
        int rc = q.step();
        if (rc != SQLITE_DONE)
            return statementFailed(rc, true);
    }
    return ERROR_SUCCESS;
}

LONG deleteKeyRow(Registry& r, std::int64_t id) {
    for (const char* sql : {"DELETE FROM vals WHERE key = ?1", "DELETE FROM keys WHERE id = ?1"}) {
        LONG result = ERROR_SUCCESS;
        sqlite3_stmt* s = r.hive.prepare(sql, &result);
        if (!s)
            return result;
        hive::Statement q(s);
        q.bind(1, id);
        int rc = q.step();
        if (rc != SQLITE_DONE)
            return statementFailed(rc, true);
    }
    return ERROR_SUCCESS;
}

LONG hasSubKeys(Registry& r, std::int64_t id, bool& any) {
    LONG result = ERROR_SUCCESS;
    sqlite3_stmt* s = r.hive.prepare("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1", &result);
    if (!s)
        return result;
    hive::Statement q(s);
    q.bind(1, id);
    int rc = q.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return statementFailed(rc, false);
    any = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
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
    if (!resolve(r, key, k))
        return ERROR_INVALID_HANDLE;
    if (!(k.access & needed))
        return ERROR_ACCESS_DENIED;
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
    LONG result_ = createKey(r, key, subKey, reserved, keyClass, options, access, security, result,
                             disposition);
    endSnapshotWithoutKeys(r);
    return written(r, result_);
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type,
                    const std::uint8_t* data, DWORD size) {
    Registry& r = registry();
    Lock lock(r.mutex);
    return written(r, setValue(r, key, name, reserved, type, data, size));
}

LONG RegDeleteValueA(HKEY key, const char* name) {
    Registry& r = registry();
    Lock lock(r.mutex);
    return written(r, deleteValue(r, key, name), true);
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
    Registry& r = registry();
    Lock lock(r.mutex);
    return written(r, deleteKey(r, key, subKey), true);
}

LONG RegDeleteTreeA(HKEY key, const char* subKey) {
    Registry& r = registry();
    Lock lock(r.mutex);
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

RegTransaction::RegTransaction() {
    Registry& r = registry();
    Lock lock(r.mutex);
    hive::Connection& c = r.hive;
    depth_ = ++c.depth;
    generation_ = c.generation;
    if (depth_ == 1) {
        c.transactionError = c.open(true);
        if (c.transactionError == ERROR_SUCCESS) {
            endSnapshot(r);
            // Immediate: the record's reads and writes see no other writer in between.
            int rc = c.exec("BEGIN IMMEDIATE");
            if (rc != SQLITE_OK)
                c.transactionError = statementFailed(rc, true);
        }
    } else if (c.transactionError == ERROR_SUCCESS) {
        int rc = c.exec("SAVEPOINT inner");
        if (rc != SQLITE_OK)
            c.transactionError = statementFailed(rc, true);
    }
}

LONG RegTransaction::commit() {
    Registry& r = registry();
    Lock lock(r.mutex);
    hive::Connection& c = r.hive;
    if (done_)
        return ERROR_INVALID_PARAMETER;
    done_ = true;
    if (generation_ != c.generation)
        return ERROR_INVALID_HANDLE;
    if (c.transactionError == ERROR_SUCCESS && !c.inTransaction())
        c.transactionError = ERROR_CANTWRITE;
    LONG result = c.transactionError;
    if (depth_ == 1) {
        if (result == ERROR_SUCCESS) {
            int rc = c.exec("COMMIT");
            if (rc != SQLITE_OK)
                result = statementFailed(rc, true);
        }
        if (c.inTransaction())
            c.exec("ROLLBACK");
        c.transactionError = ERROR_SUCCESS;
    } else if (result == ERROR_SUCCESS) {
        int rc = c.exec("RELEASE inner");
        if (rc != SQLITE_OK)
            c.transactionError = result = statementFailed(rc, true);
    }
    c.depth = depth_ - 1;
    return result;
}

RegTransaction::~RegTransaction() {
    if (done_)
        return;
    Registry& r = registry();
    Lock lock(r.mutex);
    hive::Connection& c = r.hive;
    if (generation_ != c.generation)
        return;
    if (depth_ == 1) {
        if (c.inTransaction())
            c.exec("ROLLBACK");
        c.transactionError = ERROR_SUCCESS;
    } else if (c.transactionError == ERROR_SUCCESS && c.inTransaction()) {
        int rc = c.exec("ROLLBACK TO inner");
        if (rc == SQLITE_OK)
            rc = c.exec("RELEASE inner");
        if (rc != SQLITE_OK)
            c.transactionError = statementFailed(rc, true);
    }
    c.depth = depth_ - 1;
}
