/*
 * Draws the controls' visual pieces onto render::Picture surfaces: colour arithmetic on 0x00BBGGRR
 * values and system colours, rectangle, line, glyph and panel primitives, wrapped text, shadows,
 * blur, the row list's scroll bar and the masked-icon format. Colours pass through TranslateColor
 * before reaching the renderer, so a system colour reference can be handed to any drawing call.
 * Positions and sizes are added in 64 bits and pushed through Sum, which throws OverflowError
 * instead of letting a coordinate wrap. The higher pieces are built from the lower ones:
 * DrawScrollBar uses DrawPanel, DrawGlyph, DropShadow and BlendCopy, and DrawPanel uses FillRect,
 * DrawFadeLine and BlendColor.
 */
#include "widgets/drawing.h"

#include "base/error.h"
#include "base/utf8.h"
#include "platform/system_colors.h"
#include "widgets/row_scroll_model.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tev::widgets {

namespace {

// Coordinate sums are 32-bit; one that does not fit raises the overflow error.
int Sum(long long value) {
    // Callers widen to long long before adding, so the sum itself cannot wrap before this check
    // sees it.
    if (value < INT32_MIN || value > INT32_MAX) throw OverflowError("drawing coordinate " + std::to_string(value));
    return static_cast<int>(value);
}

// System colours are translated first, then only the low 24 bits are kept, so the renderer never
// receives the sign bit of a system-colour reference.
render::Color Rgb(ColorValue c) { return static_cast<render::Color>(TranslateColor(c)) & 0x00FFFFFFu; }

// The characters of UTF-8 text, each as its own substring.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t start = 0; start < text.size();) {
        // NextCharacter returns the offset after the character at `start`, so each slice holds one
        // whole character and a multi-byte sequence is never split.
        const std::size_t next = utf8::NextCharacter(text, start);
        chars.push_back(text.substr(start, next - start));
        start = next;
    }
    return chars;
}

// Characters first..last (1-based, inclusive) of the split text; empty when last < first.
std::string Characters(const std::vector<std::string_view>& chars, long long first, long long last) {
    std::string out;
    // Clamping lets callers pass t + 1 or j + 1 past the end: with first above the size the loop
    // never runs and the result is empty.
    first = std::max<long long>(first, 1);
    last = std::min<long long>(last, static_cast<long long>(chars.size()));
    for (long long i = first; i <= last; ++i) out += chars[static_cast<std::size_t>(i - 1)];
    return out;
}

}  // namespace

int ColorBlue(ColorValue c) {
    // Division reads the value as 0x00BBGGRR: 0x00102030 gives blue 0x10 here, green 0x20 and red
    // 0x30 below. Values above 0x00FFFFFF clamp blue to 255.
    const long long b = static_cast<long long>(c) / 65536;
    if (b < 0) return 0;
    return static_cast<int>(std::min<long long>(b, 255));
}

int ColorGreen(ColorValue c) {
    // Green is what remains after removing blue, divided by 256; bits left over by a clamped blue
    // push it to 255 as well.
    const long long g = (static_cast<long long>(c) - static_cast<long long>(ColorBlue(c)) * 65536) / 256;
    if (g < 0) return 0;
    return static_cast<int>(std::min<long long>(g, 255));
}

int ColorRed(ColorValue c) {
    // Red is the remainder after blue and green; the clamp keeps it in 0..255 when either of them
    // was clamped.
    const long long r = static_cast<long long>(c) - static_cast<long long>(ColorBlue(c)) * 65536 -
                        static_cast<long long>(ColorGreen(c)) * 256;
    return static_cast<int>(std::clamp<long long>(r, 0, 255));
}

ColorValue TranslateColor(ColorValue c) {
    // Non-negative values are plain RGB. A negative one is read as a system colour index in its
    // low 31 bits; -1 has index 0x7FFFFFFF, beyond 0xFFFF, so it translates to black (0).
    if (c >= 0) return c;
    const auto index = static_cast<std::uint32_t>(c) & 0x7FFFFFFFu;
    if (index > 0xFFFFu) return 0;
    const auto rgb = platform::SystemColor(static_cast<int>(index));
    return rgb ? static_cast<ColorValue>(*rgb) : 0;
}

ColorValue BlendColor(ColorValue c1, ColorValue c2, int percent) {
    c1 = TranslateColor(c1);
    c2 = TranslateColor(c2);
    // Shares outside 0..100 fall back to an even mix.
    if (percent > 100 || percent < 0) percent = 50;
    // Each term is divided on its own, so the result can fall one below the exact mix: 255 and 0
    // at 50 give 0 + 127 = 127.
    const auto mix = [percent](int ch1, int ch2) { return ch2 * (100 - percent) / 100 + ch1 * percent / 100; };
    return RgbValue(mix(ColorRed(c1), ColorRed(c2)), mix(ColorGreen(c1), ColorGreen(c2)),
                    mix(ColorBlue(c1), ColorBlue(c2)));
}

void FillRect(render::Picture& p, int x, int y, int w, int h, ColorValue color) {
    // The far corner is checked before the empty-size test, so an overflowing position throws even
    // when nothing would be drawn.
    const int x2 = Sum(static_cast<long long>(x) + w);
    const int y2 = Sum(static_cast<long long>(y) + h);
    if (w <= 0 || h <= 0) return;
    render::FillBox(p, x, y, x2, y2, Rgb(color));
}

void InvertBox(render::Picture& p, int x, int y, int w, int h) {
    // These two sums only check for overflow; their results are not used.
    Sum(static_cast<long long>(x) + w);
    Sum(static_cast<long long>(y) + h);
    // Clip first so that the white source is never larger than the picture.
    const int x1 = std::max(x, 0);
    const int y1 = std::max(y, 0);
    const int x2 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, p.width()));
    const int y2 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, p.height()));
    if (x2 <= x1 || y2 <= y1) return;
    // XOR with an all-white source inverts each pixel; the source is exactly the clipped size and
    // is read from its own origin.
    const render::Picture white(x2 - x1, y2 - y1, 0xFFFFFFu, p.scale());
    render::BitBlt(p, x1, y1, x2 - x1, y2 - y1, white, 0, 0, render::RasterOp::SrcInvert);
}

void DrawLineRel(render::Picture& p, int x, int y, int dx, int dy, ColorValue color) {
    const int x2 = Sum(static_cast<long long>(x) + dx);
    const int y2 = Sum(static_cast<long long>(y) + dy);
    render::DrawLine(p, x, y, x2, y2, Rgb(color));
}

void DrawFadeLine(render::Picture& p, int x, int y, int dx, int dy, ColorValue c1, ColorValue c2, int step) {
    // With both deltas under 9 the ninth used as the step would be 0 and all four lines would lie
    // on top of each other, so nothing is drawn.
    if (dx < 9 && dy < 9) return;
    for (int i = 1; i <= 4; ++i) {
        const int ox = Sum(static_cast<long long>(dx / 9) * i);
        const int oy = Sum(static_cast<long long>(dy / 9) * i);
        DrawLineRel(p, Sum(static_cast<long long>(x) + ox), Sum(static_cast<long long>(y) + oy),
                    Sum(static_cast<long long>(dx) - 2LL * ox), Sum(static_cast<long long>(dy) - 2LL * oy),
                    BlendColor(c1, c2, Sum(static_cast<long long>(step) * i)));
    }
}

void DrawGlyph(render::Picture& p, int kind, int x, int y, int w, int h, ColorValue color) {
    // The centre is computed in 64 bits; each glyph row or column below is a line placed relative
    // to it.
    const long long cx = static_cast<long long>(x) + w / 2;
    const long long cy = static_cast<long long>(y) + h / 2;
    switch (kind) {
        // Arrow up: four rows 1, 3, 5 and 7 pixels wide going down from cy - 2, so the point is at
        // the top.
        case kGlyphArrowUp:
            for (int i = 0; i <= 3; ++i) DrawLineRel(p, Sum(cx - i), Sum(cy + i - 2), 2 * i + 1, 0, color);
            break;
        // Arrow down mirrors it: widths 7, 5, 3 and 1 from cy - 2, each row starting one pixel
        // further right.
        case kGlyphArrowDown:
            for (int i = 0; i <= 3; ++i) DrawLineRel(p, Sum(cx + i - 3), Sum(cy + i - 2), 7 - 2 * i, 0, color);
            break;
        // Left and right arrows use four columns of heights 7, 5, 3 and 1 from cy - 3, stepping
        // away from cx so the point faces that way.
        case kGlyphArrowLeft:
            for (int i = 0; i <= 3; ++i) DrawLineRel(p, Sum(cx - i), Sum(cy + i - 3), 0, 7 - 2 * i, color);
            break;
        case kGlyphArrowRight:
            for (int i = 0; i <= 3; ++i) DrawLineRel(p, Sum(cx + i), Sum(cy + i - 3), 0, 7 - 2 * i, color);
            break;
        case kGlyphGrip:
            for (int i = 0; i <= 2; ++i) DrawLineRel(p, Sum(cx - 3), Sum(cy + 3 * i - 3), 6, 0, color);
            break;
        default: break;
    }
}

void BlendPixel(render::Picture& p, ColorValue color, int x, int y, int percent) {
    const render::Color old = render::GetPixel(p, x, y);
    // When GetPixel yields kInvalidColor the pixel is left alone.
    if (old == render::kInvalidColor) return;
    render::SetPixel(p, x, y, Rgb(BlendColor(static_cast<ColorValue>(old), color, percent)));
}

void DrawPanel(render::Picture& p, int x, int y, int w, int h, ColorValue a, ColorValue b, ColorValue c,
               int style) {
    // Colours are translated once here, so the blends and fills below work on RGB values.
    a = TranslateColor(a);
    b = TranslateColor(b);
    c = TranslateColor(c);
    // blend(p) gives p percent of the border colour a over the fill colour b; blend(35) is a light
    // tint of b toward a.
    const auto blend = [&](int percent) { return BlendColor(a, b, percent); };
    const long long X = x;
    const long long Y = y;
    // Fills start at x + 1 and y + 1 inside the border, which is drawn last over x..x + w and y..y
    // + h, so a panel covers w + 1 by h + 1 pixels. Style 1 tints the lower half and fades along
    // the bottom; style 2 does this for the right half and right edge; style 3 adds a
    // stronger-tinted 9-pixel strip on the left.
    switch (style) {
        case 1:
            FillRect(p, Sum(X + 1), Sum(Y + 1), Sum(w - 1LL), h, b);
            FillRect(p, Sum(X + 2), Sum(Y + h / 2 + 1), Sum(w - 3LL), h / 2, blend(35));
            if (w > 8) DrawFadeLine(p, Sum(X + 1), Sum(Y + h - 1), Sum(w - 1LL), 0, b, blend(35), 16);
            break;
        case 2:
            FillRect(p, Sum(X + 1), Sum(Y + 1), Sum(w - 1LL), Sum(h - 1LL), b);
            FillRect(p, Sum(X + w / 2 + 1), Sum(Y + 2), w / 2, Sum(h - 3LL), blend(35));
            if (h > 8) DrawFadeLine(p, Sum(X + w - 1), Sum(Y + 1), 0, Sum(h - 1LL), b, blend(35), 16);
            break;
        case 3:
            FillRect(p, Sum(X + 1), Sum(Y + 1), 9, h, blend(50));
            FillRect(p, Sum(X + 2), Sum(Y + h / 2 + 1), 8, h / 2, blend(80));
            FillRect(p, Sum(X + 10), Sum(Y + 1), Sum(w - 10LL), h, b);
            FillRect(p, Sum(X + 10), Sum(Y + h / 2 + 1), Sum(w - 11LL), h / 2, blend(35));
            if (w > 18) DrawFadeLine(p, Sum(X + 10), Sum(Y + h - 1), Sum(w - 10LL), 0, b, blend(35), 16);
            break;
        // Styles 4 and 5 fill with c and put b in the lower half; style 4 adds a 2-pixel band and
        // a c-to-b fade line at the bottom, style 5 puts the band at the top.
        case 4:
        case 5:
            FillRect(p, Sum(X + 1), Sum(Y + 1), Sum(w - 1LL), Sum(h - 1LL), c);
            FillRect(p, Sum(X + 2), Sum(Y + h / 2 + 1), Sum(w - 3LL), h / 2, b);
            if (style == 4) {
                FillRect(p, Sum(X + 1), Sum(Y + h - 2), Sum(w - 1LL), 2, blend(75));
                if (w > 8) DrawFadeLine(p, Sum(X + 1), Sum(Y + h - 3), Sum(w - 1LL), 0, c, b, 16);
            } else {
                FillRect(p, Sum(X + 1), Sum(Y + 1), Sum(w - 1LL), 2, blend(75));
            }
            break;
        default: break;
    }
    // Border lines exclude their end point, so length w + 1 reaches x + w. The bottom edge is
    // skipped for style 5, and the right edge is drawn only when w > 1.
    if (w > 0) {
        DrawLineRel(p, x, y, Sum(w + 1LL), 0, a);
        if (style < 5) DrawLineRel(p, x, Sum(Y + h), Sum(w + 1LL), 0, a);
    }
    if (h > 0) {
        DrawLineRel(p, x, y, 0, Sum(h + 1LL), a);
        if (w > 1) DrawLineRel(p, Sum(X + w), y, 0, Sum(h + 1LL), a);
    }
}

void PrintText(render::Picture& p, std::string_view text, int x, int y, ColorValue color) {
    // Only a colour other than -1 replaces the picture's text colour, and the assignment is
    // skipped when it already matches.
    if (color != -1) {
        const render::Color rgb = Rgb(color);
        if (p.textColor != rgb) p.textColor = rgb;
    }
    // The pen position moves to (x, y) even when the text is empty.
    p.currentX = x;
    p.currentY = y;
    if (text.empty()) return;
    render::DrawText(p, x, y, text);
}

void PrintWrapped(render::Picture& p, std::string_view text, int x, int y, int maxWidth, int& outHeight,
                  ColorValue color, bool measureOnly) {
    // For an empty width or empty text nothing is measured or drawn, and outHeight is left
    // untouched.
    if (maxWidth <= 0 || text.empty()) return;
    if (color == -1) color = SysColor(platform::syscolor::kInfoText);
    const auto width = [&p](std::string_view s) { return static_cast<long long>(render::MeasureText(p, s).width); };
    // The line height comes from measuring the whole text and is used for every wrapped line.
    const int lineHeight = render::MeasureText(p, text).height;
    const auto chars = SplitCharacters(text);
    const long long n = static_cast<long long>(chars.size());
    // Breaking starts two letter widths before maxWidth: with maxWidth 100 and an "A" 7 pixels
    // wide, a line breaks once its characters pass 86 pixels.
    const long long limit = static_cast<long long>(maxWidth) - 2 * width("A");

    // The last entry is always the unwrapped remainder. f is the 1-based first character of the
    // current line, t the last space seen and e the width of the characters counted since f.
    std::vector<std::string> lines{std::string(text)};
    long long f = 1;
    long long t = 1;
    long long e = 0;
    for (long long j = 1; j <= n; ++j) {
        // Wrapping stops as soon as the remainder fits within maxWidth itself.
        if (width(lines.back()) < maxWidth) break;
        if (chars[static_cast<std::size_t>(j - 1)] == " ") t = j;
        e += width(chars[static_cast<std::size_t>(j - 1)]);
        // Past the limit, a space after the line's start breaks there, dropping the space, and e
        // restarts from the width of the characters from that space to j - 1; with no such space
        // the line is cut right after character j.
        if (e > limit) {
            if (f < t) {
                lines.back() = Characters(chars, f, t - 1);
                lines.push_back(Characters(chars, t + 1, n));
                e = width(Characters(chars, t, j - 1));
                f = t + 1;
            } else {
                lines.back() = Characters(chars, f, j);
                lines.push_back(Characters(chars, j + 1, n));
                e = 0;
                f = j + 1;
                t = j + 1;
            }
        }
    }
    if (measureOnly) {
        // The height counts every line, empty ones included, at the one line height.
        outHeight = Sum(static_cast<long long>(lines.size()) * lineHeight);
        return;
    }
    const render::Color rgb = Rgb(color);
    if (p.textColor != rgb) p.textColor = rgb;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int ly = Sum(static_cast<long long>(y) + static_cast<long long>(k) * lineHeight);
        // Empty lines draw nothing but still take one line height.
        if (!lines[k].empty()) render::DrawText(p, x, ly, lines[k]);
    }
}

void CopyBits(render::Picture& target, int x, int y, int w, int h, const render::Picture& source, int sx,
              int sy, render::RasterOp op) {
    render::BitBlt(target, x, y, w, h, source, sx, sy, op);
}

void BlendCopy(render::Picture& target, int x, int y, int w, int h, const render::Picture& source, int sx,
               int sy, int sw, int sh, int alpha) {
    render::AlphaBlend(target, x, y, w, h, source, sx, sy, sw, sh, alpha);
}

void TranslucentFill(render::Picture& p, int x, int y, int w, int h, ColorValue color, int alpha) {
    // The pixel at (x, y + 1) is set to the colour and then used as a 1-by-1 source stretched over
    // the inner box from (x + 1, y + 1), blended at `alpha`; that pixel keeps the solid colour.
    const int py = Sum(static_cast<long long>(y) + 1);
    render::SetPixel(p, x, py, Rgb(color));
    BlendCopy(p, Sum(x + 1LL), py, Sum(w - 2LL), Sum(h - 2LL), p, x, py, 1, 1, alpha);
}

void DropShadow(render::Picture& p, int x, int y, int w, int h, ColorValue color) {
    // Boxes narrower than 6 pixels or no taller than 5 get no shadow.
    if (w < 6 || h <= 5) return;
    const long long X = x;
    const long long Y = y;
    const int py = Sum(Y + 1);
    // As in TranslucentFill, the pixel at (x, y + 1) becomes the 1-by-1 colour source for the
    // stretched blends.
    render::SetPixel(p, x, py, Rgb(color));
    // Each side gets an inner line at alpha 108 and a fainter outer line at 36, both starting 3
    // pixels in from the top-left corner.
    BlendCopy(p, Sum(X + 3), Sum(Y + h), Sum(w - 3LL), 1, p, x, py, 1, 1, 108);
    BlendCopy(p, Sum(X + 3), Sum(Y + h + 1), Sum(w - 2LL), 1, p, x, py, 1, 1, 36);
    BlendCopy(p, Sum(X + w), Sum(Y + 3), 1, Sum(h - 3LL), p, x, py, 1, 1, 108);
    BlendCopy(p, Sum(X + w + 1), Sum(Y + 3), 1, Sum(h - 2LL), p, x, py, 1, 1, 36);
    // These four pixels keep 80 down to 50 percent of what was there, softening the inner corner,
    // the outer corner and the two far ends of the shadow.
    BlendPixel(p, color, Sum(X + w - 1), Sum(Y + h - 1), 50);
    BlendPixel(p, color, Sum(X + w), Sum(Y + h), 68);
    BlendPixel(p, color, Sum(X + 2), Sum(Y + h), 80);
    BlendPixel(p, color, Sum(X + w), Sum(Y + 2), 80);
}

void BlurArea(render::Picture& p, int x, int y, int w, int h, int passes, std::int32_t& blurDepth) {
    // The counter is raised before any other step so that the Leave guard lowers it on every exit,
    // including the empty-size return and thrown errors.
    if (blurDepth == INT32_MAX) throw OverflowError("blur nesting");
    ++blurDepth;
    struct Leave {
        std::int32_t& depth;
        ~Leave() {
            if (depth > 0) --depth;
        }
    } leave{blurDepth};
    if (w <= 0 || h <= 0) return;
    passes = std::max(passes, 0);
    // mem holds the rectangle in its top rows and a scratch copy from row k = h + 2 * passes,
    // below the source band, so the two never overlap.
    const int memHeight = Sum(2LL * (static_cast<long long>(h) + passes));
    render::Picture mem(w, memHeight, 0, p.scale());
    CopyBits(mem, 0, 0, w, h, p, x, y);
    const int k = Sum(static_cast<long long>(h) + 2LL * passes);
    // Only the outermost blur smears; a nested one skips the loop and copies the rectangle back as
    // it was. Each pass blends a copy shifted 2 pixels right in at alpha 128, blends that onto the
    // source shifted 1 pixel left at 170, then repeats vertically.
    for (int i = 0; i <= passes && blurDepth <= 1; ++i) {
        CopyBits(mem, 0, k, w, h, mem, 0, 0);
        BlendCopy(mem, 2, k, w, h, mem, 0, 0, w, h, 128);
        BlendCopy(mem, -1, 0, w, h, mem, 0, k, w, h, 170);
        CopyBits(mem, 0, k, w, h, mem, 0, 0);
        BlendCopy(mem, 0, Sum(k + 2LL), w, h, mem, 0, 0, w, h, 128);
        BlendCopy(mem, 0, -1, w, h, mem, 0, k, w, h, 170);
    }
    CopyBits(p, x, y, w, h, mem, 0, 0);
}

namespace {

// The colours of the scroll bar's parts for what the pointer is over or holding.
struct ScrollBarColours {
    ColorValue upEdge, downEdge, upGlyph, downGlyph, thumbEdge, upFace, downFace, thumbFace;
};

ScrollBarColours ScrollBarColoursFor(BarZone zone) {
    using namespace platform::syscolor;
    // Every part starts in the frame and face colours; with no zone that is the whole result and
    // the arrow glyphs stay in the frame colour.
    const ColorValue frame = SysColor(kWindowFrame);
    const ColorValue face = SysColor(kButtonFace);
    ScrollBarColours c{frame, frame, frame, frame, frame, face, face, face};
    if (zone == BarZone::None) return c;
    // In any other zone the glyphs switch to window text and the matching case recolours only its
    // part. Each case uses the comma operator, so both assignments happen; zones without a case,
    // such as a held track, keep these colours.
    c.upGlyph = c.downGlyph = SysColor(kWindowText);
    const ColorValue hoverFace = BlendColor(SysColor(kWindow), SysColor(kHighlight), 75);
    const ColorValue heldFace = RgbValue(255, 212, 64);
    const ColorValue heldEdge = RgbValue(215, 0, 75);
    const ColorValue offFace = RgbValue(180, 255, 0);
    const ColorValue offEdge = RgbValue(60, 132, 0);
    switch (zone) {
        case BarZone::UpArrow: c.upFace = hoverFace, c.upEdge = c.upGlyph = SysColor(kHighlight); break;
        case BarZone::DownArrow: c.downFace = hoverFace, c.downEdge = c.downGlyph = SysColor(kHighlight); break;
        case BarZone::Thumb: c.thumbFace = hoverFace, c.thumbEdge = SysColor(kHighlight); break;
        case BarZone::UpArrowHeld: c.upFace = heldFace, c.upEdge = c.upGlyph = heldEdge; break;
        case BarZone::UpArrowHeldOff: c.upFace = offFace, c.upEdge = c.upGlyph = offEdge; break;
        case BarZone::DownArrowHeld: c.downFace = heldFace, c.downEdge = c.downGlyph = heldEdge; break;
        case BarZone::DownArrowHeldOff: c.downFace = offFace, c.downEdge = c.downGlyph = offEdge; break;
        case BarZone::ThumbDragged: c.thumbFace = heldFace, c.thumbEdge = heldEdge; break;
        default: break;
    }
    return c;
}

}  // namespace

void DrawScrollBar(render::Picture& p, RowScrollModel& m) {
    // When every row fits, nothing is drawn and thumbTop keeps its old value.
    if (m.rows >= m.count) return;
    using namespace platform::syscolor;
    // The bar is the rightmost a columns. cx is its inner column, g the glyph box size, s a panel
    // size that DrawPanel turns into g pixels, and yb the top of the down-arrow box.
    const int a = m.arrowSize;
    const int bx = Sum(static_cast<long long>(m.width) - a);
    const int cx = Sum(bx + 2LL);
    const int g = Sum(a - 4LL);
    const int s = Sum(a - 5LL);
    const int yb = Sum(static_cast<long long>(m.height) - a + 2);

    // The bar's background is saved before drawing so it can be blended back over the result at
    // the end.
    render::Picture saved(std::max(a, 0), std::max(m.height, 0), 0, p.scale());
    CopyBits(saved, 0, 0, a, m.height, p, bx, 0);

    // The thumb top is a plus the scroll fraction of the track left after both arrows and
    // thumbMin: a = 16, height 200, thumbMin 20 and top 50 of count 100 give 16 + round(0.5 * 148)
    // = 90.
    m.thumbTop = Sum(a + static_cast<long long>(std::nearbyint(
                             static_cast<double>(m.top) / m.count *
                             (static_cast<double>(m.height) - 2.0 * a - m.thumbMin))));
    const int ty = Sum(m.thumbTop - 1LL);
    const int th = Sum(m.thumbLength + 2LL);
    const ScrollBarColours c = ScrollBarColoursFor(m.barState);
    const bool active = m.barState != BarZone::None;

    // While the pointer is on the bar, the track gets a tint, a held track part between an arrow
    // and the thumb is inverted, and both arrows get panels.
    if (active) {
        FillRect(p, cx, Sum(a - 2LL), g, Sum(static_cast<long long>(yb) - a + 2),
                 BlendColor(SysColor(kWindowFrame), SysColor(kButtonFace), 25));
        if (m.barState == BarZone::TrackAboveHeld) {
            InvertBox(p, cx, Sum(a - 2LL), g, Sum(static_cast<long long>(ty) - a + 1));
        } else if (m.barState == BarZone::TrackBelowHeld) {
            InvertBox(p, cx, Sum(static_cast<long long>(ty) + th + 1), g, Sum(static_cast<long long>(yb) - ty - th));
        }
        DrawPanel(p, cx, 2, s, s, c.upEdge, c.upFace, 0, 2);
        DrawPanel(p, cx, yb, s, s, c.downEdge, c.downFace, 0, 2);
    }
    DrawGlyph(p, kGlyphArrowUp, cx, 2, g, g, c.upGlyph);
    DrawGlyph(p, kGlyphArrowDown, cx, yb, g, g, c.downGlyph);
    // An idle thumb is a narrow 6-pixel panel with a drop shadow centred in the bar; an active one
    // spans the bar and carries a grip.
    if (m.barUsable) {
        if (!active) {
            DropShadow(p, Sum(bx + g / 2LL), ty, 6, Sum(th - 3LL), c.thumbEdge);
            DrawPanel(p, Sum(cx + g / 2LL - 3), ty, 6, Sum(th - 1LL), c.thumbEdge, c.thumbFace, 0, 2);
        } else {
            DrawPanel(p, cx, ty, s, Sum(th - 1LL), c.thumbEdge, c.thumbFace, 0, 2);
            DrawGlyph(p, kGlyphGrip, cx, ty, g, th, c.thumbEdge);
        }
    }
    // The saved background is blended back, over the whole bar at 0x60 when active and only over
    // the thumb box at 128 when idle; column 2 of saved matches cx because saved starts at bx.
    if (active) {
        BlendCopy(p, bx, 0, a, m.height, saved, 0, 0, a, m.height, 0x60);
    } else if (m.barUsable) {
        BlendCopy(p, cx, ty, g, th, saved, 2, ty, g, th, 128);
    }
}

void PrepareIcon(render::Picture& icon) {
    const int w = icon.width();
    const int h = icon.height();
    // The doubled picture starts filled with the key colour; the icon fills the top half and the
    // bottom half becomes an all-black mask.
    render::Picture doubled(w, Sum(2LL * h), 0x00FF00u);
    CopyBits(doubled, 0, 0, w, h, icon, 0, 0);
    render::FillBox(doubled, 0, h, w, 2 * h, 0x000000u);
    constexpr render::Color kKey = 0x00FF00u;
    // Each key pixel turns black in the texture and white in the mask below it, so drawing the
    // mask with AND and then the texture with XOR leaves the background there and shows the icon
    // elsewhere.
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            if (render::GetPixel(doubled, i, j) == kKey) {
                render::SetPixel(doubled, i, j, 0x000000u);
                render::SetPixel(doubled, i, j + h, 0xFFFFFFu);
            }
        }
    }
    // The new picture would not carry the icon's text colour and font, so they are copied across
    // before the move replaces it.
    doubled.textColor = icon.textColor;
    doubled.font = icon.font;
    icon = std::move(doubled);
}

}  // namespace tev::widgets
