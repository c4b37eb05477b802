#include "game/savedGame.h"

#include "game/gameState.h"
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

// A character starts at every byte that is not a UTF-8 continuation byte, as codePointCount
// counts them; it is a digit only when it is one ASCII digit and nothing more.
template <class Visit> void forEachCharacter(std::string_view text, Visit&& visit) {
    std::size_t i = 0;
    auto isContinuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    while (i < text.size() && isContinuation(i))
        ++i; // stray continuation bytes before the first character belong to none
    while (i < text.size()) {
        std::size_t end = i + 1;
        while (end < text.size() && isContinuation(end))
            ++end;
        if (!visit(text.substr(i, end - i)))
            return;
        i = end;
    }
}

std::uint8_t digitValue(std::string_view character) {
    if (character.size() == 1 && character[0] >= '0' && character[0] <= '9')
        return static_cast<std::uint8_t>(character[0] - '0');
    return 0;
}

} // namespace

std::string buildGameSaveA() {
    return numberToText(levelIndex) + "," + numberToText(colorCount) + "," + numberToText(score) +
           "," + withoutCommas(trimBlanks(playerName)) + "," + numberToText(bricksLeft);
}

std::string buildGameSaveB() {
    std::string text;
    // The board carries its own bounds; they are the program-wide ones after every deal and
    // restore, and walking them never leaves the board whatever the variables say.
    for (int x = 0; x <= board.cols(); ++x)
        for (int y = 0; y <= board.rows(); ++y)
            text += numberToText(board(x, y).color);
    return text;
}

void applyGameSaveA(std::string_view header) {
    int fieldNumber = 0;
    std::size_t begin = 0;
    // A "," never occurs inside a UTF-8 sequence, so splitting the bytes splits the characters.
    while (true) {
        std::size_t end = header.find(',', begin);
        std::string_view field = header.substr(
            begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        switch (++fieldNumber) {
        case 1:
            levelIndex = textToInt(field);
            break;
        case 2:
            colorCount = textToInt(field);
            break;
        case 3:
            score = textToInt(field);
            break;
        case 4:
            playerName = std::string(field);
            break;
        case 5:
            bricksLeft = textToInt(field);
            break;
        default:
            break; // fields 6 and later are ignored
        }
        if (end == std::string_view::npos)
            return;
        begin = end + 1;
    }
}

void applyGameSaveB(std::string_view boardText) {
    if (levelIndex >= 0 && levelIndex < static_cast<int>(levelTable.size())) {
        boardCols = levelTable[static_cast<std::size_t>(levelIndex)].boardCols;
        boardRows = levelTable[static_cast<std::size_t>(levelIndex)].boardRows;
    }
    board = Board(boardCols, boardRows);
    int x = 0;
    int y = 0;
    forEachCharacter(boardText, [&](std::string_view character) {
        if (x > board.cols())
            return false; // characters beyond the last cell are ignored
        board(x, y).color = digitValue(character);
        board(x, y).removeMark = 0;
        if (++y > board.rows()) {
            y = 0;
            ++x;
        }
        return true;
    });
}

void writeSavedGame() {
    RegTransaction record;
    writeRegString(gameRoot, gameKeyPath, "GameSaveA", buildGameSaveA());
    writeRegString(gameRoot, gameKeyPath, "GameSaveB", buildGameSaveB());
    record.commit();
}

void readSavedGame() {
    applyGameSaveA(readRegString(gameRoot, gameKeyPath, "GameSaveA"));
    applyGameSaveB(readRegString(gameRoot, gameKeyPath, "GameSaveB"));
    gameRestored = true;
}
