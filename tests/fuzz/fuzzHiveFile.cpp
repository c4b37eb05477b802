// Any file at the hive's path, as the game meets it at start: the control libraries' registration
// and every setting and score it reads, then the high-score table and the saved game it writes,
// and the file closed. A damaged file is read or refused, never a crash; and what the run leaves
// is checked against what the file was:
// - a file that is no hive (not SQLite, some other program's database, a hive of another version)
//   is never written: its bytes are still in the folder, at its path or moved aside whole;
// - a hive SQLite finds sound stays sound;
// - in a file SQLite finds sound (or one with nothing stored yet), the saved game is the new record
//   or the old one, never the header of one and the board of the other.
#include "controls/host/registration.h"
#include "game/gameState.h"
#include "game/highScores.h"
#include "game/savedGame.h"
#include "runtime/registry/registry.h"
#include "storage/modReg.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

GameState state; // the game the program plays over the hive
std::filesystem::path folder;
std::string hivePath;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzzHiveFile: %s\n", what);
        std::abort();
    }
}

// What a file is before the run, judged by SQLite on a connection of its own that writes nothing.
enum class Kind {
    nothingStored, // empty, or a database with no tables: it may become a hive
    hive,          // marked as ours, of our version: it may be written
    other,         // anything else: it must never be written
};

struct Judgement {
    Kind kind = Kind::other;
    bool sound = false; // a hive whose every page SQLite checks out
};

bool integer(sqlite3* db, const char* sql, std::int64_t& value) {
    sqlite3_stmt* s = nullptr;
    bool ok =
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    if (ok)
        value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return ok;
}

bool integrityOk(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
              sqlite3_step(s) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    return ok;
}

Judgement judge(const std::string& bytes) {
    if (bytes.empty())
        return {Kind::nothingStored, false};
    Judgement j;
    sqlite3* db = nullptr;
    // Read only and immutable: no lock, no journal, no log file made beside it.
    const std::string uri = "file:" + hivePath + "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        std::int64_t id = 0, version = 0, objects = 0, views = 0;
        if (integer(db, "PRAGMA application_id", id)) {
            if (id == 0x514C4D52) {
                if (integer(db, "PRAGMA user_version", version) &&
                    integer(db,
                            "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')",
                            views) &&
                    version == 1 && views == 0) {
                    j.kind = Kind::hive;
                    j.sound = integrityOk(db);
                }
            } else if (id == 0 && integer(db, "SELECT count(*) FROM sqlite_schema", objects) &&
                       objects == 0) {
                j.kind = Kind::nothingStored;
            }
        }
    }
    sqlite3_close_v2(db);
    return j;
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a file in the folder holds exactly these bytes.
bool keptSomewhere(const std::string& bytes) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.file_size() == bytes.size() &&
            contentsOf(entry.path()) == bytes)
            return true;
    return false;
}

// Everything the game reads from the hive at start and while it plays: the registration of both
// control libraries, the settings, the best scores and tables, the saved game.
void readAsTheGameDoes() {
    for (const char* progId : {"Tavisk.FButton", "Pelorin.gsbScrollBar"}) {
        Guid clsid;
        if (SUCCEEDED(CLSIDFromProgID(progId, clsid))) {
            std::string server;
            registeredServerPath(clsid, server);
            isRegisteredControl(clsid);
            registeredToolboxBitmap(clsid);
        }
    }
    for (const char* name : {"GameLev", "GameCol", "GameNam"})
        readRegString(gameRoot, gameKeyPath, name);
    for (int level = 0; level <= 2; ++level) {
        readRegString(gameRoot, gameKeyPath, bestScoreValueName(level));
        for (int rank = 0; rank <= 9; ++rank)
            for (const char* field : {"Score", "Name", "Date"})
                readRegString(gameRoot, gameKeyPath, highScoreValueName(field, level, rank));
    }
    readSavedGame(state);
}

struct Record {
    std::string header, board;
    bool operator==(const Record&) const = default;
};

Record savedRecord() {
    return {readRegString(gameRoot, gameKeyPath, "GameSaveA"),
            readRegString(gameRoot, gameKeyPath, "GameSaveB")};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string made = (std::filesystem::temp_directory_path() / "quelmora-fuzz-XXXXXX").string();
    check(::mkdtemp(made.data()) != nullptr, "no temporary folder");
    folder = made;
    hivePath = (folder / "hive.db").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    regUseHive(hivePath); // closes the last input's connection
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(hivePath, std::ios::binary) << bytes;
    const Judgement before = judge(bytes);

    readAsTheGameDoes();
    const Record old = savedRecord();

    // A finished level-1 game good enough for any table, then a game in progress saved.
    state.levelIndex = 1;
    state.colorCount = 4;
    state.score = 54321;
    state.playerName = "Фаззер";
    recordHighScore(state, std::chrono::system_clock::now());
    applyGameSaveB(state, std::string(330, '5'));
    state.bricksLeft = 330;
    writeSavedGame(state);
    const Record written{buildGameSaveA(state), buildGameSaveB(state)};

    regUseHive(hivePath); // the program ends: its connection closes
    // Only where SQLite's view of the file is whole: a damaged index answers a lookup with another
    // row than the one asked for, and no reader can say then what was stored.
    if (before.sound || before.kind == Kind::nothingStored) {
        const Record after = savedRecord();
        check(after == written || after == old,
              "the saved game is neither the old record nor the new");
        regUseHive(hivePath);
    }

    if (before.kind == Kind::other)
        check(keptSomewhere(bytes), "a file that is no hive was written");
    if (before.sound) {
        const Judgement now = judge(contentsOf(hivePath));
        check(now.kind == Kind::hive && now.sound, "a sound hive is no longer sound");
    }
    return 0;
}
