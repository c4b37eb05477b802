#include "runtime/registry/transactions.h"

namespace reg {

// Reads made while keys are open share one read transaction. The open, the queries and the close
// of one operation then see one state of the hive (a value cannot change between the size query
// and the data query), and the file's locks are taken once per operation rather than once per
// statement. A snapshot older than this is renewed at the next call, so a key left open never
// keeps its caller on old data for long.
constexpr auto snapshotLifetime = std::chrono::milliseconds(50);

LONG openForReading(Registry& r) {
    return r.hive.open(false);
}

void endSnapshot(Registry& r) {
    if (!r.snapshot)
        return;
    if (r.hive.inTransaction())
        r.hive.exec("COMMIT");
    r.snapshot = false;
}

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

void endSnapshotWithoutKeys(Registry& r) {
    if (r.handles.empty())
        endSnapshot(r);
}

void backToFileWhenWritable(Registry& r) {
    if (!r.hive.inMemory() || !r.handles.empty() || r.hive.depth > 0)
        return;
    endSnapshot(r);
    r.hive.backToFileWhenWritable();
}

LONG written(Registry& r, LONG result, bool deletion) {
    hive::Connection& c = r.hive;
    bool harmless = deletion && (result == ERROR_FILE_NOT_FOUND || result == ERROR_KEY_DELETED);
    if (result != ERROR_SUCCESS && !harmless && c.depth > 0 && c.transactionError == ERROR_SUCCESS)
        c.transactionError = result;
    return result;
}

} // namespace reg

using namespace reg;

RegTransaction::RegTransaction() {
    Registry& r = registry();
    Lock lock(r.mutex);
    hive::Connection& c = r.hive;
    backToFileWhenWritable(r);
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
