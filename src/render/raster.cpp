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

std::int64_t FloorDiv64(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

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

    // The same set-up in 64-bit arithmetic, for numerators that stay below 2^62 in magnitude.
    static FloorStepper Of64(std::int64_t n, std::int64_t step, std::int64_t denominator) {
        FloorStepper s;
        s.d = denominator;
        s.q = FloorDiv64(n, denominator);
        s.r = n - s.q * denominator;
        s.stepQ = FloorDiv64(step, denominator);
        s.stepR = step - s.stepQ * denominator;
        return s;
    }

    void Advance() {
        q += stepQ;
        r += stepR;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }

private:
    FloorStepper() = default;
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
    Span s{std::max<std::int64_t>(x0, 0), std::max<std::int64_t>(y0, 0), std::min<std::int64_t>(x1, p.pixelWidth()),
           std::min<std::int64_t>(y1, p.pixelHeight())};
    if (s.x1 < s.x0) s.x1 = s.x0;
    if (s.y1 < s.y0) s.y1 = s.y0;
    return s;
}

// A logical coordinate of a scaled picture in pixels: far-away values stay far away, but inside the
// int range.
int Scaled(std::int64_t v, int scale) {
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp<std::int64_t>(v * scale, -kFar, kFar));
}

}  // namespace

// The raster layer's writing access to a picture: rows without forgetting where the picture was
// drawn, and the record of what each operation draws.
struct PictureAccess {
    static Color* Row(Picture& p, std::int64_t y) {
        return p.pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width_);
    }

    // Columns [x0, x1) of row y, inside the picture, were drawn.
    static void MarkRow(Picture& p, std::int64_t y, std::int64_t x0, std::int64_t x1) {
        if (!p.drawnKnown_ || x0 >= x1) return;
        Picture::DrawnSpan& span = p.drawn_[static_cast<std::size_t>(y)];
        const auto left = static_cast<std::int32_t>(x0);
        const auto right = static_cast<std::int32_t>(x1);
        span = Empty(span) ? Picture::DrawnSpan{left, right}
                           : Picture::DrawnSpan{std::min(span.left, left), std::max(span.right, right)};
        const auto row = static_cast<int>(y);
        if (p.drawnTop_ == p.drawnBottom_) {
            p.drawnTop_ = row;
            p.drawnBottom_ = row + 1;
        } else {
            p.drawnTop_ = std::min(p.drawnTop_, row);
            p.drawnBottom_ = std::max(p.drawnBottom_, row + 1);
        }
    }

    // The box, clipped to the picture, was drawn.
    static void Mark(Picture& p, const Span& s) {
        if (!p.drawnKnown_) return;
        for (std::int64_t y = s.y0; y < s.y1; ++y) MarkRow(p, y, s.x0, s.x1);
    }

    // Fills the box, clipped to the picture. A fill with the colour the picture was last filled with
    // whole only needs to cover what was drawn since.
    static void Fill(Picture& p, const Span& s, Color color) {
        if (s.x0 >= s.x1 || s.y0 >= s.y1) return;
        if (p.drawnKnown_ && color == p.blank_) {
            const std::int64_t top = std::max<std::int64_t>(s.y0, p.drawnTop_);
            const std::int64_t bottom = std::min<std::int64_t>(s.y1, p.drawnBottom_);
            for (std::int64_t y = top; y < bottom; ++y) {
                Picture::DrawnSpan& span = p.drawn_[static_cast<std::size_t>(y)];
                const std::int64_t from = std::max<std::int64_t>(span.left, s.x0);
                const std::int64_t to = std::min<std::int64_t>(span.right, s.x1);
                if (from >= to) continue;
                Color* row = Row(p, y);
                std::fill(row + from, row + to, color);
                // What stays drawn of the row: the span less the filled columns where they cut off
                // one of its ends, or all of it.
                if (s.x0 <= span.left && s.x1 >= span.right) {
                    span = {};
                } else if (s.x0 <= span.left) {
                    span.left = static_cast<std::int32_t>(s.x1);
                } else if (s.x1 >= span.right) {
                    span.right = static_cast<std::int32_t>(s.x0);
                }
            }
            while (p.drawnTop_ < p.drawnBottom_ && Empty(p.drawn_[static_cast<std::size_t>(p.drawnTop_)])) {
                ++p.drawnTop_;
            }
            while (p.drawnBottom_ > p.drawnTop_ && Empty(p.drawn_[static_cast<std::size_t>(p.drawnBottom_ - 1)])) {
                --p.drawnBottom_;
            }
            return;
        }
        for (std::int64_t y = s.y0; y < s.y1; ++y) {
            Color* row = Row(p, y);
            std::fill(row + s.x0, row + s.x1, color);
        }
        if (s.x0 == 0 && s.y0 == 0 && s.x1 == p.width_ && s.y1 == p.height_) {
            // Filled whole: nothing is drawn on it from here on.
            for (int y = p.drawnTop_; y < p.drawnBottom_; ++y) p.drawn_[static_cast<std::size_t>(y)] = {};
            p.drawnTop_ = p.drawnBottom_ = 0;
            p.blank_ = color;
            p.drawnKnown_ = true;
        } else {
            Mark(p, s);
        }
    }

    static bool Empty(const Picture::DrawnSpan& span) { return span.right <= span.left; }
    static bool Known(const Picture& p) { return p.drawnKnown_; }
    static void SetKnown(Picture& p, bool known) { p.drawnKnown_ = known; }
};

namespace {

// Fills the square of the logical pixel (x, y), which lies inside the picture.
void FillLogicalPixel(Picture& picture, std::int64_t x, std::int64_t y, Color color) {
    const int s = picture.scale();
    if (s == 1) {
        PictureAccess::Row(picture, y)[x] = color;
        PictureAccess::MarkRow(picture, y, x, x + 1);
        return;
    }
    PictureAccess::Fill(picture, Span{x * s, y * s, (x + 1) * s, (y + 1) * s}, color);
}

}  // namespace

Color GetPixel(const Picture& picture, int x, int y) {
    if (!picture.Contains(x, y)) return kInvalidColor;
    const int s = picture.scale();
    return picture.Row(y * s)[static_cast<std::size_t>(x) * static_cast<std::size_t>(s)];
}

void SetPixel(Picture& picture, int x, int y, Color color) {
    if (!picture.Contains(x, y)) return;
    FillLogicalPixel(picture, x, y, color & 0x00FFFFFFu);
}

void FillBox(Picture& picture, int x1, int y1, int x2, int y2, Color color) {
    const std::int64_t s = picture.scale();
    const Span box = ClipBox(picture, std::min(x1, x2) * s, std::min(y1, y2) * s, std::max(x1, x2) * s,
                             std::max(y1, y2) * s);
    PictureAccess::Fill(picture, box, color & 0x00FFFFFFu);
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
        const std::int64_t x = xMajor ? a : b;
        const std::int64_t y = xMajor ? b : a;
        FillLogicalPixel(picture, x, y, color);
    }
}

void DrawRectangle(Picture& picture, int x1, int y1, int x2, int y2, Color color) {
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const std::int64_t s = picture.scale();
    const auto fill = [&](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
        PictureAccess::Fill(picture, ClipBox(picture, ax * s, ay * s, bx * s, by * s), color & 0x00FFFFFFu);
    };
    fill(left, top, std::int64_t{right} + 1, std::int64_t{top} + 1);
    fill(left, bottom, std::int64_t{right} + 1, std::int64_t{bottom} + 1);
    fill(left, top, std::int64_t{left} + 1, std::int64_t{bottom} + 1);
    fill(right, top, std::int64_t{right} + 1, std::int64_t{bottom} + 1);
}

namespace {

void Combine(Color* out, const Color* in, std::int64_t count, RasterOp op) {
    switch (op) {
        case RasterOp::SrcCopy: std::copy(in, in + count, out); break;
        case RasterOp::SrcAnd:
            for (std::int64_t i = 0; i < count; ++i) out[i] &= in[i];
            break;
        case RasterOp::SrcInvert:
            for (std::int64_t i = 0; i < count; ++i) out[i] ^= in[i];
            break;
    }
}

// Clips one axis of a block copied from `from` (in a source `sourceSize` long) to `to` (in a target
// `targetSize` long) so that both ends lie inside; false when nothing is left.
bool ClipBlock(std::int64_t& to, std::int64_t& from, std::int64_t& size, std::int64_t targetSize,
               std::int64_t sourceSize) {
    const std::int64_t cut = std::max<std::int64_t>({0, -to, -from});
    to += cut;
    from += cut;
    size = std::min({size - cut, targetSize - to, sourceSize - from});
    return size > 0;
}

// BitBlt in the pixels in memory of two pictures.
void BitBltPixels(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, RasterOp op) {
    if (w <= 0 || h <= 0) return;
    std::int64_t dx0 = x, dy0 = y, sx0 = sx, sy0 = sy, bw = w, bh = h;
    if (!ClipBlock(dx0, sx0, bw, target.pixelWidth(), source.pixelWidth()) ||
        !ClipBlock(dy0, sy0, bh, target.pixelHeight(), source.pixelHeight())) {
        return;
    }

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
    PictureAccess::Mark(target, Span{dx0, dy0, dx0 + bw, dy0 + bh});
    for (std::int64_t j = 0; j < bh; ++j) {
        const Color* in = from->Row(static_cast<int>(sy0 + j)) + sx0;
        Color* out = PictureAccess::Row(target, dy0 + j) + dx0;
        Combine(out, in, bw, op);
    }
}

// BitBlt between pictures of different scales: each pixel of the target's block takes the source
// pixel at the same place of the logical block (nearest-pixel sampling).
void BitBltRescaled(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy,
                    RasterOp op) {
    if (w <= 0 || h <= 0) return;
    std::int64_t dx0 = x, dy0 = y, sx0 = sx, sy0 = sy, bw = w, bh = h;
    if (!ClipBlock(dx0, sx0, bw, target.width(), source.width()) ||
        !ClipBlock(dy0, sy0, bh, target.height(), source.height())) {
        return;
    }
    const std::int64_t ts = target.scale();
    const std::int64_t ss = source.scale();
    const Span box{dx0 * ts, dy0 * ts, (dx0 + bw) * ts, (dy0 + bh) * ts};
    PictureAccess::Mark(target, box);
    std::vector<Color> row(static_cast<std::size_t>(box.x1 - box.x0));
    for (std::int64_t ty = box.y0; ty < box.y1; ++ty) {
        const Color* in = source.Row(static_cast<int>(sy0 * ss + (ty - box.y0) * ss / ts));
        for (std::int64_t i = 0; i < box.x1 - box.x0; ++i) {
            row[static_cast<std::size_t>(i)] = in[sx0 * ss + i * ss / ts];
        }
        Combine(PictureAccess::Row(target, ty) + box.x0, row.data(), box.x1 - box.x0, op);
    }
}

}  // namespace

void BitBlt(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, RasterOp op) {
    const int s = target.scale();
    if (source.scale() != s) {
        BitBltRescaled(target, x, y, w, h, source, sx, sy, op);
    } else if (s == 1) {
        BitBltPixels(target, x, y, w, h, source, sx, sy, op);
    } else {
        BitBltPixels(target, Scaled(x, s), Scaled(y, s), Scaled(std::max(w, 0), s), Scaled(std::max(h, 0), s),
                     source, Scaled(sx, s), Scaled(sy, s), op);
    }
}

namespace {

// The two kinds of PlgBlt source: a picture, and palette indices read through a colour table. Both
// read the pixel at offset y x width + x of their row-by-row storage.
struct PictureSampler {
    const Color* pixels;
    int w;
    int h;
    explicit PictureSampler(const Picture& picture)
        : pixels(picture.pixels().data()), w(picture.pixelWidth()), h(picture.pixelHeight()) {}
    int width() const { return w; }
    int height() const { return h; }
    Color At(std::int64_t offset) const { return pixels[offset]; }
};

struct IndexedSampler {
    const std::uint8_t* indices;
    const Color* colours;
    int w;
    int h;
    explicit IndexedSampler(const IndexedSource& source)
        : indices(source.indices),
          colours(source.colours != nullptr ? source.colours->data() : nullptr),
          w(source.width),
          h(source.height) {}
    int width() const { return w; }
    int height() const { return h; }
    Color At(std::int64_t offset) const { return colours[indices[offset]]; }
};

// What a blit's parallelogram and source rectangle give both ways of drawing it.
//
// With doubled offsets from P0 to a pixel centre (dX, dY) = (2X + 1 - 2 P0x, 2Y + 1 - 2 P0y), the
// source column index is floor(u x sw) = floor(Nu / D) with Nu = (dX e2y - dY e2x) sw and D = 2 det,
// and the row index likewise with Nv = (e1x dY - e1y dX) sh (det made positive, the numerators'
// signs flipped with it). A pixel is inside when both indices are inside the source rectangle. Both
// numerators are linear in X and Y.
struct BlitGeometry {
    std::int64_t p0x, p0y, e1x, e1y, e2x, e2y;
    std::int64_t flip;  // the sign of the determinant
    std::int64_t aw, ah;
    std::int64_t denominator;
    // The rows and columns of the target that the parallelogram's bounding box touches.
    std::int64_t rowFrom, rowTo, colFrom, colTo;
};

// The exact way: every row solves its range of columns with 128-bit divisions. The sink gets each
// pixel drawn: Put(y, x, offset of the source pixel).
template <class Sink>
void PlgBltExact(const BlitGeometry& g, int sourceWidth, int sourceHeight, int sx, int sy, int sw, int sh, Sink& sink) {
    const std::int64_t denominator = g.denominator;
    const Int128 stepU = Int128{2} * g.flip * g.e2y * g.aw;
    const Int128 stepV = Int128{-2} * g.flip * g.e1y * g.ah;
    const Int128 highU = Int128{g.aw} * denominator - 1;
    const Int128 highV = Int128{g.ah} * denominator - 1;
    for (std::int64_t y = g.rowFrom; y <= g.rowTo; ++y) {
        const std::int64_t dY = 2 * y + 1 - 2 * g.p0y;
        const std::int64_t dX0 = 1 - 2 * g.p0x;  // doubled offset of column 0
        const Int128 baseU = (Int128{dX0} * g.e2y - Int128{dY} * g.e2x) * g.flip * g.aw;
        const Int128 baseV = (Int128{g.e1x} * dY - Int128{g.e1y} * dX0) * g.flip * g.ah;
        std::int64_t from = g.colFrom;
        std::int64_t to = g.colTo;
        if (!SolveRange(baseU, stepU, 0, highU, from, to)) continue;
        if (!SolveRange(baseV, stepV, 0, highV, from, to)) continue;
        FloorStepper u(baseU + stepU * from, static_cast<std::int64_t>(stepU), denominator);
        FloorStepper v(baseV + stepV * from, static_cast<std::int64_t>(stepV), denominator);
        for (std::int64_t x = from; x <= to; ++x, u.Advance(), v.Advance()) {
            const std::int64_t srcX = sw > 0 ? sx + u.q : std::int64_t{sx} - 1 - u.q;
            const std::int64_t srcY = sh > 0 ? sy + v.q : std::int64_t{sy} - 1 - v.q;
            if (srcX < 0 || srcY < 0 || srcX >= sourceWidth || srcY >= sourceHeight) continue;
            sink.Put(y, x, srcY * sourceWidth + srcX);
        }
    }
}

// The fast way, for blits whose numbers stay well inside 64 bits (points and sizes of a few
// thousand pixels, and far beyond).
//
// Each source axis is set up once. The columns of a row whose numerator N = n + b x lies in
// [low, high] are ceil((low - n) / b) to floor((high - n) / b) (for b > 0; mirrored for b < 0), and
// as n grows by c from row to row these bounds are stepped exactly, without dividing. [low, high]
// covers only the source indices that lie inside the source picture, so the inner loop reads
// without a check.
//
// Along a row the index floor(N / D) is carried in fixed point with `shift` fraction bits: any
// value V with N / D <= V < (N + 1) / D has the same floor, because N / D is a multiple of 1 / D.
// The start of the first row and the steps along x and y are rounded up, so the carried value never
// lies below the true one and exceeds it by less than one unit (2^-shift) per rounding: fewer than
// 1 + rows + columns units. A shift with 2^shift >= D (1 + rows + columns) keeps that under 1 / D.
constexpr Int128 kFastBound = Int128{1} << 61;
constexpr int kCommonShift = 32;

Int128 Magnitude(Int128 v) { return v < 0 ? -v : v; }

// ceil(n x 2^shift / d) for d > 0, |n| < 2^61, shift <= 61, when the result fits in 63 bits.
std::int64_t CeilScaled(std::int64_t n, int shift, std::int64_t d) {
    const std::int64_t q = FloorDiv64(n, d);
    const std::int64_t r = n - q * d;  // 0 <= r < d
    std::int64_t fraction = 0;
    if (r < (std::int64_t{1} << (62 - shift))) {
        fraction = ((r << shift) + d - 1) / d;
    } else {
        fraction = static_cast<std::int64_t>(((Int128{r} << shift) + d - 1) / d);
    }
    return q * (std::int64_t{1} << shift) + fraction;
}

// One source axis of the fast way. Rows and columns are counted from the first the bounding box
// visits; the axis' numerator there is n0 and grows by b per column and c per row.
struct FastAxis {
    Int128 n0, b, c, low, high;
    bool mirrored = false;
    std::int64_t start = 0;  // sx or sy

    // Set up for the first row drawn.
    std::int64_t fixed = 0;  // the carried index at column 0 of the current row
    std::int64_t fixedStepX = 0;
    std::int64_t fixedStepY = 0;
    std::int64_t base = 0;  // the source coordinate is base + (carried value >> shift)

    // Bounds the magnitude of the numerator over the box, and of its steps.
    Int128 Reach(std::int64_t rows, std::int64_t cols) const {
        return Magnitude(n0) + Magnitude(b) * (cols + 1) + Magnitude(c) * (rows + 1);
    }
};

// Draws `count` pixels of a row from the source pixels at offset base + (fv >> shift) x stride +
// (fu >> shift), the carried values stepping after each. The writer draws the i-th pixel of the row
// from the source pixel at an offset: Put(i, offset).
template <class Writer>
[[gnu::noinline]] void FastRow(Writer writer, std::int64_t count, std::int64_t fu, std::int64_t stepU, std::int64_t fv,
                               std::int64_t stepV, std::int64_t base, std::int64_t stride, int shift) {
    for (std::int64_t i = 0; i < count; ++i) {
        writer.Put(i, base + (fv >> shift) * stride + (fu >> shift));
        fu += stepU;
        fv += stepV;
    }
}

// The same for a shift of 32, with each carried value split into its whole part and its 32-bit
// fraction: the fraction's carry feeds the whole part (an add and an add-with-carry), so no shift
// is needed per pixel. Exactly the 64-bit sums of FastRow.
template <class Writer>
[[gnu::noinline]] void FastRow32(Writer writer, std::int64_t count, std::int64_t fu, std::int64_t stepU,
                                 std::int64_t fv, std::int64_t stepV, std::int64_t base, std::int64_t stride) {
    static_assert(kCommonShift == 32);
    const auto fraction = [](std::int64_t v) { return static_cast<std::uint32_t>(v & 0xFFFFFFFF); };
    std::int64_t ui = (fu >> 32) + base;
    std::int64_t vi = fv >> 32;
    std::uint32_t uf = fraction(fu);
    std::uint32_t vf = fraction(fv);
    const std::int64_t sui = stepU >> 32;
    const std::int64_t svi = stepV >> 32;
    const std::uint32_t suf = fraction(stepU);
    const std::uint32_t svf = fraction(stepV);
#pragma GCC unroll 2
    for (std::int64_t i = 0; i < count; ++i) {
        writer.Put(i, vi * stride + ui);
        const std::uint32_t nu = uf + suf;
        ui += sui + (nu < uf ? 1 : 0);
        uf = nu;
        const std::uint32_t nv = vf + svf;
        vi += svi + (nv < vf ? 1 : 0);
        vf = nv;
    }
}

template <class Writer>
void DrawFastRow(Writer writer, std::int64_t count, std::int64_t fu, std::int64_t stepU, std::int64_t fv,
                 std::int64_t stepV, std::int64_t base, std::int64_t stride, int shift) {
    if (shift == kCommonShift) {
        FastRow32(writer, count, fu, stepU, fv, stepV, base, stride);
    } else {
        FastRow(writer, count, fu, stepU, fv, stepV, base, stride, shift);
    }
}

// The source indices that lie inside both the source rectangle and the source picture, along one
// axis of `size` indices read from `start` (backwards when mirrored) in a picture `extent` wide.
inline bool SourceIndexRange(std::int64_t size, std::int64_t start, bool mirrored, std::int64_t extent,
                             std::int64_t& lo, std::int64_t& hi) {
    lo = 0;
    hi = size - 1;
    if (!mirrored) {
        lo = std::max(lo, -start);
        hi = std::min(hi, extent - 1 - start);
    } else {
        lo = std::max(lo, start - extent);
        hi = std::min(hi, start - 1);
    }
    return lo <= hi;
}

// Sets up an axis for its first drawn row `rowFirst`: its carried value and steps at `shift`
// fraction bits, and the steppers of its first and last column inside the source (left as they are,
// whole rows, when its numerator does not change along a row).
inline void StartFastAxis(FastAxis& axis, std::int64_t rowFirst, int shift, std::int64_t denominator,
                          FloorStepper& firstColumn, FloorStepper& lastColumn) {
    const auto n = static_cast<std::int64_t>(axis.n0 + axis.c * rowFirst);
    const auto b = static_cast<std::int64_t>(axis.b);
    const auto c = static_cast<std::int64_t>(axis.c);
    const auto low = static_cast<std::int64_t>(axis.low);
    const auto high = static_cast<std::int64_t>(axis.high);
    // The first column is -floor((n - low) / b) for b > 0 and -floor((high - n) / -b) for b < 0;
    // the last floor((high - n) / b) and floor((n - low) / -b).
    if (b > 0) {
        firstColumn = FloorStepper::Of64(n - low, c, b);
        lastColumn = FloorStepper::Of64(high - n, -c, b);
    } else if (b < 0) {
        firstColumn = FloorStepper::Of64(high - n, -c, -b);
        lastColumn = FloorStepper::Of64(n - low, c, -b);
    }
    axis.fixed = CeilScaled(n, shift, denominator);
    axis.fixedStepX = CeilScaled(b, shift, denominator);
    axis.fixedStepY = CeilScaled(c, shift, denominator);
    axis.base = axis.start;
    if (axis.mirrored) {
        // -floor(V / 2^shift) = floor((2^shift - 1 - V) / 2^shift): the index read backwards.
        axis.fixed = (std::int64_t{1} << shift) - 1 - axis.fixed;
        axis.fixedStepX = -axis.fixedStepX;
        axis.fixedStepY = -axis.fixedStepY;
        axis.base = axis.start - 1;
    }
}

// Draws the blit the fast way and returns true, or returns false without drawing when its numbers
// do not fit. The sink gets each row's span of pixels inside the parallelogram, in order from the
// top row: Span(y, x, count, fu, stepU, fv, stepV, base, shift), as FastRow takes them.
template <class Sink>
bool PlgBltFast(const BlitGeometry& g, int sourceWidth, int sourceHeight, int sx, int sy, int sw, int sh, Sink& sink) {
    std::int64_t uLo = 0, uHi = 0, vLo = 0, vHi = 0;
    if (!SourceIndexRange(g.aw, sx, sw < 0, sourceWidth, uLo, uHi)) return true;
    if (!SourceIndexRange(g.ah, sy, sh < 0, sourceHeight, vLo, vHi)) return true;

    const std::int64_t rows = g.rowTo - g.rowFrom;
    const std::int64_t cols = g.colTo - g.colFrom;
    const Int128 d = g.denominator;
    const Int128 dX0 = Int128{2} * g.colFrom + 1 - 2 * g.p0x;
    const Int128 dY0 = Int128{2} * g.rowFrom + 1 - 2 * g.p0y;
    FastAxis u{(dX0 * g.e2y - dY0 * g.e2x) * g.flip * g.aw,
               Int128{2} * g.flip * g.e2y * g.aw,
               Int128{-2} * g.flip * g.e2x * g.aw,
               uLo * d,
               uHi * d + d - 1,
               sw < 0,
               sx};
    FastAxis v{(Int128{g.e1x} * dY0 - Int128{g.e1y} * dX0) * g.flip * g.ah,
               Int128{-2} * g.flip * g.e1y * g.ah,
               Int128{2} * g.flip * g.e1x * g.ah,
               vLo * d,
               vHi * d + d - 1,
               sh < 0,
               sy};

    const Int128 reach = std::max(u.Reach(rows, cols), v.Reach(rows, cols));
    if (reach + Magnitude(u.low) + Magnitude(u.high) >= kFastBound ||
        reach + Magnitude(v.low) + Magnitude(v.high) >= kFastBound) {
        return false;
    }
    const Int128 units = d * (1 + rows + cols);
    int shift = 0;
    while ((Int128{1} << shift) < units) ++shift;
    // More fraction bits only make the carried value more exact; 32 of them suffice for most blits.
    shift = std::max(shift, kCommonShift);
    // Carried values stay below (reach / D + 2) x 2^shift < 2^62.
    if (shift > 61 || ((reach + 2 * d) << shift) >= (d << 62)) return false;

    // An axis whose numerator does not change along a row admits whole rows only.
    std::int64_t rowFirst = 0;
    std::int64_t rowLast = rows;
    for (const FastAxis* axis : {&u, &v}) {
        if (axis->b == 0 && !SolveRange(axis->n0, axis->c, axis->low, axis->high, rowFirst, rowLast)) return true;
    }

    const std::int64_t denominator = g.denominator;
    // The first and last column of each axis; for b == 0 they stay at 0 and cols (the row range above
    // decided).
    std::array<FloorStepper, 4> bounds = {FloorStepper::Of64(0, 0, 1), FloorStepper::Of64(cols, 0, 1),
                                          FloorStepper::Of64(0, 0, 1), FloorStepper::Of64(cols, 0, 1)};
    StartFastAxis(u, rowFirst, shift, denominator, bounds[0], bounds[1]);
    StartFastAxis(v, rowFirst, shift, denominator, bounds[2], bounds[3]);
    const std::int64_t base = v.base * sourceWidth + u.base;
    for (std::int64_t y = rowFirst;; ++y) {
        const std::int64_t from = std::max({std::int64_t{0}, -bounds[0].q, -bounds[2].q});
        const std::int64_t to = std::min({cols, bounds[1].q, bounds[3].q});
        if (from <= to) {
            sink.Span(g.rowFrom + y, g.colFrom + from, to - from + 1, u.fixed + from * u.fixedStepX, u.fixedStepX,
                      v.fixed + from * v.fixedStepX, v.fixedStepX, base, shift);
        }
        if (y == rowLast) break;
        for (FloorStepper& bound : bounds) bound.Advance();
        u.fixed += u.fixedStepY;
        v.fixed += v.fixedStepY;
    }
    return true;
}

// Works out the geometry of a blit into a target of width x height; false when it draws nothing.
// Raises the overflow error for points beyond the drawable range.
bool MakeGeometry(BlitGeometry& g, const std::array<Point, 3>& points, int width, int height, int sw, int sh) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 26;
    for (const Point& p : points) {
        if (std::abs(std::int64_t{p.x}) > kLimit || std::abs(std::int64_t{p.y}) > kLimit) {
            throw OverflowError("a part's parallelogram lies beyond the drawable range");
        }
    }
    if (sw == 0 || sh == 0 || width <= 0 || height <= 0) return false;
    g.p0x = points[0].x;
    g.p0y = points[0].y;
    g.e1x = std::int64_t{points[1].x} - g.p0x;
    g.e1y = std::int64_t{points[1].y} - g.p0y;
    g.e2x = std::int64_t{points[2].x} - g.p0x;
    g.e2y = std::int64_t{points[2].y} - g.p0y;
    std::int64_t det = g.e1x * g.e2y - g.e1y * g.e2x;
    if (det == 0) return false;
    g.flip = det < 0 ? -1 : 1;
    det *= g.flip;
    g.aw = std::abs(std::int64_t{sw});
    g.ah = std::abs(std::int64_t{sh});
    g.denominator = 2 * det;

    // Only rows and columns that the parallelogram's bounding box touches need visiting.
    const std::int64_t fourthX = std::int64_t{points[1].x} + g.e2x;
    const std::int64_t fourthY = std::int64_t{points[1].y} + g.e2y;
    const std::int64_t minX = std::min({g.p0x, std::int64_t{points[1].x}, std::int64_t{points[2].x}, fourthX});
    const std::int64_t maxX = std::max({g.p0x, std::int64_t{points[1].x}, std::int64_t{points[2].x}, fourthX});
    const std::int64_t minY = std::min({g.p0y, std::int64_t{points[1].y}, std::int64_t{points[2].y}, fourthY});
    const std::int64_t maxY = std::max({g.p0y, std::int64_t{points[1].y}, std::int64_t{points[2].y}, fourthY});
    g.rowFrom = std::max<std::int64_t>(minY, 0);
    g.rowTo = std::min<std::int64_t>(maxY, height - 1);
    g.colFrom = std::max<std::int64_t>(minX, 0);
    g.colTo = std::min<std::int64_t>(maxX, width - 1);
    return g.rowFrom <= g.rowTo && g.colFrom <= g.colTo;
}

// Draws each span into one picture.
template <class Sampler>
struct PictureSink {
    Picture& target;
    Sampler source;

    struct Writer {
        Color* out;
        Sampler source;
        void Put(std::int64_t i, std::int64_t offset) const { out[i] = source.At(offset); }
    };
    void Span(std::int64_t y, std::int64_t x, std::int64_t count, std::int64_t fu, std::int64_t stepU, std::int64_t fv,
              std::int64_t stepV, std::int64_t base, int shift) {
        PictureAccess::MarkRow(target, y, x, x + count);
        DrawFastRow(Writer{PictureAccess::Row(target, y) + x, source}, count, fu, stepU, fv, stepV, base,
                    source.width(), shift);
    }
    void Put(std::int64_t y, std::int64_t x, std::int64_t offset) {
        PictureAccess::MarkRow(target, y, x, x + 1);
        PictureAccess::Row(target, y)[x] = source.At(offset);
    }
};

template <class Sampler>
void PlgBltFrom(Picture& target, const std::array<Point, 3>& points, const Sampler& source, int sx, int sy, int sw,
                int sh) {
    BlitGeometry g{};
    if (!MakeGeometry(g, points, target.pixelWidth(), target.pixelHeight(), sw, sh)) return;
    if (source.width() <= 0 || source.height() <= 0) return;
    PictureSink<Sampler> sink{target, source};
    if (!PlgBltFast(g, source.width(), source.height(), sx, sy, sw, sh, sink)) {
        PlgBltExact(g, source.width(), source.height(), sx, sy, sw, sh, sink);
    }
}

// Copies each span's indices into a sprite and records it.
struct SpriteSink {
    Sprite& sprite;
    const std::uint8_t* indices;
    std::int64_t stride;

    struct Writer {
        std::uint8_t* out;
        const std::uint8_t* indices;
        void Put(std::int64_t i, std::int64_t offset) const { out[i] = indices[offset]; }
    };
    std::uint8_t* At(std::int64_t y, std::int64_t x) const {
        return sprite.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(sprite.width) +
               static_cast<std::size_t>(x);
    }
    void Span(std::int64_t y, std::int64_t x, std::int64_t count, std::int64_t fu, std::int64_t stepU, std::int64_t fv,
              std::int64_t stepV, std::int64_t base, int shift) {
        sprite.spans[static_cast<std::size_t>(y)] = {static_cast<std::int32_t>(x),
                                                     static_cast<std::int32_t>(x + count)};
        DrawFastRow(Writer{At(y, x), indices}, count, fu, stepU, fv, stepV, base, stride, shift);
    }
    // The exact way's pixels of a row are contiguous: the source indices change monotonically along
    // a row, and a pixel is drawn while both lie within an interval.
    void Put(std::int64_t y, std::int64_t x, std::int64_t offset) {
        Sprite::Span& span = sprite.spans[static_cast<std::size_t>(y)];
        const auto x32 = static_cast<std::int32_t>(x);
        span = span.from < span.to ? Sprite::Span{std::min(span.from, x32), std::max(span.to, x32 + 1)}
                                   : Sprite::Span{x32, x32 + 1};
        *At(y, x) = indices[offset];
    }
};

}  // namespace

void PlgBlt(Picture& target, const std::array<Point, 3>& points, const Picture& source, int sx, int sy, int sw,
            int sh) {
    PlgBltFrom(target, points, PictureSampler{source}, sx, sy, sw, sh);
}

void PlgBlt(Picture& target, const std::array<Point, 3>& points, const IndexedSource& source, int sx, int sy, int sw,
            int sh) {
    PlgBltFrom(target, points, IndexedSampler{source}, sx, sy, sw, sh);
}

namespace {

// The palette index of a sprite's pixel, or -1 outside its span.
int SpriteIndex(const Sprite& sprite, int x, int y) {
    const Sprite::Span& s = sprite.spans[static_cast<std::size_t>(y)];
    if (x < s.from || x >= s.to) return -1;
    return sprite
        .indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(sprite.width) + static_cast<std::size_t>(x)];
}

}  // namespace

Color Sprite::MaskAt(int x, int y) const {
    const int index = SpriteIndex(*this, x, y);
    return index < 0 ? 0x00FFFFFFu : (*maskColours)[static_cast<std::size_t>(index)];
}

Color Sprite::TextureAt(int x, int y) const {
    const int index = SpriteIndex(*this, x, y);
    return index < 0 ? 0x000000u : (*textureColours)[static_cast<std::size_t>(index)];
}

bool OpaqueBounds(const Sprite& sprite, PixelBounds& bounds) {
    if (sprite.maskColours == nullptr) return false;
    const auto& mask = *sprite.maskColours;
    bool any = false;
    for (int y = 0; y < sprite.height; ++y) {
        const Sprite::Span& s = sprite.spans[static_cast<std::size_t>(y)];
        const std::uint8_t* row = sprite.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(sprite.width);
        int first = s.from;
        while (first < s.to && mask[row[first]] == 0x00FFFFFFu) ++first;
        if (first >= s.to) continue;
        int last = s.to - 1;
        while (mask[row[last]] == 0x00FFFFFFu) --last;
        if (!any) {
            bounds = {first, y, last, y};
            any = true;
        }
        bounds.left = std::min(bounds.left, first);
        bounds.right = std::max(bounds.right, last);
        bounds.bottom = y;
    }
    return any;
}

void PlgBltSprite(Sprite& sprite, int width, int height, const std::array<Point, 3>& points,
                  const IndexedSource& source, const std::array<Color, 256>& maskColours,
                  const std::array<Color, 256>& textureColours, int sx, int sy, int sw, int sh) {
    BlitGeometry g{};
    const bool draws = MakeGeometry(g, points, width, height, sw, sh) && source.width > 0 && source.height > 0;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!PictureSizeAllowed(width, height)) throw OverflowError("a sprite is larger than the raster layer allows");
    sprite.width = width;
    sprite.height = height;
    sprite.maskColours = &maskColours;
    sprite.textureColours = &textureColours;
    sprite.spans.assign(static_cast<std::size_t>(height), Sprite::Span{});
    // Only the spans' pixels are written and read, so the indices need no clearing.
    sprite.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!draws) return;
    SpriteSink sink{sprite, source.indices, source.width};
    if (!PlgBltFast(g, source.width, source.height, sx, sy, sw, sh, sink)) {
        PlgBltExact(g, source.width, source.height, sx, sy, sw, sh, sink);
    }
}

void DrawSprite(Picture& target, int x, int y, const Sprite& sprite, bool withTexture) {
    if (sprite.width <= 0 || sprite.height <= 0) return;
    // The block of the sprite that lands on the target.
    const std::int64_t left = std::max<std::int64_t>(0, -std::int64_t{x});
    const std::int64_t top = std::max<std::int64_t>(0, -std::int64_t{y});
    const std::int64_t right = std::min<std::int64_t>(sprite.width, std::int64_t{target.pixelWidth()} - x);
    const std::int64_t bottom = std::min<std::int64_t>(sprite.height, std::int64_t{target.pixelHeight()} - y);
    if (left >= right || top >= bottom) return;
    const Color* maskColours = sprite.maskColours->data();
    const Color* textureColours = sprite.textureColours->data();
    for (std::int64_t r = top; r < bottom; ++r) {
        const Sprite::Span& span = sprite.spans[static_cast<std::size_t>(r)];
        const std::int64_t from = std::max<std::int64_t>(span.from, left);
        const std::int64_t to = std::min<std::int64_t>(span.to, right);
        if (from >= to) continue;
        PictureAccess::MarkRow(target, y + r, x + from, x + to);
        Color* out = PictureAccess::Row(target, y + r) + (x + from);
        const std::uint8_t* in = sprite.indices.data() +
                                 static_cast<std::size_t>(r) * static_cast<std::size_t>(sprite.width) +
                                 static_cast<std::size_t>(from);
        const std::int64_t count = to - from;
        if (withTexture) {
#pragma GCC unroll 2
            for (std::int64_t i = 0; i < count; ++i) out[i] = (out[i] & maskColours[in[i]]) ^ textureColours[in[i]];
        } else {
            for (std::int64_t i = 0; i < count; ++i) out[i] &= maskColours[in[i]];
        }
    }
}

namespace {

// Stretches the source rectangle onto the target rectangle by nearest-pixel sampling, both in the
// pixels in memory (logical coordinates times each picture's scale), and combines each pair of
// pixels with `put(source, destination)`.
template <class Put>
void StretchPixels(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, int sw,
                   int sh, Put put) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    const std::int64_t ts = target.scale();
    const std::int64_t ss = source.scale();
    const std::int64_t px = x * ts, py = y * ts, pw = w * ts, ph = h * ts;
    const std::int64_t psx = sx * ss, psy = sy * ss, psw = sw * ss, psh = sh * ss;
    const Span s = ClipBox(target, px, py, px + pw, py + ph);
    PictureAccess::Mark(target, s);
    if (pw == psw && ph == psh && &target != &source) {
        // Pixel for pixel the sampling picks source pixel (psx + i, psy + j) for destination pixel
        // (px + i, py + j): whole row pieces, without a division per pixel.
        const std::int64_t x0 = std::max(s.x0, px - psx);
        const std::int64_t x1 = std::min(s.x1, px - psx + source.pixelWidth());
        for (std::int64_t ty = std::max(s.y0, py - psy); ty < std::min(s.y1, py - psy + source.pixelHeight()) && x0 < x1;
             ++ty) {
            const Color* in = source.Row(static_cast<int>(psy + ty - py)) + (psx - px);
            Color* out = PictureAccess::Row(target, ty);
            for (std::int64_t tx = x0; tx < x1; ++tx) out[tx] = put(in[tx], out[tx]);
        }
        return;
    }
    for (std::int64_t ty = s.y0; ty < s.y1; ++ty) {
        // The source row and column under the centre of the destination pixel.
        const std::int64_t j = ty - py;
        const std::int64_t srcY = psy + (2 * j + 1) * psh / (2 * ph);
        if (srcY < 0 || srcY >= source.pixelHeight()) continue;
        const Color* in = source.Row(static_cast<int>(srcY));
        Color* out = PictureAccess::Row(target, ty);
        for (std::int64_t tx = s.x0; tx < s.x1; ++tx) {
            const std::int64_t i = tx - px;
            const std::int64_t srcX = psx + (2 * i + 1) * psw / (2 * pw);
            if (srcX < 0 || srcX >= source.pixelWidth()) continue;
            out[tx] = put(in[srcX], out[tx]);
        }
    }
}

}  // namespace

void AlphaBlend(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, int sw,
                int sh, int alpha) {
    alpha = std::clamp(alpha, 0, 255);
    const std::uint32_t a = static_cast<std::uint32_t>(alpha);
    const auto mix = [a](Color src, Color dst, int shift) {
        const std::uint32_t cs = (src >> shift) & 0xFFu;
        const std::uint32_t cd = (dst >> shift) & 0xFFu;
        return ((cs * a + cd * (255u - a) + 127u) / 255u) << shift;
    };
    StretchPixels(target, x, y, w, h, source, sx, sy, sw, sh,
                  [&mix](Color src, Color dst) { return mix(src, dst, 0) | mix(src, dst, 8) | mix(src, dst, 16); });
}

void BlendTinted(Picture& target, const Picture& colours, const Picture& coverage, Color tint, int alpha) {
    const int w = target.width();
    const int h = target.height();
    if (colours.width() != w || colours.height() != h || coverage.width() != w || coverage.height() != h) return;
    const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    const auto mix = [a, tint](Color colour, Color dst, int shift) {
        const std::uint32_t tinted = (((colour >> shift) & 0xFFu) + 2u * ((tint >> shift) & 0xFFu) + 1u) / 3u;
        const std::uint32_t cd = (dst >> shift) & 0xFFu;
        return ((tinted * a + cd * (255u - a) + 127u) / 255u) << shift;
    };
    // Where the coverage knows where it was drawn on a blank that covers nothing, only its drawn
    // spans can be covered: the rest is left unvisited.
    const bool spans = coverage.DrawnKnown() && coverage.Blank() != 0;
    const int top = spans ? std::max(coverage.DrawnTop(), 0) : 0;
    const int bottom = spans ? std::min(coverage.DrawnBottom(), h) : h;
    for (int y = top; y < bottom; ++y) {
        const Color* cover = coverage.Row(y);
        const Color* in = colours.Row(y);
        Color* out = nullptr;
        std::int64_t first = -1;
        std::int64_t last = -1;
        const Picture::DrawnSpan drawn = spans ? coverage.DrawnRow(y) : Picture::DrawnSpan{0, w};
        const int right = std::min(drawn.right, w);
        for (int x = std::max(drawn.left, 0); x < right; ++x) {
            if (cover[x] != 0) continue;
            if (out == nullptr) out = PictureAccess::Row(target, y);
            if (first < 0) first = x;
            last = x;
            out[x] = mix(in[x], out[x], 0) | mix(in[x], out[x], 8) | mix(in[x], out[x], 16);
        }
        if (first >= 0) PictureAccess::MarkRow(target, y, first, last + 1);
    }
}

void StretchBlt(Picture& target, int x, int y, int w, int h, const Picture& source, int sx, int sy, int sw, int sh) {
    StretchPixels(target, x, y, w, h, source, sx, sy, sw, sh, [](Color src, Color) { return src; });
}

namespace {

// A size in pixels as logical pixels of a picture at `scale`, rounded up so that the text fits.
int Logical(int pixels, int scale) { return scale == 1 ? pixels : (pixels + scale - 1) / scale; }

}  // namespace

bool DrawText(Picture& picture, int x, int y, std::string_view text) {
    picture.currentX = x;
    picture.currentY = y;
    if (!picture.font) return false;
    const std::shared_ptr<const Font> font = picture.font;
    const int s = picture.scale();
    if (!text.empty()) {
        // The font writes through Row(), which forgets where the picture was drawn; its ink box lets
        // the picture remember.
        const bool known = PictureAccess::Known(picture);
        const int px = Scaled(x, s);
        const int py = Scaled(y, s);
        font->DrawText(picture, px, py, text, picture.textColor);
        const std::optional<TextBox> ink = font->InkBox(text);
        if (known && ink) {
            PictureAccess::SetKnown(picture, true);
            PictureAccess::Mark(picture,
                                ClipBox(picture, px + ink->left, py + ink->top, px + ink->right, py + ink->bottom));
        }
    }
    const TextSize size = font->Measure(text.empty() ? std::string_view("A") : text);
    picture.currentY = y + Logical(size.height, s);
    return true;
}

TextSize MeasureText(const Picture& picture, std::string_view text) {
    if (!picture.font) return {};
    const TextSize size = picture.font->Measure(text);
    const int s = picture.scale();
    return {Logical(size.width, s), Logical(size.height, s)};
}

}  // namespace tev::render
