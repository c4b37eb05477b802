#include "game/savedGame.h"

#include "runtime/core/text.h"
#include "storage/modReg.h"
#include "storage/numbers.h"

namespace {

// U+201A SINGLE LOW-9 QUOTATION MARK, in the Cyrillic code page too.
constexpr std::string_view commaStandIn = "\xE2\x80\x9A";

std::string withoutCommas(std::string_view name) {
    std::string result;
    for (char c : name) {
        if (c == ',')
            result += commaStandIn;
        else
            result += c;
    }
    return result;
}

std::uint8_t digitValue(std::string_view character) {
    if (character.size() == 1 && character[0] >= '0' && character[0] <= '9')
        return static_cast<std::uint8_t>(character[0] - '0');
    return 0;
}

} // namespace

std::string buildGameSaveA(const GameState& state) {
    return numberToText(state.levelIndex) + "," + numberToText(state.colorCount) + "," +
           numberToText(state.score) + "," + withoutCommas(trimBlanks(state.playerName)) + "," +
           numberToText(state.bricksLeft);
}

std::string buildGameSaveB(const GameState& state) {
    const Board& board = state.board;
    std::string text;
    // The board carries its own bounds; they are the state's ones after every deal and
    // restore, and walking them never leaves the board whatever the variables say.
    for (int x = 0; x <= board.cols(); ++x)
        for (int y = 0; y <= board.rows(); ++y)
            text += numberToText(board(x, y).color);
    return text;
}

void applyGameSaveA(GameState& state, std::string_view header) {
    int fieldNumber = 0;
    std::size_t begin = 0;
    // A "," never occurs inside a UTF-8 sequence, so splitting the bytes splits the characters.
    while (true) {
        std::size_t end = header.find(',', begin);
        std::string_view field = header.substr(
            begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        switch (++fieldNumber) {
        case 1:
            state.levelIndex = textToInt(field);
            break;
        case 2:
            state.colorCount = textToInt(field);
            break;
        case 3:
            state.score = textToInt(field);
            break;
        case 4:
            state.playerName = std::string(field);
            break;
        case 5:
            state.bricksLeft = textToInt(field);
            break;
        default:
            break; // fields 6 and later are ignored
        }
        if (end == std::string_view::npos)
            return;
        begin = end + 1;
    }
}

void applyGameSaveB(GameState& state, std::string_view boardText) {
    const int level = state.levelIndex;
    if (level >= 0 && level < static_cast<int>(levelTable.size())) {
        state.boardCols = levelTable[static_cast<std::size_t>(level)].boardCols;
        state.boardRows = levelTable[static_cast<std::size_t>(level)].boardRows;
    }
    Board& board = state.board;
    board = Board(state.boardCols, state.boardRows);
    int x = 0;
    int y = 0;
    // One cell per character, as the name box counts them.
    for (std::string_view character : characters(boardText)) {
        if (x > board.cols())
            break; // characters beyond the last cell are ignored
        board(x, y).color = digitValue(character);
        board(x, y).removeMark = 0;
        if (++y > board.rows()) {
            y = 0;
            ++x;
        }
    }
}

void writeSavedGame(const GameState& state) {
    RegTransaction record;
    writeRegString(gameRoot, gameKeyPath, "GameSaveA", buildGameSaveA(state));
    writeRegString(gameRoot, gameKeyPath, "GameSaveB", buildGameSaveB(state));
    record.commit();
}

void readSavedGame(GameState& state) {
    applyGameSaveA(state, readRegString(gameRoot, gameKeyPath, "GameSaveA"));
    applyGameSaveB(state, readRegString(gameRoot, gameKeyPath, "GameSaveB"));
}
