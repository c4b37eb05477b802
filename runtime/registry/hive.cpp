#include "runtime/registry/hive.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hive {

namespace {

// "QLMR": marks a file as a Quelmora hive, so that a hive path that names some other program's
// SQLite database is refused instead of being written into.
constexpr std::int64_t applicationId = 0x514C4D52;
constexpr std::int64_t schemaVersion = 1;

// Keys form a tree by parent id; `fold` is the name as foldCase folds it, for matching without
// regard to case. AUTOINCREMENT keeps ids of deleted keys from coming back, so a stale handle never
// reaches a key that was created later. Values keep their first creation order through their id.
const char* const schemaSql = R"sql(
CREATE TABLE keys(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    class TEXT NOT NULL DEFAULT '',
    UNIQUE(parent, fold));
CREATE TABLE vals(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key INTEGER NOT NULL,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, fold));
INSERT INTO keys(id, parent, name, fold) VALUES
    (1, 0, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),
    (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user'),
    (3, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine');
)sql";

std::string defaultHivePath() {
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') {
        base = data;
    } else {
        // A relative XDG_DATA_HOME is to be ignored, like an unset one.
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = std::string(home ? home : "") + "/.local/share";
    }
    return base + "/quelmora/hive.db";
}

LONG resultOfErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    default:
        return ERROR_CANTOPEN;
    }
}

// Creates the missing folders above the hive file, private to the user as the data folders are.
LONG makeParentFolders(const std::string& file) {
    std::size_t slash = file.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return ERROR_SUCCESS;
    std::string folder = file.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_CANTOPEN;
    if (LONG above = makeParentFolders(folder); above != ERROR_SUCCESS)
        return above;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return resultOfErrno(errno);
    return ERROR_SUCCESS;
}

} // namespace

LONG resultOf(int sqliteResult, bool writing) {
    switch (sqliteResult & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_CONSTRAINT:
        return ERROR_BADDB;
    case SQLITE_CANTOPEN:
        return ERROR_CANTOPEN;
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return ERROR_INVALID_PARAMETER;
    case SQLITE_IOERR:
        if (sqliteResult == SQLITE_IOERR_READ || sqliteResult == SQLITE_IOERR_SHORT_READ)
            return ERROR_CANTREAD;
        if (sqliteResult == SQLITE_IOERR_NOMEM)
            return ERROR_NOT_ENOUGH_MEMORY;
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    default:
        return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

Statement::~Statement() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

void Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(s_, index, value);
}

void Statement::bind(int index, std::string_view text) {
    // A non-null pointer even for empty text, so it binds '' and not NULL.
    sqlite3_bind_text(s_, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void Statement::bindBlob(int index, const void* data, std::size_t size) {
    sqlite3_bind_blob(s_, index, data ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
}

int Statement::step() {
    return sqlite3_step(s_);
}

std::int64_t Statement::integer(int column) {
    return sqlite3_column_int64(s_, column);
}

std::string_view Statement::text(int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    int n = sqlite3_column_bytes(s_, column);
    return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

std::string_view Statement::blob(int column) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, column));
    int n = sqlite3_column_bytes(s_, column);
    return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

Connection::~Connection() {
    close();
}

void Connection::setPath(const std::string& path) {
    close();
    path_ = path;
}

std::string Connection::path() const {
    return path_.empty() ? defaultHivePath() : path_;
}

void Connection::setBusyTimeout(int milliseconds) {
    busyTimeout_ = milliseconds < 0 ? 0 : milliseconds;
    if (db_)
        sqlite3_busy_timeout(db_, busyTimeout_);
}

void Connection::finalizeStatements() {
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    statements_.clear();
}

void Connection::close() {
    finalizeStatements();
    if (db_) {
        // A transaction still open here is undone: nothing half-written lands.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    inMemory_ = false;
    copyOfFile_ = false;
    diverged_ = false;
}

LONG Connection::open(bool forWriting) {
    if (db_)
        return ERROR_SUCCESS;
    const std::string file = path();
    struct stat st {};
    bool exists = ::stat(file.c_str(), &st) == 0;
    lastErrno_ = 0;
    if (!exists) {
        if (!forWriting)
            return ERROR_FILE_NOT_FOUND;
        if (LONG made = makeParentFolders(file); made != ERROR_SUCCESS) {
            lastErrno_ = errno;
            return made;
        }
    } else if (!S_ISREG(st.st_mode)) {
        return ERROR_CANTOPEN;
    } else if (LONG seen = lookAtFile(file); seen != ERROR_SUCCESS) {
        return seen;
    }
    if (LONG opened = openFile(!exists); opened != ERROR_SUCCESS)
        return opened;
    LONG checked = checkSchema(forWriting);
    if (checked != ERROR_SUCCESS) {
        lastErrno_ = sqlite3_system_errno(db_);
        close();
    }
    return checked;
}

namespace {

constexpr int openFlags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;

// The file is input that anyone could have edited: no triggers or views of its own may run
// functions with side effects, and the schema cannot be written through SQL.
void distrustSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

bool queryInteger(sqlite3* db, const char* sql, std::int64_t& value, int& rc);

// Whether an open database holds a hive of this schema; `rc` the SQLite result when it cannot tell.
bool holdsHive(sqlite3* db, int& rc) {
    std::int64_t id = 0, version = 0, objects = 0;
    return queryInteger(db, "PRAGMA application_id", id, rc) && id == applicationId &&
           queryInteger(db, "PRAGMA user_version", version, rc) && version == schemaVersion &&
           queryInteger(db, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')",
                        objects, rc) &&
           objects == 0;
}

// A file name as an SQLite URI path: every byte but the plainest ones percent-encoded.
std::string uriPath(const std::string& file) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char ch : file) {
        if (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '-' || ch == '_') {
            uri.push_back(static_cast<char>(ch));
        } else {
            uri.push_back('%');
            uri.push_back(hex[ch >> 4]);
            uri.push_back(hex[ch & 15]);
        }
    }
    return uri;
}

// Opens the file to read it. A file this process may not write gets no shared index of its log
// made for it: SQLite would make one with the file's own mode, and an index that may only be read
// keeps every later connection from writing, even once the file may be written again. Such a
// file, and one whose index cannot be made (`asItLies`), is read as it lies.
int openToRead(const std::string& file, sqlite3** db, bool asItLies = false) {
    struct stat st {};
    if (asItLies ||
        (::access(file.c_str(), W_OK) != 0 && ::stat((file + "-shm").c_str(), &st) != 0))
        return sqlite3_open_v2(("file:" + uriPath(file) + "?immutable=1").c_str(), db,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | openFlags, nullptr);
    return sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READONLY | openFlags, nullptr);
}

// A hive in memory holding a copy of the hive file's keys and values, or null when the file cannot
// be read as a hive. Without waiting for another process's lock: a lock that keeps readers out
// means the file is being changed, and no copy is taken of it then. A file that can be read but
// not mapped for sharing (its folder cannot be written, the disk is full) is read as it lies.
sqlite3* copyOfHive(const std::string& file) {
    sqlite3* copy = nullptr;
    for (bool asItLies : {false, true}) {
        sqlite3* source = nullptr;
        int rc = openToRead(file, &source, asItLies);
        bool ours = false;
        if (rc == SQLITE_OK) {
            distrustSchema(source);
            ours = holdsHive(source, rc);
        }
        if (rc == SQLITE_BUSY || (rc & 0xFF) == SQLITE_BUSY) {
            sqlite3_close_v2(source);
            return nullptr;
        }
        if (ours && sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE | openFlags,
                                    nullptr) != SQLITE_OK) {
            sqlite3_close_v2(copy);
            copy = nullptr;
        } else if (ours) {
            // An in-memory copy takes its pages only at the source's page size.
            std::int64_t pageSize = 0;
            int unused = SQLITE_OK;
            if (queryInteger(source, "PRAGMA page_size", pageSize, unused))
                sqlite3_exec(copy, ("PRAGMA page_size = " + std::to_string(pageSize)).c_str(),
                             nullptr, nullptr, nullptr);
            sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
            bool whole = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
            int checked = SQLITE_OK;
            if (!whole || !holdsHive(copy, checked)) {
                sqlite3_close_v2(copy);
                copy = nullptr;
            }
        }
        sqlite3_close_v2(source);
        if (copy)
            return copy;
    }
    return nullptr;
}

} // namespace

LONG Connection::lookAtFile(const std::string& file) {
    sqlite3* db = nullptr;
    int rc = openToRead(file, &db);
    LONG result = ERROR_SUCCESS;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyTimeout_);
        distrustSchema(db);
        std::int64_t id = 0;
        std::int64_t objects = 0;
        if (!queryInteger(db, "PRAGMA application_id", id, rc))
            result = resultOf(rc, false);
        else if (id != 0 && id != applicationId)
            result = ERROR_BADDB;
        else if (id == 0 && !queryInteger(db, "SELECT count(*) FROM sqlite_schema", objects, rc))
            result = resultOf(rc, false);
        else if (objects != 0)
            result = ERROR_BADDB; // some other program's database
    } else {
        result = resultOf(rc, false);
    }
    if (result != ERROR_SUCCESS && result != ERROR_BADDB)
        lastErrno_ = sqlite3_system_errno(db);
    sqlite3_close_v2(db);
    return result == ERROR_CANTREAD ? ERROR_CANTOPEN : result;
}

LONG Connection::openInMemory(bool copyFile, bool& copied) {
    close();
    sqlite3* memory = copyFile ? copyOfHive(path()) : nullptr;
    copied = memory != nullptr;
    if (!memory) {
        int rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | openFlags, nullptr);
        const std::string marks = "PRAGMA application_id = " + std::to_string(applicationId) +
                                  "; PRAGMA user_version = " + std::to_string(schemaVersion);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(memory, schemaSql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(memory, marks.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(memory);
            return resultOf(rc, true);
        }
    }
    distrustSchema(memory);
    db_ = memory;
    inMemory_ = true;
    copyOfFile_ = copied;
    return ERROR_SUCCESS;
}

void Connection::backToFileWhenWritable() {
    if (!inMemory_ || !copyOfFile_ || diverged_)
        return;
    finalizeStatements();
    sqlite3* memory = db_;
    db_ = nullptr;
    const int wait = busyTimeout_;
    busyTimeout_ = 0;
    LONG opened = open(true);
    busyTimeout_ = wait;
    if (opened == ERROR_SUCCESS && sqlite3_db_readonly(db_, "main") == 0) {
        sqlite3_busy_timeout(db_, busyTimeout_);
        sqlite3_close_v2(memory);
        inMemory_ = false;
        copyOfFile_ = false;
        return;
    }
    finalizeStatements();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = memory;
    inMemory_ = true;
    copyOfFile_ = true;
    diverged_ = false;
}

bool Connection::readOnly() const {
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

bool Connection::fileDamagedInside() const {
    sqlite3* db = nullptr;
    bool damaged = false;
    if (openToRead(path(), &db) == SQLITE_OK) {
        distrustSchema(db);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* answer = sqlite3_column_text(s, 0);
            damaged = !answer || std::string_view(reinterpret_cast<const char*>(answer)) != "ok";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return damaged;
}

LONG Connection::openFile(bool create) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    // A file that may only be read is opened to be read (and no index made for it, openToRead).
    int rc = create || ::access(path().c_str(), W_OK) == 0
                 ? sqlite3_open_v2(path().c_str(), &db_, flags, nullptr)
                 : openToRead(path(), &db_);
    if (rc != SQLITE_OK) {
        LONG result = resultOf(rc, create);
        lastErrno_ = sqlite3_system_errno(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return result == ERROR_CANTWRITE || result == ERROR_CANTREAD ? ERROR_CANTOPEN : result;
    }
    sqlite3_busy_timeout(db_, busyTimeout_);
    distrustSchema(db_);
    return ERROR_SUCCESS;
}

namespace {

// One integer from a pragma or query; false when it cannot be read.
bool queryInteger(sqlite3* db, const char* sql, std::int64_t& value, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK)
        return false;
    rc = sqlite3_step(s);
    bool ok = rc == SQLITE_ROW;
    if (ok) {
        value = sqlite3_column_int64(s, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return ok;
}

} // namespace

LONG Connection::checkSchema(bool forWriting) {
    // Nothing is changed in a file before it is known to be a hive (or empty and to become one).
    std::int64_t id = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    int rc = SQLITE_OK;
    if (!queryInteger(db_, "PRAGMA application_id", id, rc))
        return resultOf(rc, forWriting);
    if (id == applicationId) {
        if (!queryInteger(db_, "PRAGMA user_version", version, rc))
            return resultOf(rc, forWriting);
        if (!queryInteger(db_,
                          "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')",
                          objects, rc))
            return resultOf(rc, forWriting);
        if (version != schemaVersion || objects != 0)
            return ERROR_BADDB;
        setModes();
        return ERROR_SUCCESS;
    }
    if (id != 0)
        return ERROR_BADDB;
    if (!queryInteger(db_, "SELECT count(*) FROM sqlite_schema", objects, rc))
        return resultOf(rc, forWriting);
    if (objects != 0)
        return ERROR_BADDB; // some other program's database
    if (!forWriting)
        return ERROR_FILE_NOT_FOUND; // an empty file: nothing stored yet

    // A new hive. Another process may be creating it at the same moment: the immediate
    // transaction makes one of us wait, and the second finds the schema there.
    setModes();
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return resultOf(rc, true);
    if (!queryInteger(db_, "PRAGMA application_id", id, rc)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return resultOf(rc, true);
    }
    if (id == 0) {
        const std::string marks = "PRAGMA application_id = " + std::to_string(applicationId) +
                                  "; PRAGMA user_version = " + std::to_string(schemaVersion);
        rc = sqlite3_exec(db_, schemaSql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db_, marks.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        LONG result = resultOf(rc, true);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    }
    return id == 0 || id == applicationId ? ERROR_SUCCESS : ERROR_BADDB;
}

void Connection::setModes() {
    // Write-ahead logging: the tool reads while the game writes and the other way round, and a
    // commit is one append to the log. FULL syncs the log at every commit, so a write that has
    // returned survives a crash of the machine too, not only of the program. Setting the mode
    // fails harmlessly on a hive we may only read.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
}

sqlite3_stmt* Connection::prepare(const char* sql, LONG* result) {
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return found->second;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        // Our statements fit our schema; one that does not compile meets a file that is not ours.
        *result = rc == SQLITE_ERROR ? ERROR_BADDB : resultOf(rc, false);
        return nullptr;
    }
    statements_.emplace(sql, s);
    return s;
}

int Connection::exec(const char* sql) {
    LONG unused = ERROR_SUCCESS;
    sqlite3_stmt* s = prepare(sql, &unused);
    if (!s)
        return sqlite3_errcode(db_) == SQLITE_OK ? SQLITE_ERROR : sqlite3_extended_errcode(db_);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

std::int64_t Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

bool Connection::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

} // namespace hive
