#pragma once

#include "render/picture.h"

#include <string>
#include <vector>

namespace tev::render::testing {

// Pictures as rows of characters, so that pixel tests read like the pixels they expect. Each
// character stands for one colour of `legend` (character, colour pairs); '?' in an expected grid
// matches anything.
struct Legend {
    std::vector<std::pair<char, Color>> entries;

    Color ColorOf(char c) const {
        for (const auto& [ch, color] : entries) {
            if (ch == c) return color;
        }
        return 0xDEADBEu;
    }
    char CharOf(Color color) const {
        for (const auto& [ch, col] : entries) {
            if (col == color) return ch;
        }
        return '#';
    }
};

inline Legend DefaultLegend() {
    return Legend{{{'.', 0x000000u}, {'W', 0xFFFFFFu}, {'R', 0x0000FFu}, {'G', 0x00FF00u}, {'B', 0xFF0000u},
                   {'Y', 0x00FFFFu}, {'M', 0xFF00FFu}, {'C', 0xFFFF00u}, {'o', 0x808080u}}};
}

inline Picture FromGrid(const std::vector<std::string>& rows, const Legend& legend = DefaultLegend()) {
    Picture p(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) p.Row(y)[x] = legend.ColorOf(rows[y][x]);
    }
    return p;
}

inline std::vector<std::string> ToGrid(const Picture& p, const Legend& legend = DefaultLegend()) {
    std::vector<std::string> rows;
    for (int y = 0; y < p.height(); ++y) {
        std::string row;
        for (int x = 0; x < p.width(); ++x) row.push_back(legend.CharOf(p.Row(y)[x]));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace tev::render::testing
