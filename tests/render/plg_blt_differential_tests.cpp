// PlgBlt against a reference: the blit as it was before its fast path, which solved every row's
// columns with 128-bit divisions and checked every source pixel. Random parallelograms of every kind
// must draw exactly the same pixels, from a picture, from an indexed source, and into the two layers
// of a sprite (each as a fill followed by the reference); a sprite drawn onto a picture must give
// what its layers as pictures give.

#include "render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tev::render {
namespace {

__extension__ typedef __int128 Int128;

Int128 FloorDiv(Int128 a, Int128 b) {
    Int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

Int128 CeilDiv(Int128 a, Int128 b) { return -FloorDiv(-a, b); }

// Steps floor(n / d) along n += step; d > 0.
struct FloorStepper {
    std::int64_t q = 0, r = 0, stepQ = 0, stepR = 0, d = 1;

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

// The reference blit into a target of targetWidth x targetHeight from a source of width x height
// pixels, points within 2^26: put(x, y, srcX, srcY) draws each pixel.
template <class Put>
void ReferencePlgBlt(int targetWidth, int targetHeight, const std::array<Point, 3>& points, int width, int height,
                     int sx, int sy, int sw, int sh, const Put& put) {
    if (sw == 0 || sh == 0 || targetWidth <= 0 || targetHeight <= 0 || width <= 0 || height <= 0) return;
    const std::int64_t p0x = points[0].x, p0y = points[0].y;
    const std::int64_t e1x = std::int64_t{points[1].x} - p0x, e1y = std::int64_t{points[1].y} - p0y;
    const std::int64_t e2x = std::int64_t{points[2].x} - p0x, e2y = std::int64_t{points[2].y} - p0y;
    std::int64_t det = e1x * e2y - e1y * e2x;
    if (det == 0) return;
    const std::int64_t flip = det < 0 ? -1 : 1;
    det *= flip;
    const std::int64_t aw = std::abs(std::int64_t{sw});
    const std::int64_t ah = std::abs(std::int64_t{sh});
    const Int128 d = Int128{2} * det;
    const Int128 stepU = Int128{2} * flip * e2y * aw;
    const Int128 stepV = Int128{-2} * flip * e1y * ah;
    const std::int64_t xs[4] = {p0x, points[1].x, points[2].x, points[1].x + e2x};
    const std::int64_t ys[4] = {p0y, points[1].y, points[2].y, points[1].y + e2y};
    const std::int64_t rowFrom = std::max<std::int64_t>(*std::min_element(ys, ys + 4), 0);
    const std::int64_t rowTo = std::min<std::int64_t>(*std::max_element(ys, ys + 4), targetHeight - 1);
    const std::int64_t colFrom = std::max<std::int64_t>(*std::min_element(xs, xs + 4), 0);
    const std::int64_t colTo = std::min<std::int64_t>(*std::max_element(xs, xs + 4), targetWidth - 1);
    for (std::int64_t y = rowFrom; y <= rowTo; ++y) {
        const std::int64_t dY = 2 * y + 1 - 2 * p0y;
        const std::int64_t dX0 = 1 - 2 * p0x;
        const Int128 baseU = (Int128{dX0} * e2y - Int128{dY} * e2x) * flip * aw;
        const Int128 baseV = (Int128{e1x} * dY - Int128{e1y} * dX0) * flip * ah;
        std::int64_t from = colFrom;
        std::int64_t to = colTo;
        if (!SolveRange(baseU, stepU, 0, Int128{aw} * d - 1, from, to)) continue;
        if (!SolveRange(baseV, stepV, 0, Int128{ah} * d - 1, from, to)) continue;
        FloorStepper u(baseU + stepU * from, static_cast<std::int64_t>(stepU), static_cast<std::int64_t>(d));
        FloorStepper v(baseV + stepV * from, static_cast<std::int64_t>(stepV), static_cast<std::int64_t>(d));
        for (std::int64_t x = from; x <= to; ++x, u.Advance(), v.Advance()) {
            const std::int64_t srcX = sw > 0 ? sx + u.q : std::int64_t{sx} - 1 - u.q;
            const std::int64_t srcY = sh > 0 ? sy + v.q : std::int64_t{sy} - 1 - v.q;
            if (srcX < 0 || srcY < 0 || srcX >= width || srcY >= height) continue;
            put(x, y, srcX, srcY);
        }
    }
}

TEST(PlgBltDifferentialTest, RandomParallelogramsDrawWhatTheReferenceDraws) {
    // SplitMix64: cheap, and fixed so that a failing case comes again.
    std::uint64_t state = 20240611;
    const auto random = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const auto pick = [&](std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(hi - lo + 1));
    };
    constexpr std::int64_t kLimit = std::int64_t{1} << 26;
    // The sprite's layers around the part: a white mask and a black texture.
    constexpr Color kBackground = 0x00FFFFFFu;
    constexpr Color kOtherBackground = 0x00000000u;
    std::array<Color, 256> colours{};
    std::array<Color, 256> otherColours{};
    for (Color& c : colours) c = static_cast<Color>(random() & 0xFFFFFF);
    for (Color& c : otherColours) c = static_cast<Color>(random() & 0xFFFFFF);
    // One sprite and one set of pictures for every case, as a part's cache is drawn again and again,
    // so that stale pixels would show.
    Sprite sprite;
    Picture picture, expected, expectedOther, fromPicture, fromIndices, viaSprite, viaLayers;
    for (int n = 0; n < 200000; ++n) {
        // A small target, now and then a large one so that long rows and many rows are stepped.
        const bool large = n % 512 == 0;
        const int targetWidth = static_cast<int>(pick(1, large ? 256 : 16));
        const int targetHeight = static_cast<int>(pick(1, large ? 256 : 16));
        const int width = static_cast<int>(pick(1, 12));
        const int height = static_cast<int>(pick(1, 12));
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height));
        for (std::size_t i = 0; i < indices.size(); i += 8) {
            const std::uint64_t bits = random();
            for (std::size_t j = i; j < std::min(i + 8, indices.size()); ++j) {
                indices[j] = static_cast<std::uint8_t>(bits >> (8 * (j - i)));
            }
        }
        const auto at = [&](std::int64_t x, std::int64_t y) { return colours[indices[y * width + x]]; };
        picture.Reset(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) SetPixel(picture, x, y, at(x, y));
        }

        // Edges of a few pixels, a few thousand, or up to the limit, and of none at all; axis-parallel
        // ones (rows along which one index is constant), mirrored ones and exact multiples of the
        // source size. Mostly placed so that a random pixel of the target lies inside.
        const std::int64_t reach = std::array<std::int64_t, 4>{3, 40, 3000, kLimit}[pick(0, 3)];
        const auto edge = [&] {
            return Point{static_cast<std::int32_t>(pick(-reach, reach)),
                         static_cast<std::int32_t>(pick(-reach, reach))};
        };
        Point e1 = edge();
        Point e2 = edge();
        switch (pick(0, 5)) {
            case 0:
                e1.y = 0;
                break;  // top edge horizontal
            case 1:
                e2.x = 0;
                break;  // left edge vertical
            case 2:
                e1.x = 0;
                e2.y = 0;
                break;  // a quarter turn
            case 3: {   // an exact scale of the source rectangle
                const auto k = static_cast<std::int32_t>(pick(-3, 3));
                e1 = {static_cast<std::int32_t>(k * pick(1, 12)), 0};
                e2 = {0, static_cast<std::int32_t>(k * pick(1, 12))};
                break;
            }
            default:
                break;
        }
        const double a = pick(0, 1000) / 1000.0;
        const double b = pick(0, 1000) / 1000.0;
        const bool aimed = pick(0, 7) != 0;
        const std::int64_t p0x = aimed ? pick(0, targetWidth) - std::llround(a * e1.x + b * e2.x) : pick(-50, 50);
        const std::int64_t p0y = aimed ? pick(0, targetHeight) - std::llround(a * e1.y + b * e2.y) : pick(-50, 50);
        const auto clamp = [&](std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, -kLimit, kLimit)); };
        const std::array<Point, 3> points = {Point{clamp(p0x), clamp(p0y)}, Point{clamp(p0x + e1.x), clamp(p0y + e1.y)},
                                             Point{clamp(p0x + e2.x), clamp(p0y + e2.y)}};
        // Source rectangles that run off the source, read it mirrored, or are vastly large.
        const auto size = [&] {
            const std::int64_t s =
                pick(0, 15) == 0 ? pick(-(std::int64_t{1} << 30), std::int64_t{1} << 30) : pick(-16, 16);
            return static_cast<int>(s);
        };
        const int sx = static_cast<int>(pick(-4, width + 4));
        const int sy = static_cast<int>(pick(-4, height + 4));
        const int sw = size();
        const int sh = size();

        // The reference's pixels through both colour tables: the mask and texture layers of a sprite.
        expected.Reset(targetWidth, targetHeight, kBackground);
        expectedOther.Reset(targetWidth, targetHeight, kOtherBackground);
        ReferencePlgBlt(targetWidth, targetHeight, points, width, height, sx, sy, sw, sh,
                        [&](std::int64_t x, std::int64_t y, std::int64_t srcX, std::int64_t srcY) {
                            const std::uint8_t index = indices[static_cast<std::size_t>(srcY * width + srcX)];
                            SetPixel(expected, static_cast<int>(x), static_cast<int>(y), colours[index]);
                            SetPixel(expectedOther, static_cast<int>(x), static_cast<int>(y), otherColours[index]);
                        });
        fromPicture.Reset(targetWidth, targetHeight, kBackground);
        PlgBlt(fromPicture, points, picture, sx, sy, sw, sh);
        fromIndices.Reset(targetWidth, targetHeight, kBackground);
        PlgBlt(fromIndices, points, IndexedSource{width, height, indices.data(), &colours}, sx, sy, sw, sh);
        // The sprite's layers: a fill and the blit through each colour table.
        PlgBltSprite(sprite, targetWidth, targetHeight, points, IndexedSource{width, height, indices.data(), nullptr},
                     colours, otherColours, sx, sy, sw, sh);
        bool same = fromPicture.pixels() == expected.pixels() && fromIndices.pixels() == expected.pixels();
        for (int y = 0; y < targetHeight; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                same = same && sprite.MaskAt(x, y) == expected.Row(y)[x] &&
                       sprite.TextureAt(x, y) == expectedOther.Row(y)[x];
            }
        }
        // Drawn somewhere onto a picture, the sprite gives what its layers as pictures give.
        const int dx = static_cast<int>(pick(-targetWidth, 8));
        const int dy = static_cast<int>(pick(-targetHeight, 8));
        viaSprite.Reset(8, 8, 0x808080u);
        const bool withTexture = n % 2 == 0;
        DrawSprite(viaSprite, dx, dy, sprite, withTexture);
        viaLayers.Reset(8, 8, 0x808080u);
        BitBlt(viaLayers, dx, dy, targetWidth, targetHeight, expected, 0, 0, RasterOp::SrcAnd);
        if (withTexture) BitBlt(viaLayers, dx, dy, targetWidth, targetHeight, expectedOther, 0, 0, RasterOp::SrcInvert);
        same = same && viaSprite.pixels() == viaLayers.pixels();

        ASSERT_TRUE(same) << "case " << n << ": points (" << points[0].x << ", " << points[0].y << ") (" << points[1].x
                          << ", " << points[1].y << ") (" << points[2].x << ", " << points[2].y << "), source " << sx
                          << ", " << sy << ", " << sw << " x " << sh << " of " << width << " x " << height
                          << ", target " << targetWidth << " x " << targetHeight;
    }
}

}  // namespace
}  // namespace tev::render
