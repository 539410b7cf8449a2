/*
 * Compares two sprite sets matched by (group, image) and reports for each number whether the
 * sprite was added, removed, the same, or changed in size, axis or shown pixels. CompareSprites
 * indexes both sides in ordered maps and walks them together like a merge, so results come out
 * sorted by group, then image. Matched pairs go to Compare. DescribeChange turns one result into a
 * line of text, SummarizeChanges counts the results by kind, and AnyDifference tells whether any
 * result is not Same.
 */
#include "formats/sprite_diff.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tev::formats {

namespace {

using Key = std::pair<std::int32_t, std::int32_t>;

std::map<Key, const SpriteFrame*> ByNumbers(std::span<const SpriteFrame> sprites) {
    std::map<Key, const SpriteFrame*> found;
    // emplace keeps the first sprite of a repeated number, so later duplicates are ignored; the
    // pointers stay valid only while the span's storage lives.
    for (const SpriteFrame& s : sprites) found.emplace(Key{s.group, s.image}, &s);
    return found;
}

// The colour a pixel shows, or transparent (a value no colour takes).
std::uint32_t Shown(const SpriteFrame& s, std::size_t i) {
    const std::uint8_t index = s.indices[i];
    // Index 0 counts as transparent whatever its palette colour; the packed colours below never
    // set the top byte, so this value cannot clash with one of them.
    if (index == 0) return 0xFFFFFFFFu;
    const PaletteEntry& c = s.palette[index];
    return std::uint32_t{c.red} | std::uint32_t{c.green} << 8 | std::uint32_t{c.blue} << 16;
}

void ComparePixels(const SpriteFrame& a, const SpriteFrame& b, SpriteChange& change) {
    // The box starts inverted so the first changed pixel sets it, and it is copied out only when
    // some pixel changed. One changed pixel at (3,5) gives 3,5 to 4,6, with right and bottom
    // exclusive. Callers pass equal sizes, so both index arrays cover the same range.
    int left = a.width, top = a.height, right = 0, bottom = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x);
            // This shortcut skips the colour packing when both pixels use the same index and that
            // index is transparent or maps to the same colour.
            if (a.indices[i] == b.indices[i] && (a.indices[i] == 0 || a.palette[a.indices[i]] == b.palette[b.indices[i]])) {
                continue;
            }
            // Different indices that show the same colour, such as two palette entries of equal
            // RGB, are not counted as changed.
            if (Shown(a, i) == Shown(b, i)) continue;
            ++change.pixels;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (change.pixels > 0) {
        change.left = left;
        change.top = top;
        change.right = right;
        change.bottom = bottom;
    }
}

SpriteChange Compare(const SpriteFrame& a, const SpriteFrame& b) {
    SpriteChange change;
    change.group = a.group;
    change.image = a.image;
    change.oldWidth = a.width;
    change.oldHeight = a.height;
    change.newWidth = b.width;
    change.newHeight = b.height;
    change.oldAxisX = a.axisX;
    change.oldAxisY = a.axisY;
    change.newAxisX = b.axisX;
    change.newAxisY = b.axisY;
    change.sizeChanged = a.width != b.width || a.height != b.height;
    change.axisMoved = a.axisX != b.axisX || a.axisY != b.axisY;
    // Pixels are compared only at equal sizes, so a resized sprite reports no pixel count or box.
    if (!change.sizeChanged) ComparePixels(a, b, change);
    const bool changed = change.sizeChanged || change.axisMoved || change.pixels > 0;
    change.kind = changed ? SpriteChange::Kind::Changed : SpriteChange::Kind::Same;
    return change;
}

}  // namespace

std::vector<SpriteChange> CompareSprites(std::span<const SpriteFrame> oldSprites, std::span<const SpriteFrame> newSprites) {
    const std::map<Key, const SpriteFrame*> before = ByNumbers(oldSprites);
    const std::map<Key, const SpriteFrame*> after = ByNumbers(newSprites);
    std::vector<SpriteChange> changes;
    auto a = before.begin();
    auto b = after.begin();
    while (a != before.end() || b != after.end()) {
        // Keys order by group, then image; an added or removed result carries only its kind and
        // numbers, with every other field at its default.
        if (b == after.end() || (a != before.end() && a->first < b->first)) {
            changes.push_back({SpriteChange::Kind::Removed, a->first.first, a->first.second});
            ++a;
        } else if (a == before.end() || b->first < a->first) {
            changes.push_back({SpriteChange::Kind::Added, b->first.first, b->first.second});
            ++b;
        } else {
            changes.push_back(Compare(*a->second, *b->second));
            ++a;
            ++b;
        }
    }
    return changes;
}

// A changed sprite lists its parts joined by "; ", for example "5,0: axis 10,20 -> 12,20; pixels 7
// in 3,4 to 9,8".
std::string DescribeChange(const SpriteChange& c) {
    std::string line = std::to_string(c.group) + "," + std::to_string(c.image) + ": ";
    switch (c.kind) {
        case SpriteChange::Kind::Same: return line + "same";
        case SpriteChange::Kind::Added: return line + "added";
        case SpriteChange::Kind::Removed: return line + "removed";
        case SpriteChange::Kind::Changed: break;
    }
    std::vector<std::string> parts;
    if (c.sizeChanged) {
        parts.push_back("size " + std::to_string(c.oldWidth) + "x" + std::to_string(c.oldHeight) + " -> " +
                        std::to_string(c.newWidth) + "x" + std::to_string(c.newHeight));
    }
    if (c.axisMoved) {
        parts.push_back("axis " + std::to_string(c.oldAxisX) + "," + std::to_string(c.oldAxisY) + " -> " +
                        std::to_string(c.newAxisX) + "," + std::to_string(c.newAxisY));
    }
    if (c.pixels > 0) {
        parts.push_back("pixels " + std::to_string(c.pixels) + " in " + std::to_string(c.left) + "," +
                        std::to_string(c.top) + " to " + std::to_string(c.right) + "," + std::to_string(c.bottom));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i > 0 ? "; " : "") + parts[i];
    return line;
}

std::string SummarizeChanges(std::span<const SpriteChange> changes) {
    std::int64_t same = 0, pixels = 0, axis = 0, size = 0, added = 0, removed = 0;
    for (const SpriteChange& c : changes) {
        same += c.kind == SpriteChange::Kind::Same;
        added += c.kind == SpriteChange::Kind::Added;
        removed += c.kind == SpriteChange::Kind::Removed;
        pixels += c.pixels > 0;
        axis += c.axisMoved;
        size += c.sizeChanged;
    }
    // Every result that is not Same counts as differing, added and removed ones included. The
    // pixel, axis and size counts can overlap, since one sprite can change in several ways; with
    // 10 results and 7 same, 3 differ.
    const auto differ = static_cast<std::int64_t>(changes.size()) - same;
    return std::to_string(changes.size()) + " sprites: " + std::to_string(same) + " same, " + std::to_string(differ) +
           " differ (pixels " + std::to_string(pixels) + ", axis " + std::to_string(axis) + ", size " +
           std::to_string(size) + ", added " + std::to_string(added) + ", removed " + std::to_string(removed) + ")";
}

bool AnyDifference(std::span<const SpriteChange> changes) {
    return std::any_of(changes.begin(), changes.end(), [](const SpriteChange& c) { return c.kind != SpriteChange::Kind::Same; });
}

}  // namespace tev::formats
