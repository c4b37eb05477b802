#pragma once

// Boards written as rows of digits, top row first, '.' for an empty cell: small fixtures that
// read like the board they are.

#include "game/gameState.h"
#include "game/turn.h"

#include <string>
#include <vector>

inline Board boardFromRows(const std::vector<std::string>& rows) {
    Board b(static_cast<int>(rows.front().size()) - 1, static_cast<int>(rows.size()) - 1);
    for (int y = 0; y <= b.rows(); ++y)
        for (int x = 0; x <= b.cols(); ++x) {
            char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            b(x, y).color = c == '.' ? 0 : static_cast<std::uint8_t>(c - '0');
        }
    return b;
}

inline std::vector<std::string> rowsOf(const Board& b) {
    std::vector<std::string> rows;
    for (int y = 0; y <= b.rows(); ++y) {
        std::string row;
        for (int x = 0; x <= b.cols(); ++x)
            row += b(x, y).color == 0 ? '.' : static_cast<char>('0' + b(x, y).color);
        rows.push_back(row);
    }
    return rows;
}

// Marks the group of (x, y) for removal as a press does, and stops there.
inline void pressMark(Board& b, int x, int y) {
    markPressedGroup(b, x, y);
}
