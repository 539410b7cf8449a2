#include "render/raster.h"

#include "base/error.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tev::render {

namespace {

// Exact intermediate products of the line and parallelogram set-up need more than 64 bits.
__extension__ typedef __int128 Int128;

Int128 FloorDiv(Int128 a, Int128 b) {
    Int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); }

// Steps floor(n / d) along n += step without dividing per pixel. The denominator is positive and the
// quotients stay within 64 bits wherever the stepper is used.
struct FloorStepper {
    std::int64_t q = 0;
    std::int64_t r = 0;
    std::int64_t stepQ = 0;
    std::int64_t stepR = 0;
    std::int64_t d = 1;

    FloorStepper(Int128 n, std::int64_t step, std::int64_t denominator) : d(denominator) {
        const Int128 qq = FloorDiv(n, d);
        q = static_cast<std::int64_t>(qq);
        r = static_cast<std::int64_t>(n - qq * d);
        const Int128 sq = FloorDiv(step, d);
        stepQ = static_cast<std::int64_t>(sq);
        stepR = static_cast<std::int64_t>(step - sq * d);
    }

    void Advance() {
        q += stepQ;
        r += stepR;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
};

// The range of integers X with low <= a + X * b <= high, intersected with [from, to].
bool SolveRange(Int128 a, Int128 b, Int128 low, Int128 high, std::int64_t& from, std::int64_t& to) {
    Int128 lo = from;
    Int128 hi = to;
    if (b == 0) {
        if (a < low || a > high) return false;
    } else if (b > 0) {
        lo = std::max(lo, CeilDiv(low - a, b));
        hi = std::min(hi, FloorDiv(high - a, b));
    } else {
        lo = std::max(lo, CeilDiv(high - a, b));
        hi = std::min(hi, FloorDiv(low - a, b));
    }
    if (lo > hi) return false;
    from = static_cast<std::int64_t>(lo);
    to = static_cast<std::int64_t>(hi);
    return true;
}

// One rectangle clipped against a picture, in 64-bit arithmetic so that no sum can overflow.
struct Span {
    std::int64_t x0, y0, x1, y1;  // x1 and y1 excluded
};

// The result is empty (x1 <= x0 or y1 <= y0 never reversed) when the box misses the picture.
Span ClipBox(const Picture& p, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    Span s{std::max<std::int64_t>(x0, 0), std::max<std::int64_t>(y0, 0), std::min<std::int64_t>(x1, p.width()),
           std::min<std::int64_t>(y1, p.height())};
    if (s.x1 < s.x0) s.x1 = s.x0;
    if (s.y1 < s.y0) s.y1 = s.y0;
    return s;
}

}  // namespace

Color GetPixel(const Picture& picture, int x, int y) {
    if (!picture.Contains(x, y)) return kInvalidColor;
    return picture.Row(y)[x];
}

void SetPixel(Picture& picture, int x, int y, Color color) {
    if (picture.Contains(x, y)) picture.Row(y)[x] = color & 0x00FFFFFFu;
}

void FillBox(Picture& picture, int x1, int y1, int x2, int y2, Color color) {
    const Span s = ClipBox(picture, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    color &= 0x00FFFFFFu;
    for (std::int64_t y = s.y0; y < s.y1; ++y) {
        Color* row = picture.Row(static_cast<int>(y));
        std::fill(row + s.x0, row + s.x1, color);
    }
}

void DrawLine(Picture& picture, int x1, int y1, int x2, int y2, Color color) {
    color &= 0x00FFFFFFu;
    const std::int64_t dx = std::int64_t{x2} - x1;
    const std::int64_t dy = std::int64_t{y2} - y1;
    const std::int64_t adx = std::abs(dx);
    const std::int64_t ady = std::abs(dy);
    const std::int64_t n = std::max(adx, ady);
    if (n == 0) return;
    // Pixel i (0 <= i < n) lies i steps along the major axis and round(i x minor / n) steps, halves
    // rounded down as in Bresenham's line, along the minor one; only the steps whose major coordinate is inside are visited.
    const bool xMajor = adx >= ady;
    const std::int64_t a0 = xMajor ? x1 : y1;
    const std::int64_t b0 = xMajor ? y1 : x1;
    const std::int64_t sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t minor = xMajor ? ady : adx;
    const std::int64_t majorSize = xMajor ? picture.width() : picture.height();
    const std::int64_t minorSize = xMajor ? picture.height() : picture.width();
    std::int64_t from = 0;
    std::int64_t to = n - 1;
    if (!SolveRange(a0, sa, 0, majorSize - 1, from, to)) return;
    FloorStepper offset(Int128{2} * from * minor + n - 1, 2 * minor, 2 * n);
    for (std::int64_t i = from; i <= to; ++i, offset.Advance()) {
        const std::int64_t a = a0 + sa * i;
        const std::int64_t b = b0 + sb * offset.q;
        if (b < 0 || b >= minorSize) continue;
        if (xMajor) {
            picture.Row(static_cast<int>(b))[a] = color;
        } else {
            picture.Row(static_cast<int>(a))[b] = color;
        }
    }
}

void DrawRectangle(Picture& picture, int x1, int y1, int x2, int y2, Color color) {
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const auto fill = [&](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
        const Span s = ClipBox(picture, ax, ay, bx, by);
        for (std::int64_t y = s.y0; y < s.y1; ++y) {
            Color* row = picture.Row(static_cast<int>(y));
            std::fill(row + s.x0, row + s.x1, color & 0x00FFFFFFu);
        }
    };
    fill(left, top, std::int64_t{right} + 1, std::int64_t{top} + 1);
    fill(left, bottom, std::int64_t{right} + 1, std::int64_t{bottom} + 1);
    fill(left, top, std::int64_t{left} + 1, std::int64_t{bottom} + 1);
    fill(right, top, std::int64_t{right} + 1, std::int64_t{bottom} + 1);
}

void BitBlt(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, RasterOp op) {
    if (w <= 0 || h <= 0) return;
    // Clip the block so that both its source and its destination lie inside their pictures.
    std::int64_t dx0 = x, dy0 = y, sx0 = sx, sy0 = sy, bw = w, bh = h;
    const auto clipStart = [](std::int64_t& d, std::int64_t& s, std::int64_t& size) {
        const std::int64_t cut = std::max<std::int64_t>({0, -d, -s});
        d += cut;
        s += cut;
        size -= cut;
    };
    clipStart(dx0, sx0, bw);
    clipStart(dy0, sy0, bh);
    bw = std::min({bw, target.width() - dx0, source.width() - sx0});
    bh = std::min({bh, target.height() - dy0, source.height() - sy0});
    if (bw <= 0 || bh <= 0) return;

    std::vector<Color> copy;
    const Picture* from = &source;
    Picture temporary;
    if (&target == &source) {
        // Copy the block out first so that overlapping blocks behave as a copy of the old pixels.
        temporary.Reset(static_cast<int>(bw), static_cast<int>(bh));
        for (std::int64_t j = 0; j < bh; ++j) {
            const Color* in = source.Row(static_cast<int>(sy0 + j)) + sx0;
            std::copy(in, in + bw, temporary.Row(static_cast<int>(j)));
        }
        from = &temporary;
        sx0 = 0;
        sy0 = 0;
    }
    for (std::int64_t j = 0; j < bh; ++j) {
        const Color* in = from->Row(static_cast<int>(sy0 + j)) + sx0;
        Color* out = target.Row(static_cast<int>(dy0 + j)) + dx0;
        switch (op) {
            case RasterOp::SrcCopy:
                std::copy(in, in + bw, out);
                break;
            case RasterOp::SrcAnd:
                for (std::int64_t i = 0; i < bw; ++i) out[i] &= in[i];
                break;
            case RasterOp::SrcInvert:
                for (std::int64_t i = 0; i < bw; ++i) out[i] ^= in[i];
                break;
        }
    }
}

namespace {

// The two kinds of PlgBlt source: a picture, and palette indices read through a colour table.
struct PictureSampler {
    const Picture& picture;
    int width() const { return picture.width(); }
    int height() const { return picture.height(); }
    Color At(std::int64_t x, std::int64_t y) const { return picture.Row(static_cast<int>(y))[x]; }
};

struct IndexedSampler {
    const IndexedSource& source;
    int width() const { return source.width; }
    int height() const { return source.height; }
    Color At(std::int64_t x, std::int64_t y) const {
        return (*source.colours)[source.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                                                static_cast<std::size_t>(x)]];
    }
};

template <class Sampler>
void PlgBltFrom(Picture& target, const std::array<Point, 3>& points, const Sampler& source, int sx, int sy, int sw,
                int sh) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 26;
    for (const Point& p : points) {
        if (std::abs(std::int64_t{p.x}) > kLimit || std::abs(std::int64_t{p.y}) > kLimit) {
            throw OverflowError("a part's parallelogram lies beyond the drawable range");
        }
    }
    if (sw == 0 || sh == 0 || target.empty() || source.width() <= 0 || source.height() <= 0) return;
    const std::int64_t p0x = points[0].x, p0y = points[0].y;
    const std::int64_t e1x = std::int64_t{points[1].x} - p0x, e1y = std::int64_t{points[1].y} - p0y;
    const std::int64_t e2x = std::int64_t{points[2].x} - p0x, e2y = std::int64_t{points[2].y} - p0y;
    std::int64_t det = e1x * e2y - e1y * e2x;
    if (det == 0) return;
    const std::int64_t flip = det < 0 ? -1 : 1;
    det *= flip;
    const std::int64_t aw = std::abs(std::int64_t{sw});
    const std::int64_t ah = std::abs(std::int64_t{sh});
    const std::int64_t denominator = 2 * det;

    // With doubled offsets from P0 to a pixel centre (dX, dY) = (2X + 1 - 2 P0x, 2Y + 1 - 2 P0y), the
    // source column index is floor(u x sw) = floor(Nu / D) with Nu = (dX e2y - dY e2x) sw and
    // D = 2 det, and the row index likewise with Nv = (e1x dY - e1y dX) sh. A pixel is inside when both
    // indices are inside the source rectangle. Both numerators grow linearly along a row.
    const Int128 stepU = Int128{2} * flip * e2y * aw;
    const Int128 stepV = Int128{-2} * flip * e1y * ah;
    const Int128 highU = Int128{aw} * denominator - 1;
    const Int128 highV = Int128{ah} * denominator - 1;

    // Only rows and columns that the parallelogram's bounding box touches need visiting.
    const std::int64_t fourthX = std::int64_t{points[1].x} + e2x;
    const std::int64_t fourthY = std::int64_t{points[1].y} + e2y;
    const std::int64_t minX = std::min({p0x, std::int64_t{points[1].x}, std::int64_t{points[2].x}, fourthX});
    const std::int64_t maxX = std::max({p0x, std::int64_t{points[1].x}, std::int64_t{points[2].x}, fourthX});
    const std::int64_t minY = std::min({p0y, std::int64_t{points[1].y}, std::int64_t{points[2].y}, fourthY});
    const std::int64_t maxY = std::max({p0y, std::int64_t{points[1].y}, std::int64_t{points[2].y}, fourthY});
    const std::int64_t rowFrom = std::max<std::int64_t>(minY, 0);
    const std::int64_t rowTo = std::min<std::int64_t>(maxY, target.height() - 1);
    const std::int64_t colFrom = std::max<std::int64_t>(minX, 0);
    const std::int64_t colTo = std::min<std::int64_t>(maxX, target.width() - 1);

    for (std::int64_t y = rowFrom; y <= rowTo; ++y) {
        const std::int64_t dY = 2 * y + 1 - 2 * p0y;
        const std::int64_t dX0 = 1 - 2 * p0x;  // doubled offset of column 0
        const Int128 baseU = (Int128{dX0} * e2y - Int128{dY} * e2x) * flip * aw;
        const Int128 baseV = (Int128{e1x} * dY - Int128{e1y} * dX0) * flip * ah;
        std::int64_t from = colFrom;
        std::int64_t to = colTo;
        if (!SolveRange(baseU, stepU, 0, highU, from, to)) continue;
        if (!SolveRange(baseV, stepV, 0, highV, from, to)) continue;
        FloorStepper u(baseU + stepU * from, static_cast<std::int64_t>(stepU), denominator);
        FloorStepper v(baseV + stepV * from, static_cast<std::int64_t>(stepV), denominator);
        Color* row = target.Row(static_cast<int>(y));
        for (std::int64_t x = from; x <= to; ++x, u.Advance(), v.Advance()) {
            const std::int64_t srcX = sw > 0 ? sx + u.q : std::int64_t{sx} - 1 - u.q;
            const std::int64_t srcY = sh > 0 ? sy + v.q : std::int64_t{sy} - 1 - v.q;
            if (srcX < 0 || srcY < 0 || srcX >= source.width() || srcY >= source.height()) continue;
            row[x] = source.At(srcX, srcY);
        }
    }
}

}  // namespace

void PlgBlt(Picture& target, const std::array<Point, 3>& points, const Picture& source, int sx, int sy, int sw,
            int sh) {
    PlgBltFrom(target, points, PictureSampler{source}, sx, sy, sw, sh);
}

void PlgBlt(Picture& target, const std::array<Point, 3>& points, const IndexedSource& source, int sx, int sy, int sw,
            int sh) {
    PlgBltFrom(target, points, IndexedSampler{source}, sx, sy, sw, sh);
}

void AlphaBlend(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, int sw,
                int sh, int alpha) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    alpha = std::clamp(alpha, 0, 255);
    const Span s = ClipBox(target, x, y, std::int64_t{x} + w, std::int64_t{y} + h);
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    const auto mix = [a](Color src, Color dst, int shift) {
        const std::uint32_t cs = (src >> shift) & 0xFFu;
        const std::uint32_t cd = (dst >> shift) & 0xFFu;
        return ((cs * a + cd * (255u - a) + 127u) / 255u) << shift;
    };
    for (std::int64_t ty = s.y0; ty < s.y1; ++ty) {
        // The source row and column under the centre of the destination pixel.
        const std::int64_t j = ty - y;
        const std::int64_t srcY = sy + (2 * j + 1) * sh / (2 * std::int64_t{h});
        if (srcY < 0 || srcY >= source.height()) continue;
        const Color* in = source.Row(static_cast<int>(srcY));
        Color* out = target.Row(static_cast<int>(ty));
        for (std::int64_t tx = s.x0; tx < s.x1; ++tx) {
            const std::int64_t i = tx - x;
            const std::int64_t srcX = sx + (2 * i + 1) * sw / (2 * std::int64_t{w});
            if (srcX < 0 || srcX >= source.width()) continue;
            const Color src = in[srcX];
            const Color dst = out[tx];
            out[tx] = mix(src, dst, 0) | mix(src, dst, 8) | mix(src, dst, 16);
        }
    }
}

bool DrawText(Picture& picture, int x, int y, std::string_view text) {
    picture.currentX = x;
    picture.currentY = y;
    if (!picture.font) return false;
    const std::shared_ptr<const Font> font = picture.font;
    if (!text.empty()) font->DrawText(picture, x, y, text, picture.textColor);
    const TextSize size = font->Measure(text.empty() ? std::string_view("A") : text);
    picture.currentY = y + size.height;
    return true;
}

TextSize MeasureText(const Picture& picture, std::string_view text) {
    if (!picture.font) return {};
    return picture.font->Measure(text);
}

}  // namespace tev::render
