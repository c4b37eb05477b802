#pragma once

// Inside the registry calls: the read snapshot that open keys share, and the write transactions,
// each change on its own or inside the open RegTransaction. Internal to runtime/registry.

#include "runtime/registry/keys.h"

namespace reg {

// Opens the hive for a read. A hive that does not exist yet holds only the empty roots.
LONG openForReading(Registry& r);

// Ends the read snapshot the open keys share, if there is one.
void endSnapshot(Registry& r);

// Before a read: joins the open snapshot or, when keys are open (or one is being opened), starts
// one. Inside a RegTransaction the transaction itself is the snapshot.
void readSnapshot(Registry& r, bool opening);

// After a call that may have opened a key: with no key open, the snapshot has no reader left.
void endSnapshotWithoutKeys(Registry& r);

// Before a call that writes, with no key open and no transaction: a hive kept in memory for the
// run goes back to the file when it may (hive.h).
void backToFileWhenWritable(Registry& r);

// The result of a call that writes. A failure inside an open transaction dooms it, so nothing of
// the record lands, whether or not the caller looks at the result. A deletion of what is not there
// (the value or key, or the key it was looked for under) changed nothing and so does not.
LONG written(Registry& r, LONG result, bool deletion = false);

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
                if (result == ERROR_SUCCESS)
                    c.noteWrittenInMemory();
                if (c.inTransaction())
                    c.exec("ROLLBACK");
            }
        } else if (!c.inTransaction()) {
            // The engine gave the transaction up after an earlier failure; landing this write on
            // its own would break the record.
            result = ERROR_CANTWRITE;
        } else {
            result = body();
            if (result == ERROR_SUCCESS)
                c.noteWrittenInMemory(); // even if the transaction is undone later: the safe side
        }
    }
    return result;
}

} // namespace reg
