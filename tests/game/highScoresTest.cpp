/*
 * Plays finished games into a high-score table through recordHighScore and checks the text values
 * it leaves in the registry hive. finishGame makes the entry, rowOf reads one rank back and
 * tableOf takes a snapshot of a whole level, so that two states can be compared at once. Values
 * are read as optionals, which keeps a value never written apart from one written as empty text.
 * The tests cover where an entry lands, what moves down, how values are named and dated, and that
 * a write failing midway leaves the old table.
 */
#include "game/highScores.h"

#include "game/gameState.h"
#include "storage/modReg.h"
#include "tests/support/failingDiskHive.h"
#include "tests/support/faultyDisk.h"
#include "tests/support/gameRecords.h"
#include "tests/support/tempHive.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

struct Row {
    std::optional<std::string> name, date, score;
};

Row rowOf(int level, int rank) {
    return {stored(highScoreValueName("Name", level, rank)),
            stored(highScoreValueName("Date", level, rank)),
            stored(highScoreValueName("Score", level, rank))};
}

const std::optional<std::string> missing = std::nullopt;

// Snapshot of the level's best score and of the three fields at ranks 0 to 9, 31 values in all.
// Absent values are entered as nullopt, so comparing two snapshots also catches a value that was
// created or removed.
std::map<std::string, std::optional<std::string>> tableOf(int level) {
    std::map<std::string, std::optional<std::string>> table;
    table[bestScoreValueName(level)] = stored(bestScoreValueName(level));
    for (int rank = 0; rank <= 9; ++rank)
        for (const char* field : {"Name", "Date", "Score"})
            table[highScoreValueName(field, level, rank)] =
                stored(highScoreValueName(field, level, rank));
    return table;
}

// The moment the games of these tests end, unless a test says otherwise: 18 December 2026.
const GameTime evening = std::chrono::system_clock::from_time_t(1797627849);

// An entry's date as the machine's locale writes the moment (its format is checked apart, under a
// fixed locale).
std::string dateOf(GameTime when) {
    return entryDateText(std::chrono::system_clock::to_time_t(when), userLocale());
}

// Only the level, score and name are set; the rest of the state keeps its defaults. Games share
// one moment by default, so a test that must tell dates apart passes its own.
void finishGame(int level, int finalScore, const std::string& name, GameTime when = evening) {
    GameState finished;
    finished.levelIndex = level;
    finished.score = finalScore;
    finished.playerName = name;
    recordHighScore(finished, when);
}

// What a rank looks like once it was found unset while a place for a score was being sought. A
// missing value fails here too, as nullopt equals no text.
void expectDefaultRow(const Row& row) {
    EXPECT_EQ(row.name, "NoName");
    EXPECT_EQ(row.date, "");
    EXPECT_EQ(row.score, "0");
}

void expectEmptyRow(const Row& row) {
    EXPECT_EQ(row.name, "");
    EXPECT_EQ(row.date, "");
    EXPECT_EQ(row.score, "");
}

using HighScores = TempHive;

TEST_F(HighScores, FirstGamesOfALevel) {
    finishGame(0, 150, "Иван");
    EXPECT_EQ(stored("HiRes0"), "150");
    Row first = rowOf(0, 0);
    EXPECT_EQ(first.name, "Иван");
    EXPECT_EQ(first.score, "150");
    EXPECT_EQ(first.date, dateOf(evening));
    expectDefaultRow(rowOf(0, 1));
    for (int rank = 2; rank <= 9; ++rank) {
        SCOPED_TRACE(rank);
        expectEmptyRow(rowOf(0, rank)); // copies of ranks never filled
    }

    // 90 loses to the 150 at rank 0 and beats the default 0 at rank 1, so it lands there and the
    // default row moves to rank 2.
    finishGame(0, 90, "Пётр");
    EXPECT_EQ(stored("HiRes0"), "150");
    EXPECT_EQ(rowOf(0, 0).name, "Иван");
    EXPECT_EQ(rowOf(0, 1).name, "Пётр");
    EXPECT_EQ(rowOf(0, 1).score, "90");
    expectDefaultRow(rowOf(0, 2));
    for (int rank = 3; rank <= 9; ++rank)
        expectEmptyRow(rowOf(0, rank));

    // An equal score goes below the one it equals.
    finishGame(0, 150, "Анна");
    EXPECT_EQ(stored("HiRes0"), "150");
    EXPECT_EQ(rowOf(0, 0).name, "Иван");
    EXPECT_EQ(rowOf(0, 1).name, "Анна");
    EXPECT_EQ(rowOf(0, 1).score, "150");
    EXPECT_EQ(rowOf(0, 2).name, "Пётр");
    expectDefaultRow(rowOf(0, 3));

    // Other levels are untouched.
    EXPECT_EQ(stored("HiRes1"), missing);
    EXPECT_EQ(rowOf(1, 0).score, missing);
}

// Neither 0 nor -5 is greater than the default score of 0, so the entry finds no place at any rank
// and the best score stays unwritten. Each score gets a hive file of its own, since the first run
// leaves default rows behind.
TEST_F(HighScores, AScoreOfZeroOrBelowOnAnEmptyTableFillsTheDefaultRowsOnly) {
    for (int finalScore : {0, -5}) {
        SCOPED_TRACE(finalScore);
        regUseHive(folder_.file("level" + std::to_string(finalScore) + ".db"));
        finishGame(1, finalScore, "Иван");
        for (int rank = 0; rank <= 9; ++rank)
            expectDefaultRow(rowOf(1, rank));
        EXPECT_EQ(stored("HiRes1"), missing);
    }
}

TEST_F(HighScores, ANewBestOnAFullTablePushesEveryEntryDown) {
    // Scores rise from 100 to 1000, so each game enters at the top and pushes the earlier ones
    // down. Ten games fill the ten ranks, ending with Player0 at rank 0 and Player9 at rank 9.
    for (int rank = 9; rank >= 0; --rank)
        finishGame(2, 1000 - rank * 100, "Player" + std::to_string(rank));
    auto full = tableOf(2);
    EXPECT_EQ(full["Score29"], "100");
    EXPECT_EQ(full["HiRes2"], "1000");

    // No better than any entry: nothing changes at all.
    finishGame(2, 100, "Late");
    EXPECT_EQ(tableOf(2), full);

    finishGame(2, 5000, "Best");
    EXPECT_EQ(stored("HiRes2"), "5000");
    EXPECT_EQ(rowOf(2, 0).name, "Best");
    EXPECT_EQ(rowOf(2, 0).score, "5000");
    for (int rank = 1; rank <= 9; ++rank) {
        SCOPED_TRACE(rank);
        EXPECT_EQ(rowOf(2, rank).name, full[highScoreValueName("Name", 2, rank - 1)]);
        EXPECT_EQ(rowOf(2, rank).date, full[highScoreValueName("Date", 2, rank - 1)]);
        EXPECT_EQ(rowOf(2, rank).score, full[highScoreValueName("Score", 2, rank - 1)]);
    }

    // Beating only the last entry replaces it and leaves every other rank as it was.
    auto pushed = tableOf(2);
    const GameTime nextDay = evening + std::chrono::hours(25);
    // After the push rank 9 holds Player8 with 200 and rank 8 holds Player7 with 300, so 250 fits
    // only at the last rank.
    finishGame(2, 250, "Last", nextDay);
    auto last = tableOf(2);
    // Were the two texts equal, the check of Date29 could not show that the date was replaced.
    ASSERT_NE(dateOf(nextDay), dateOf(evening));
    pushed["Name29"] = "Last";
    pushed["Date29"] = dateOf(nextDay);
    pushed["Score29"] = "250";
    EXPECT_EQ(last, pushed);
}

TEST_F(HighScores, ScoresCompareByTheirNumbersAndNamesStayAsHeld) {
    // 150 must beat 149.5: rounded to 150, the edited score would tie and stay on top. The edited
    // texts then move down unchanged instead of being rewritten as numbers.
    writeRegString(gameRoot, gameKeyPath, "Score00", "149.5 edited");
    writeRegString(gameRoot, gameKeyPath, "Score01", "abc"); // reads as 0
    finishGame(0, 150, "  Иван Петров  ");
    EXPECT_EQ(rowOf(0, 0).name, "  Иван Петров  ");
    EXPECT_EQ(rowOf(0, 1).score, "149.5 edited");
    EXPECT_EQ(rowOf(0, 2).score, "abc");
    EXPECT_EQ(stored("HiRes0"), "150");
}

// A name ends in the level followed by the rank, so level 12 at rank 0 gives Score120 and level -1
// gives Score-10.
TEST_F(HighScores, ALevelFromAnEditedSaveNamesItsOwnValues) {
    finishGame(12, 10, "Иван");
    EXPECT_EQ(stored("HiRes12"), "10");
    EXPECT_EQ(stored("Score120"), "10");
    finishGame(-1, 10, "Иван");
    EXPECT_EQ(stored("Score-10"), "10");
}

TEST(HighScoreDate, ShortDateBlankAndTimeWithSeconds) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 18;
    when.tm_hour = 21;
    when.tm_min = 4;
    when.tm_sec = 9;
    // A negative flag lets mktime work out whether daylight saving applies on that date in the
    // machine's time zone.
    when.tm_isdst = -1;
    EXPECT_EQ(entryDateText(std::mktime(&when), std::locale::classic()), "12/18/26 21:04:09");
}

class HighScoresOnAFailingDisk : public FailingDiskHive {};

TEST_F(HighScoresOnAFailingDisk, ACrashedEntryLeavesTheTableAsItWas) {
    for (int rank = 9; rank >= 0; --rank)
        finishGame(0, 1000 - rank * 100, "Player" + std::to_string(rank));
    regUseHive(hivePath());
    const auto before = tableOf(0);
    // The disk gives out after a few writes of the entry, fewer each time than the entry needs,
    // until it needs no more: every attempt leaves the old table or the whole new one.
    int failedAttempts = 0;
    for (int allowed = 0; allowed < 200; ++allowed) {
        SCOPED_TRACE(allowed);
        faultyDisk::failWritesAfter(allowed, SQLITE_IOERR_WRITE);
        finishGame(0, 5000, "Best");
        // The fault is lifted before the table is read back, so that only the entry itself runs on
        // the failing disk.
        faultyDisk::failWritesAfter(0, SQLITE_OK);
        regUseHive(hivePath());
        auto after = tableOf(0);
        // An unchanged table is also the starting point of the next attempt, which gets one more
        // write. The first attempt that changes anything must have changed everything, and it ends
        // the loop.
        if (after == before) {
            ++failedAttempts;
            continue;
        }
        EXPECT_EQ(after["HiRes0"], "5000");
        EXPECT_EQ(after["Name00"], "Best");
        EXPECT_EQ(after["Score00"], "5000");
        for (int rank = 1; rank <= 9; ++rank)
            for (const char* field : {"Name", "Date", "Score"})
                EXPECT_EQ(after[highScoreValueName(field, 0, rank)],
                          before.at(highScoreValueName(field, 0, rank - 1)))
                    << field << rank;
        break;
    }
    // Without at least one failed attempt, the faults would never have struck and the test would
    // prove nothing.
    EXPECT_GT(failedAttempts, 0);
}

} // namespace
