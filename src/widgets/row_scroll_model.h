#pragma once

#include "widgets/look.h"

#include <cstdint>

namespace tev::widgets {

// What the pointer is over or holding on the vertical scroll bar. The values are the ones the bar
// has always used; a held part is "Off" while the pointer has left it, which pauses the repeat.
enum class BarZone : std::int32_t {
    None = 0,
    UpArrow = 1,  // hovered
    DownArrow = 2,
    Thumb = 3,
    Track = 99,
    UpArrowHeld = 10,
    UpArrowHeldOff = 11,
    TrackAboveHeld = 12,  // the track above the thumb, paging up
    TrackAboveHeldOff = 13,
    DownArrowHeld = 20,
    DownArrowHeldOff = 21,
    TrackBelowHeld = 22,  // the track below the thumb, paging down
    TrackBelowHeldOff = 23,
    ThumbDragged = 30,
};

// The row-and-scroll model shared by the list and the file browser: which rows are shown, where the
// scroll thumb is, and what the pointer is over or pressing.
struct RowScrollModel {
    std::int32_t arrowSize = 22;
    std::int32_t thumbMin = 22;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rowHeight = 0;
    std::int32_t rows = 0;   // whole rows shown, less one
    std::int32_t count = 0;  // the highest row that can be shown and chosen; 0 marks an empty list
    std::int32_t top = 0;
    std::int32_t thumbTop = 0;
    std::int32_t thumbLength = 0;
    bool barUsable = false;
    std::int32_t hover = -1;
    std::int32_t selected = -1;
    Look look = Look::Normal;
    BarZone barState = BarZone::None;
    std::int32_t grab = 0;
};

// Measures rows from the surface height and the row height.
void MeasureRows(RowScrollModel& m);
// Places the thumb for the current top; nothing when the list is empty (count 0).
void LayoutScrollBar(RowScrollModel& m);
// Keeps top inside the shown range: 0 when every row fits, at most count - rows.
void NormaliseTop(RowScrollModel& m);

// The top row for a thumb pixel. `valid` tells whether the result lies in [0, count - rows].
std::int32_t TopForThumbPixel(const RowScrollModel& m, std::int32_t pixel, bool& valid);

// The row under pointer row y. Without auto-scroll `valid` tells whether it is a row of the list;
// with auto-scroll the row is clamped to the list and top moves one row toward it when it lies
// outside the shown rows.
std::int32_t HitRow(RowScrollModel& m, std::int32_t y, bool autoScroll, bool& valid);

}  // namespace tev::widgets
