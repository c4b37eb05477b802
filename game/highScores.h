#pragma once

// The high-score tables: for each level the ten best finished games, and the level's best score,
// as text values of the value store.

#include "game/gameState.h"

#include <ctime>
#include <locale>
#include <string>

// "HiRes" + L: the best score of level index L.
std::string bestScoreValueName(int levelIndex);

// field + L + R, field being "Score", "Name" or "Date": one column of rank R of level L's table.
std::string highScoreValueName(const char* field, int levelIndex, int rank);

// Enters the finished game (the state's score, levelIndex and playerName) into its level's table
// when the score beats one of the ten entries, dated `now`. All its writes land together or not at
// all.
void recordHighScore(const GameState& state, GameTime now);

// The same for the program-wide game, dated with the clock.
void recordHighScore();

// The date and time of an entry: the locale's short date, a blank, the time with seconds.
std::string entryDateText(std::time_t when, const std::locale& locale);

// The user's locale, or the classic one when the environment names none that exists.
std::locale userLocale();
