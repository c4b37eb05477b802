#pragma once

// A test hive on a disk that fails on demand (faultyDisk.h); every fault is switched off again when
// the test ends, so one test's failing disk never reaches the next.

#include "tests/support/faultyDisk.h"
#include "tests/support/tempHive.h"

class FailingDiskHive : public TempHive {
protected:
    void SetUp() override {
        faultyDisk::install();
        TempHive::SetUp();
    }
    void TearDown() override {
        faultyDisk::failWrites(SQLITE_OK);
        faultyDisk::failReads(SQLITE_OK);
        faultyDisk::failSharedIndex(SQLITE_OK);
        faultyDisk::failWritesAfter(0, SQLITE_OK);
        faultyDisk::watchWrites({});
        TempHive::TearDown();
    }
};
