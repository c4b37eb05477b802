/*
 * Turns a handle and a backslash-separated path into the id of a row in the hive's keys table.
 * startFrom resolves the handle and splits the path; walk then goes down one part at a time
 * through findChild, inserting missing rows if asked, and findKey is the same walk without
 * inserting. The functions share the Registry passed to them and take no lock themselves, so the
 * caller must hold its mutex throughout. Results are platform codes, with SQLite failures
 * translated by statementFailed.
 */
#include "runtime/registry/keys.h"

#include "runtime/core/text.h"

namespace reg {

namespace {

// Adds the specific rights to the mask and leaves the generic bits set, so resolveAllowing can
// test for specific rights alone.
REGSAM effectiveAccess(REGSAM access) {
    if (access & (MAXIMUM_ALLOWED | GENERIC_ALL))
        access |= KEY_ALL_ACCESS;
    if (access & GENERIC_READ)
        access |= KEY_READ;
    if (access & GENERIC_WRITE)
        access |= KEY_WRITE;
    return access;
}

} // namespace

Registry& registry() {
    static Registry r;
    return r;
}

bool isRoot(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

bool resolve(Registry& r, HKEY key, OpenKey& out) {
    // Roots are matched before the handle table is searched; they carry full access and the
    // default depth of 0.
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

LONG resolveAllowing(Registry& r, HKEY key, REGSAM needed, OpenKey& out) {
    if (!resolve(r, key, out))
        return ERROR_INVALID_HANDLE;
    return (out.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

HKEY newHandle(Registry& r, std::int64_t id, DWORD depth, REGSAM access) {
    // Handles go up in steps of 4: the first is 0x1000, the next 0x1004.
    HKEY handle = r.nextHandle;
    r.nextHandle += 4;
    r.handles.emplace(handle, OpenKey{id, effectiveAccess(access), depth});
    return handle;
}

// The parts are views into subKey, so that string must outlive them. A null or empty path gives no
// parts and succeeds, which names the starting key itself.
LONG splitPath(const char* subKey, std::vector<std::string_view>& parts) {
    parts.clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::string_view path(subKey);
    std::size_t last = path.find_last_not_of('\\');
    if (last == std::string_view::npos)
        return ERROR_BAD_PATHNAME;
    // For "a\b\\" typed with two trailing backslashes, last is 2 and two characters go, leaving
    // "a\b".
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
    // A code that resultOf maps to ERROR_SUCCESS still becomes an error, so a caller can return
    // this without reporting success by mistake.
    return result == ERROR_SUCCESS ? (writing ? ERROR_CANTWRITE : ERROR_CANTREAD) : result;
}

LONG findChild(Registry& r, std::int64_t parent, std::string_view name, std::int64_t& id) {
    LONG result = ERROR_SUCCESS;
    sqlite3_stmt* s =
        r.hive.prepare("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2", &result);
    if (!s)
        return result;
    hive::Statement q(s);
    q.bind(1, parent);
    // Compares folded names, matching the fold column that walk fills, so spellings that fold
    // alike find the same key.
    q.bind(2, foldCase(name));
    int rc = q.step();
    if (rc == SQLITE_ROW) {
        id = q.integer(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : statementFailed(rc, false);
}

// The statement cache is keyed by the pointer, not the characters, so sql should be a string
// literal. On an error found is left as it was.
LONG anyRow(Registry& r, const char* sql, std::int64_t id, bool& found) {
    LONG result = ERROR_SUCCESS;
    sqlite3_stmt* s = r.hive.prepare(sql, &result);
    if (!s)
        return result;
    hive::Statement q(s);
    q.bind(1, id);
    int rc = q.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return statementFailed(rc, false);
    found = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
}

LONG keyExists(Registry& r, std::int64_t id) {
    bool found = false;
    if (LONG looked = anyRow(r, "SELECT 1 FROM keys WHERE id = ?1", id, found);
        looked != ERROR_SUCCESS)
        return looked;
    return found ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG unlessDeleted(Registry& r, HKEY key, std::int64_t id, LONG empty) {
    if (isRoot(key))
        return empty;
    LONG exists = keyExists(r, id);
    return exists == ERROR_SUCCESS ? empty : exists;
}

// With no parts, id is simply from, and the hive is not asked whether that key exists. Keys
// inserted before a later part fails are not removed here; undoing them takes a transaction around
// the call.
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
            // Read before the next insert changes it; the new row becomes the parent of the
            // following part.
            child = r.hive.lastInsertId();
            created = true;
        } else if (found != ERROR_SUCCESS) {
            return found;
        }
        id = child;
    }
    return ERROR_SUCCESS;
}

LONG startFrom(Registry& r, HKEY key, const char* subKey, OpenKey& from,
               std::vector<std::string_view>& parts) {
    if (!resolve(r, key, from))
        return ERROR_INVALID_HANDLE;
    if (LONG split = splitPath(subKey, parts); split != ERROR_SUCCESS)
        return split;
    // The subtraction relies on from.depth being at most maxKeyDepth. A key at depth 2 leaves room
    // for maxKeyDepth - 2 more parts.
    return parts.size() > maxKeyDepth - from.depth ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

LONG findKey(Registry& r, std::int64_t from, const std::vector<std::string_view>& parts,
             std::int64_t& id) {
    bool created = false;
    return walk(r, from, parts, false, {}, id, created);
}

} // namespace reg
