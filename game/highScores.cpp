/*
 * Keeps a ten-row table and a best score per level as text values in the store. Entering a game
 * searches for its rank from the top, moves the lower rows down one and writes the new row. The
 * whole sequence runs in one transaction, which both exits commit.
 */
#include "game/highScores.h"

#include "storage/modReg.h"
#include "storage/numbers.h"

#include <iomanip>
#include <sstream>

namespace {

std::string read(const std::string& name) {
    return readRegString(gameRoot, gameKeyPath, name);
}

void write(const std::string& name, const std::string& text) {
    writeRegString(gameRoot, gameKeyPath, name, text);
}

} // namespace

std::string bestScoreValueName(int levelIndex) {
    return "HiRes" + numberToText(levelIndex);
}

// The digits are joined without a separator: "Score", level 1, rank 0 gives "Score10", unambiguous
// while both are single digits.
std::string highScoreValueName(const char* field, int levelIndex, int rank) {
    return field + numberToText(levelIndex) + numberToText(rank);
}

std::locale userLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::string entryDateText(std::time_t when, const std::locale& locale) {
    std::tm local{};
    localtime_r(&when, &local);
    std::ostringstream text;
    text.imbue(locale);
    text << std::put_time(&local, "%x %X");
    return text.str();
}

void recordHighScore(const GameState& state, GameTime now) {
    const int S = state.score;
    const int L = state.levelIndex;
    const std::string N = state.playerName;

    // One transaction: a crash in the middle leaves the table as it was, never half shifted.
    RegTransaction entry;

    int found = -1;
    for (int R = 0; R <= 9; ++R) {
        std::string text = read(highScoreValueName("Score", L, R));
        if (text.empty()) {
            write(highScoreValueName("Name", L, R), "NoName");
            write(highScoreValueName("Date", L, R), "");
            write(highScoreValueName("Score", L, R), "0");
        }
        // The comparison is strict, so a tie ranks below older entries: against 50, 40, 40, 30 a
        // new 40 takes rank 3.
        if (textToNumber(text) < S) {
            found = R;
            break;
        }
    }
    if (found < 0) {
        // Placeholder rows written during the search are kept even when the score earns no rank.
        entry.commit();
        return;
    }

    if (found == 0)
        write(bestScoreValueName(L), numberToText(S));

    // Works from the bottom up so that each row is copied before it is overwritten; the old rank 9
    // drops out.
    for (int R = 9; R >= found + 1; --R)
        for (const char* field : {"Name", "Date", "Score"})
            write(highScoreValueName(field, L, R), read(highScoreValueName(field, L, R - 1)));

    write(highScoreValueName("Name", L, found), N);
    write(highScoreValueName("Date", L, found),
          entryDateText(std::chrono::system_clock::to_time_t(now), userLocale()));
    write(highScoreValueName("Score", L, found), numberToText(S));
    entry.commit();
}

void recordHighScore() {
    recordHighScore(game, std::chrono::system_clock::now());
}
