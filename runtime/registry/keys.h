#pragma once

// Inside the registry calls: the process's one registry state (the hive connection, the open
// handles, the read snapshot they share) and finding keys by handle and by path. Internal to
// runtime/registry.

#include "runtime/registry/hive.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace reg {

// What a handle stands for: a key, the rights it was opened with, and how deep below its root the
// key lies (a root is 0), so that a path below it is held to maxKeyDepth without a walk up.
struct OpenKey {
    std::int64_t id;
    REGSAM access;
    DWORD depth = 0;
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

// The state every call works on, under its mutex.
Registry& registry();
using Lock = std::lock_guard<std::mutex>;

// Whether a handle is one of the three roots, which are always there.
bool isRoot(HKEY key);

// The key and the rights a handle stands for: a root, or a key opened through the calls. False
// for a handle that names nothing (never made, or closed).
bool resolve(Registry& r, HKEY key, OpenKey& out);
// The same for a call that needs the rights `needed`: ERROR_INVALID_HANDLE for a handle that names
// nothing, ERROR_ACCESS_DENIED for one without all of them.
LONG resolveAllowing(Registry& r, HKEY key, REGSAM needed, OpenKey& out);

// A new handle to the key `id`, `depth` levels below its root, with the rights asked for and those
// the generic rights stand for.
HKEY newHandle(Registry& r, std::int64_t id, DWORD depth, REGSAM access);

// A key path below a key: parts separated by "\". Any number of trailing "\" is allowed; an empty
// part (a leading "\" or "\\" inside, or a path of "\" alone) is a bad path, as is a part longer
// than a key name may be.
LONG splitPath(const char* subKey, std::vector<std::string_view>& parts);

// The result code of a statement that failed with SQLite's `rc`; never ERROR_SUCCESS.
LONG statementFailed(int rc, bool writing);

// The id of the child `name` of `parent`: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or a hive error.
LONG findChild(Registry& r, std::int64_t parent, std::string_view name, std::int64_t& id);

// Whether the query `sql`, with `id` for ?1, gives a row: ERROR_SUCCESS and `found`, or the
// hive's error.
LONG anyRow(Registry& r, const char* sql, std::int64_t id, bool& found);

// ERROR_SUCCESS when the key still exists, ERROR_KEY_DELETED when it has gone.
LONG keyExists(Registry& r, std::int64_t id);

// The answer `empty` of a call that found nothing below the key `id` that `key` names, unless the
// key itself has gone. A deleted key keeps no values or subkeys, so only an empty answer needs the
// look: a handle to a deleted key must not pass for a handle to an empty one.
LONG unlessDeleted(Registry& r, HKEY key, std::int64_t id, LONG empty);

// Walks the parts down from `from`. With `create`, missing keys are made with the given class and
// `created` tells whether any was; without it, a missing part is ERROR_FILE_NOT_FOUND.
LONG walk(Registry& r, std::int64_t from, const std::vector<std::string_view>& parts, bool create,
          std::string_view keyClass, std::int64_t& id, bool& created);

// The key a path stands below, named by its handle, and the parts of the path. A path that would
// end deeper than maxKeyDepth below the root is ERROR_INVALID_PARAMETER, as a part too long is:
// no such key can be made, so none can be opened or deleted either.
LONG startFrom(Registry& r, HKEY key, const char* subKey, OpenKey& from,
               std::vector<std::string_view>& parts);

// The key the parts name below `from`, without making any; ERROR_FILE_NOT_FOUND if one is missing.
LONG findKey(Registry& r, std::int64_t from, const std::vector<std::string_view>& parts,
             std::int64_t& id);

} // namespace reg
