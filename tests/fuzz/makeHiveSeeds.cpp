// Makes the seeds of fuzzHiveFile (tests/fuzz/seeds/fuzzHiveFile/) through the program's own code:
//     build/bin/makeHiveSeeds tests/fuzz/seeds/fuzzHiveFile
// - fresh: the hive as the first start leaves it (both control libraries registered, the settings
//   window's defaults), SQLite's page size and write-ahead log as the program makes them;
// - played: a few games on two levels, a new name, a level-2 game saved;
// - longTable: every level's table full, with long names, so the values span many pages;
// - otherProgram: some other program's database at the hive's path.
// (damagedIndex beside them is a finding of the fuzzer, kept as it was found: a longTable whose
// value index no longer matches its rows, so that a lookup finds another value's row.)
// All but fresh are rewritten with 512-byte pages, so that the fuzzer mutates few bytes for each
// page kind (tree pages inside and at the leaves, an overflow chain for the level-2 board) instead
// of kilobytes of zeros.
#include "controls/host/registration.h"
#include "game/gameState.h"
#include "game/highScores.h"
#include "game/savedGame.h"
#include "runtime/registry/registry.h"
#include "storage/modReg.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

GameState state; // the game whose records the seeds hold

bool run(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", file.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

bool registerLibraries() {
    for (const char* library : {QUELMORA_TAVISK_PATH, QUELMORA_PELORIN_PATH})
        if (callSelfRegistration(library).outcome != SelfRegistration::Outcome::Done) {
            std::fprintf(stderr, "cannot register %s\n", library);
            return false;
        }
    return true;
}

void firstStart() {
    writeRegString(gameRoot, gameKeyPath, "GameLev", "1");
    writeRegString(gameRoot, gameKeyPath, "GameNam", "NoName");
    writeRegString(gameRoot, gameKeyPath, "GameCol", "3");
}

// A finished game: its best score written as a new game would, then its table entry.
void finish(int level, int points, const std::string& name) {
    state.levelIndex = level;
    state.score = points;
    state.playerName = name;
    if (readRegString(gameRoot, gameKeyPath, bestScoreValueName(level)).empty())
        writeRegString(gameRoot, gameKeyPath, bestScoreValueName(level), "0");
    recordHighScore(state, std::chrono::system_clock::now());
}

void play() {
    writeRegString(gameRoot, gameKeyPath, "GameLev", "3");
    writeRegString(gameRoot, gameKeyPath, "GameCol", "5");
    writeRegString(gameRoot, gameKeyPath, "GameNam", "Иван");
    finish(0, 1200, "Иван");
    finish(0, -35, "Иван");
    finish(1, 860, "Иван");
    applyGameSaveA(state, "2,5,140,Иван,790");
    std::string board;
    for (int cell = 0; cell < 805; ++cell)
        board += static_cast<char>(cell < 15 ? '0' : '3' + cell % 5);
    applyGameSaveB(state, board);
    writeSavedGame(state);
}

void fillTables() {
    for (int level = 0; level <= 2; ++level)
        for (int game = 0; game < 10; ++game)
            finish(level, 5000 + 100 * game + level,
                   "Игрок с длинным именем номер " + std::to_string(game));
}

// Ends the program's use of the file (its log folded in) and rewrites it with small pages.
bool smallPages(const std::string& file) {
    regUseHive("");
    return run(file, "PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM;");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeHiveSeeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const char* name : {"fresh", "played", "longTable", "otherProgram"})
        std::filesystem::remove(folder / name);
    const std::string fresh = (folder / "fresh").string();
    const std::string played = (folder / "played").string();
    const std::string longTable = (folder / "longTable").string();

    regUseHive(fresh);
    if (!registerLibraries())
        return 1;
    firstStart();
    regUseHive("");

    regUseHive(played);
    if (!registerLibraries())
        return 1;
    firstStart();
    play();
    if (!smallPages(played))
        return 1;

    regUseHive(longTable);
    if (!registerLibraries())
        return 1;
    firstStart();
    play();
    fillTables();
    if (!smallPages(longTable))
        return 1;

    return run((folder / "otherProgram").string(),
               "PRAGMA page_size=512; CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
               "INSERT INTO notes(text) VALUES ('not a hive'), ('keep me');")
               ? 0
               : 1;
}
