/*
 * Free functions that derive the RowScrollModel's layout. MeasureRows sets rows and NormaliseTop
 * keeps top in range. LayoutScrollBar maps top to thumb pixels, TopForThumbPixel maps a thumb
 * pixel back to a top, and HitRow maps a pointer y to a row. The others read rows, so MeasureRows
 * must run first after a size change.
 */
#include "widgets/row_scroll_model.h"

#include "base/error.h"
#include "base/numeric.h"

#include <algorithm>
#include <cmath>

namespace tev::widgets {

namespace {

std::int32_t RoundToInt(double v) { return ToInt32(v, "scroll position"); }

}  // namespace

void MeasureRows(RowScrollModel& m) {
    m.rows = m.rowHeight > 0 ? std::max(m.height / m.rowHeight - 1, 0) : 0;
}

void LayoutScrollBar(RowScrollModel& m) {
    if (m.count == 0) return;
    const double track = static_cast<double>(m.height) - 2.0 * m.arrowSize;
    // Both top and rows are scaled by count over the track less thumbMin, and then arrowSize is
    // added. With height 200, count 100 and top 50, thumbTop is 22 + 67 = 89.
    m.thumbTop = AddInt32(m.arrowSize, RoundToInt(static_cast<double>(m.top) / m.count * (track - m.thumbMin)));
    m.thumbLength =
        AddInt32(m.arrowSize, RoundToInt(static_cast<double>(m.rows) / m.count * (track - m.thumbMin)));
    m.barUsable = static_cast<long long>(m.height) > 3LL * m.arrowSize + 3;
}

void NormaliseTop(RowScrollModel& m) {
    if (m.top < 0 || m.rows >= m.count) m.top = 0;
    if (m.top > m.count) m.top = m.count;
    if (m.rows < m.count && m.top > m.count - m.rows) m.top = m.count - m.rows;
}

std::int32_t TopForThumbPixel(const RowScrollModel& m, std::int32_t pixel, bool& valid) {
    const double track = static_cast<double>(m.height) - 2.0 * m.arrowSize;
    const double span = track - m.thumbLength;
    valid = false;
    // A zero span leaves top unchanged and reports it invalid.
    if (span == 0.0) return m.top;
    double top = std::nearbyint((static_cast<double>(pixel) - m.arrowSize) / span *
                                (static_cast<double>(m.count) - m.rows));
    top = std::min(top, static_cast<double>(m.count));
    top = std::min(top, static_cast<double>(m.count) - m.rows);
    const std::int32_t result = RoundToInt(std::max(top, static_cast<double>(INT32_MIN)));
    valid = result >= 0 && result <= m.count - m.rows;
    return result;
}

std::int32_t HitRow(RowScrollModel& m, std::int32_t y, bool autoScroll, bool& valid) {
    const long long rowHeight = std::max(m.rowHeight, 1);
    // Rows start 2 pixels down. With rowHeight 20 and top 5, y 45 is row 7.
    long long index = (static_cast<long long>(y) - 2) / rowHeight + m.top;
    valid = index >= 0 && index <= m.count;
    if (autoScroll) {
        index = std::clamp<long long>(index, 0, m.count);
        valid = true;
        if (index < m.top && m.top > 0) {
            --m.top;
            m.look = Look::Normal;
            m.barState = BarZone::None;
        }
        if (index > static_cast<long long>(m.top) + m.rows && m.top < m.count - m.rows) {
            ++m.top;
            m.look = Look::Normal;
            m.barState = BarZone::None;
        }
    }
    // This runs in both modes, pulling top back into range after any step.
    NormaliseTop(m);
    return static_cast<std::int32_t>(std::clamp<long long>(index, INT32_MIN, INT32_MAX));
}

}  // namespace tev::widgets
