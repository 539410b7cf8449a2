/*
 * Composes one preview frame and, while output is requested, the same parts onto the green output
 * canvas P2Pic. ComposeFrame fills the background or copies the underlay, then walks DrawOrder and
 * hands each visible part to ComposePart. ComposePart renders the part into its own cache only
 * when its PartCacheKey changed, then stamps the cache onto P0 and P2Pic. Along the way it records
 * the drawn parts, the frame bounds and the first part cut off by the canvas. FrameFootprints
 * reads the caches of the parts ComposeFrame recorded, so it has to run before any later render
 * changes them. DrawPoseLayers runs the same cache-and-stamp path for another pose through a
 * single scratch cache.
 */
#include "render/compositor.h"

#include "base/numeric.h"
#include "model/part_context.h"
#include "render/overlay.h"
#include "render/part_geometry.h"
#include "render/raster.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <bit>
#include <limits>

namespace tev::render {

namespace {

// Coordinates computed in 64 bits for clipping; a value beyond the int range lies outside every
// picture anyway, so saturating keeps it outside.
int Saturate(std::int64_t v) {
    // Example: 3'000'000'000 becomes 2'147'483'647, which is still past the right edge of any
    // picture.
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Gathers everything that decides the cache's pixels: box, pose fields, image generation and
// canvas size. ComposePart and DrawPoseLayers compare the key with the stored one to decide on a
// redraw. The canvas size is included because the cache is clipped to the canvas.
PartCacheKey KeyOf(const model::PartPose& part, std::int32_t x, std::int32_t y, const PartBox& box,
                   const RenderState& state) {
    PartCacheKey key;
    key.boxX = x;
    key.boxY = y;
    key.boxW = box.boxW;
    key.boxH = box.boxH;
    key.posX = part.posX;
    key.posY = part.posY;
    key.rectX = part.rectX;
    key.rectY = part.rectY;
    key.rectW = part.rectW;
    key.rectH = part.rectH;
    key.centerX = part.centerX;
    key.centerY = part.centerY;
    // Floats go in as bit patterns, so the key holds only integers; angles differing in any bit,
    // such as 0.0 and -0.0, give different keys.
    key.angleBits = std::bit_cast<std::uint32_t>(part.angle);
    key.scaleXBits = std::bit_cast<std::uint32_t>(part.scaleX);
    key.scaleYBits = std::bit_cast<std::uint32_t>(part.scaleY);
    key.imageGeneration = state.imageGeneration;
    key.canvasWidth = state.P2Pic.width();
    key.canvasHeight = state.P2Pic.height();
    return key;
}

// Draws the part's transformed mask and texture into its cache. The cache covers the part's box on
// the canvas, clipped to the canvas, so what it holds equals that block of a canvas-size cache.
void RenderPartCache(PartCache& cache, const RenderState& state, const model::PartPose& part, std::int32_t ox,
                     std::int32_t oy, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // The box on the canvas is intersected with the canvas. Example: ox = 320, x = -350, w = 100
    // gives bx = -30, left 0, right 70, so cw = 70.
    const std::int64_t bx = std::int64_t{ox} + x;
    const std::int64_t by = std::int64_t{oy} + y;
    const std::int64_t left = std::max<std::int64_t>(bx, 0);
    const std::int64_t top = std::max<std::int64_t>(by, 0);
    const std::int64_t right = std::min<std::int64_t>(bx + w, state.P2Pic.width());
    const std::int64_t bottom = std::min<std::int64_t>(by + h, state.P2Pic.height());
    // When the box lies wholly off the canvas, right - left is negative and is clamped to 0.
    const int cw = static_cast<int>(std::max<std::int64_t>(right - left, 0));
    const int ch = static_cast<int>(std::max<std::int64_t>(bottom - top, 0));
    cache.left = static_cast<std::int32_t>(left);
    cache.top = static_cast<std::int32_t>(top);
    // Clearing this makes FrameFootprints recompute OpaqueBounds from the sprite drawn below
    // rather than reuse bounds of the old one.
    cache.footprintKnown = false;
    // An empty sprite stands for a part that shows no pixel on the canvas; the pivot and size
    // conversions below are then skipped.
    if (cw == 0 || ch == 0) {
        cache.sprite = Sprite();
        return;
    }

    // The pivot and the drawn size are scaled by the part's scale. Example: scaleX 2 and centerX
    // 10 give dx = 20.
    const std::int32_t dx = ToInt32(static_cast<double>(part.scaleX) * part.centerX, "part pivot");
    const std::int32_t dy = ToInt32(static_cast<double>(part.scaleY) * part.centerY, "part pivot");
    const std::int32_t width = ToInt32(static_cast<double>(part.scaleX) * part.rectW, "part width");
    const std::int32_t height = ToInt32(static_cast<double>(part.scaleY) * part.rectH, "part height");
    // The canvas position ox + posX - dx, moved into the cache's own coordinates.
    const std::int64_t destX = std::int64_t{ox} + part.posX - dx - left;
    // Example: ox 320, posX 40, dx 20 and left 300 give destX 40, i.e. column 40 of the cache.
    const std::int64_t destY = std::int64_t{oy} + part.posY - dy - top;
    const std::int32_t x32 = ToInt32(static_cast<double>(destX), "part position");
    const std::int32_t y32 = ToInt32(static_cast<double>(destY), "part position");
    // Rotates the part's texture rectangle by its angle about (dx, dy) and draws it into a cw x ch
    // sprite, with the mask and resource colours from the state.
    RotatedBlitSprite(cache.sprite, cw, ch, x32, y32, width, height, state.Texture(), state.MaskColours,
                      state.ResColours, part.rectX, part.rectY, part.rectW, part.rectH, part.angle, dx, dy);
}

// Copies a part's cache onto a picture whose character origin lies at (originX, originY), through
// the mask (AND) and, when `withTexture`, the texture (XOR).
void DrawPart(Picture& target, const PartCache& cache, std::int64_t originX, std::int64_t originY, std::int32_t ox,
              std::int32_t oy, bool withTexture) {
    // cache.left is a canvas column, and the character origin on the canvas is ox, so the shift to
    // the target is originX - ox. Example: preview origin vx = 200, cache.left 300, ox 320 puts
    // the sprite at column 180. For P2Pic, originX equals ox and the sprite lands at cache.left.
    const int tx = Saturate(originX + cache.left - ox);
    const int ty = Saturate(originY + cache.top - oy);
    DrawSprite(target, tx, ty, cache.sprite, withTexture);
}

// Marks a highlighted part on the preview: the outline of its turned rectangle, a cross on its
// pivot, and a leader line from its label in the bottom right corner.
void MarkPart(Picture& p0, std::int32_t W, std::int32_t H, const std::string& name, const model::PartPose& part,
              const PartBox& box, std::int32_t vx, std::int32_t vy, Color overlay) {
    // The part's position on the preview; the box corners below are relative to it.
    const std::int32_t px = AddInt32(vx, part.posX, "part mark");
    const std::int32_t py = AddInt32(vy, part.posY, "part mark");
    std::int32_t cx[4];
    std::int32_t cy[4];
    for (int k = 0; k < 4; ++k) {
        cx[k] = AddInt32(px, box.cornerX[k], "part mark");
        cy[k] = AddInt32(py, box.cornerY[k], "part mark");
    }
    // These four edges join corners 0-1, 0-2, 2-3 and 1-3, so corners 0 and 3 are diagonal
    // opposites and the outline never crosses itself.
    OverlayLine(p0, cx[0], cy[0], cx[1], cy[1], overlay, OverlayMode::Line, overlay);
    OverlayLine(p0, cx[0], cy[0], cx[2], cy[2], overlay, OverlayMode::Line, overlay);
    OverlayLine(p0, cx[2], cy[2], cx[3], cy[3], overlay, OverlayMode::Line, overlay);
    OverlayLine(p0, cx[1], cy[1], cx[3], cy[3], overlay, OverlayMode::Line, overlay);
    // The cross arms run from 4 pixels before the pivot to 5 after it.
    OverlayLine(p0, SubInt32(px, 4, "part mark"), py, AddInt32(px, 5, "part mark"), py, overlay, OverlayMode::Line,
                overlay);
    OverlayLine(p0, px, SubInt32(py, 4, "part mark"), px, AddInt32(py, 5, "part mark"), overlay, OverlayMode::Line,
                overlay);
    // The leader starts 5 pixels below the label's top, at (W - 72, H - 25), and ends on the
    // pivot.
    OverlayLine(p0, W - 72, H - 25, px, py, overlay, OverlayMode::Line, overlay);
    OverlayText(p0, W - 72, H - 30, "[" + name + "]");
}

// Draws part `p` into the preview (and the output canvas when an output is requested), rendering
// its cached image first when what it depends on changed, and widens the frame's bounds to hold it.
inline void ComposePart(RenderState& state, const model::PartType& defined, const model::PartPose& part, int p,
                        const model::ViewState& view, Color overlay, ComposedFrame& frame) {
    const std::int32_t ox = frame.originX;
    const std::int32_t oy = frame.originY;
    const std::int32_t vx = view.ViewOffsetX;
    const std::int32_t vy = view.ViewOffsetY;
    FrameBounds& bounds = frame.bounds;
    // The box from ComputePartBox is relative to the part position; x and y move it into character
    // coordinates.
    const PartBox box = ComputePartBox(part);
    const std::int32_t x = AddInt32(box.boxX, part.posX, "part box");
    const std::int32_t y = AddInt32(box.boxY, part.posY, "part box");
    const std::int32_t w = box.boxW;
    const std::int32_t h = box.boxH;

    // Caches are indexed by part number, the same number as the position in Pose.
    PartCache& cache = state.caches[static_cast<std::size_t>(p)];
    const PartCacheKey key = KeyOf(part, x, y, box, state);
    // `redrawn` stays set for the rest of the frame so callers can tell which caches this frame
    // rebuilt.
    cache.redrawn = !cache.valid || !(cache.key == key);
    if (cache.redrawn) {
        // Marked invalid before rendering: if RenderPartCache throws during a conversion, a
        // half-rebuilt cache cannot later pass as matching its old key.
        cache.valid = false;
        RenderPartCache(cache, state, part, ox, oy, x, y, w, h);
        cache.key = key;
        cache.valid = true;
    }

    // FrameFootprints walks exactly this list, so it only sees parts that passed ComposeFrame's
    // filters.
    frame.drawnParts[static_cast<std::size_t>(frame.drawnCount++)] = static_cast<std::uint8_t>(p);
    // Mask view hides texture only on parts that are not highlighted; a highlighted part keeps its
    // texture.
    const bool previewTexture = !(view.ShowMask && part.highlight < 1);
    DrawPart(state.P0, cache, vx, vy, ox, oy, previewTexture);

    if (part.highlight >= 1) {
        MarkPart(state.P0, view.ScreenInfo.width, view.ScreenInfo.height, defined.name, part, box, vx, vy, overlay);
    }

    // Bounds are in character coordinates, with max exclusive (x + w). Starting from
    // ComposeFrame's {W - 1, H - 1, 0, 0}, a frame without parts ends with min above max.
    bounds.minX = std::min(bounds.minX, x);
    bounds.minY = std::min(bounds.minY, y);
    bounds.maxX = std::max(bounds.maxX, AddInt32(x, w, "frame bounds"));
    bounds.maxY = std::max(bounds.maxY, AddInt32(y, h, "frame bounds"));

    if (view.OutputRequested) {
        DrawPart(state.P2Pic, cache, ox, oy, ox, oy, !view.ShowMask);
        // The whole box must lie on the canvas. Example: ox 320 and x = -400 give column -80, so
        // the part counts as cut off.
        const bool inside = std::int64_t{ox} + x >= 0 && std::int64_t{oy} + y >= 0 &&
                            std::int64_t{ox} + x + w <= state.P2Pic.width() &&
                            std::int64_t{oy} + y + h <= state.P2Pic.height();
        // Part numbers start at 1, so 0 means no part was cut off, and only the first such part in
        // drawing order is kept.
        if (!inside && frame.cutOffPart == 0) frame.cutOffPart = p;
    }
}

// A line of text built in place without formatting calls: the readouts are built on every frame.
class LineBuffer {
public:
    LineBuffer& Append(std::string_view text) {
        // Text beyond the 128 characters is silently dropped.
        const std::size_t n = std::min(text.size(), buffer_.size() - length_);
        std::copy_n(text.data(), n, buffer_.data() + length_);
        length_ += n;
        return *this;
    }
    LineBuffer& Append(const char* text) { return Append(std::string_view(text)); }
    LineBuffer& Append(std::int64_t number) {
        const auto result = std::to_chars(buffer_.data() + length_, buffer_.data() + buffer_.size(), number);
        // When the digits don't fit, to_chars fails and the length stays as it was, so the number
        // is left out entirely.
        if (result.ec == std::errc()) length_ = static_cast<std::size_t>(result.ptr - buffer_.data());
        return *this;
    }
    std::string_view View() const { return {buffer_.data(), length_}; }

private:
    std::array<char, 128> buffer_{};
    std::size_t length_ = 0;
};

// The readouts over the preview: frame count and rate, view position, scan progress, list caption.
void DrawReadouts(Picture& p0, const model::CharacterModel& model, const model::ViewState& view,
                  const anim::ScanState& scan, std::string_view listCaption) {
    const std::int32_t W = view.ScreenInfo.width;
    const std::int32_t H = view.ScreenInfo.height;
    const std::int32_t vx = view.ViewOffsetX;
    const std::int32_t vy = view.ViewOffsetY;
    // -1 stands for no current animation and turns off the scan readout.
    const std::int32_t anim = model.HasCurrentAnim() ? model.CurrentAnim : -1;
    // Written into a buffer of their own: these two change little and are drawn on every frame.
    LineBuffer line;
    line.Append("[").Append(view.FrameCount).Append("] [").Append(view.Fps).Append("fps] [software mode]");
    OverlayText(p0, 2, 2, line.View());
    // Resets both the characters and the length before the second line.
    line = {};
    // Values are shown relative to the default view. Example: W = 640 and vx = 320 read X=0; zoom
    // 100 reads Z=0; angle 360 reads A=0.
    line.Append("X=").Append(std::int64_t{vx} - W / 2).Append(" Y=").Append(std::int64_t{vy} - H / 2);
    line.Append(" Z=").Append(std::int64_t{view.ViewZoom} - 100).Append(" A=").Append(FormatSingle(view.ViewAngle - 360.0f));
    OverlayText(p0, 2, H - 16, line.View());
    if (view.AutoScan && anim >= 0) {
        const auto a = static_cast<std::size_t>(anim);
        // An animation without a recorded scan position reads as position 0, shown as 1 because of
        // the + 1.
        const std::int64_t pos = a < scan.AnimScanPos.size() ? scan.AnimScanPos[a] : 0;
        OverlayText(p0, 6, 16,
                    "scan... (" + std::to_string(pos + 1) + "/" + std::to_string(model.AnimSet[a].scanCount) + ")");
    }
    // The caption sits below the scan readout, at row 30.
    if (!listCaption.empty()) OverlayText(p0, 6, 30, listCaption);
}

}  // namespace

ComposedFrame ComposeFrame(RenderState& state, const model::CharacterModel& model, const model::ViewState& view,
                           const anim::ScanState& scan, std::string_view listCaption, const Picture* underlay) {
    // A halted engine gets a default frame, whose drawn is false, and neither picture is touched.
    if (view.EngineHalted) return {};
    const auto& screen = view.ScreenInfo;
    const std::int32_t W = screen.width;
    const std::int32_t H = screen.height;
    // The character origin on the output canvas. Example: centerX 0 and W 640 give ox 320.
    const std::int32_t ox = AddInt32(screen.centerX, W / 2, "canvas origin");
    const std::int32_t oy = AddInt32(screen.centerY, H / 2, "canvas origin");
    // The overlay colour is the complement of the background's low 24 bits. Example: background
    // 0x203040 gives 0xDFCFBF, and black gives white.
    const Color overlay = static_cast<Color>(0xFFFFFF - (std::int64_t{screen.bgColor} & 0xFFFFFF));
    // Set on the picture so OverlayText, and MarkOutputFrame afterwards, draw in this colour.
    state.P0.textColor = overlay;
    ComposedFrame frame{true, {W - 1, H - 1, 0, 0}, ox, oy};

    if (view.OutputRequested) {
        // Green marks unpainted canvas: DrawnBounds in frame output treats kCanvasGreen as empty
        // when trimming. The extent 2 * ox + W is saturated into int.
        FillBox(state.P2Pic, 0, 0, Saturate(2 * std::int64_t{ox} + W), Saturate(2 * std::int64_t{oy} + H),
                kCanvasGreen);
    }
    // An underlay of any other size is ignored and the background colour is used instead.
    if (underlay != nullptr && underlay->width() == W && underlay->height() == H) {
        BitBlt(state.P0, 0, 0, W, H, *underlay, 0, 0, RasterOp::SrcCopy);
    } else {
        FillBox(state.P0, 0, 0, W, H, static_cast<Color>(screen.bgColor) & 0x00FFFFFFu);
    }

    // Ranks run 1..PartCount; a DrawOrder entry outside 1..PartCount is skipped rather than used
    // as an index.
    for (int rank = 1; rank <= model.PartCount; ++rank) {
        const int p = model.DrawOrder[static_cast<std::size_t>(rank)];
        if (p < 1 || p > model.PartCount) continue;
        const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
        // A skipped part leaves no cache update, no bounds, and no entry in drawnParts.
        if (part.layer < 1 || !part.visible || !part.placementValid) continue;
        // Errors from drawing a part are rethrown through model::WithPartContext with that part's
        // number.
        try {
            ComposePart(state, model.Part[static_cast<std::size_t>(p)], part, p, view, overlay, frame);
        } catch (const Error& e) {
            throw model::WithPartContext(e, model, model, p);
        }
    }

    // Readouts are drawn after the parts, so they lie on top.
    DrawReadouts(state.P0, model, view, scan, listCaption);
    return frame;
}

// The footprints come from the caches as ComposeFrame left them, so this must run before another
// compose or render replaces them.
std::vector<PartFootprint> FrameFootprints(RenderState& state, const ComposedFrame& frame) {
    std::vector<PartFootprint> footprints;
    for (std::int32_t i = 0; i < frame.drawnCount; ++i) {
        const std::int32_t p = frame.drawnParts[static_cast<std::size_t>(i)];
        PartCache& cache = state.caches[static_cast<std::size_t>(p)];
        // OpaqueBounds runs at most once per cache render, because RenderPartCache clears
        // footprintKnown.
        if (!cache.footprintKnown) {
            cache.footprintEmpty = !OpaqueBounds(cache.sprite, cache.footprint);
            cache.footprintKnown = true;
        }
        if (cache.footprintEmpty) continue;
        const PixelBounds& b = cache.footprint;
        // Sprite bounds are moved into canvas coordinates. Example: cache.left 300 and b.left 5
        // give 305.
        footprints.push_back({p, cache.left + b.left, cache.top + b.top, cache.left + b.right, cache.top + b.bottom});
    }
    return footprints;
}

void DrawPoseLayers(Picture& colours, Picture& coverage, PartCache& scratch, const RenderState& state,
                    const model::ViewState& view, const std::array<model::PartPose, model::kPartSlots>& parts,
                    const std::array<std::uint8_t, model::kPartSlots>& drawOrder, std::int32_t partCount,
                    const std::array<bool, model::kPartSlots>& shown) {
    const auto& screen = view.ScreenInfo;
    const std::int32_t ox = AddInt32(screen.centerX, screen.width / 2, "canvas origin");
    const std::int32_t oy = AddInt32(screen.centerY, screen.height / 2, "canvas origin");
    // The count is capped at kMaxParts, and part numbers above it are skipped below.
    const int count = std::min<int>(partCount, model::kMaxParts);
    for (int rank = 1; rank <= count; ++rank) {
        const int p = drawOrder[static_cast<std::size_t>(rank)];
        if (p < 1 || p > count) continue;
        const model::PartPose& part = parts[static_cast<std::size_t>(p)];
        if (part.layer < 1 || !shown[static_cast<std::size_t>(p)] || !part.placementValid) continue;
        const PartBox box = ComputePartBox(part);
        const std::int32_t x = AddInt32(box.boxX, part.posX, "part box");
        const std::int32_t y = AddInt32(box.boxY, part.posY, "part box");
        const PartCacheKey key = KeyOf(part, x, y, box, state);
        // One scratch cache serves every part, so it is reused only when consecutive draws share a
        // key; otherwise each part re-renders into it.
        if (!scratch.valid || !(scratch.key == key)) {
            scratch.valid = false;
            RenderPartCache(scratch, state, part, ox, oy, x, y, box.boxW, box.boxH);
            scratch.key = key;
            scratch.valid = true;
        }
        // The same sprite goes to both pictures: with texture into colours, and mask only into
        // coverage.
        DrawPart(colours, scratch, view.ViewOffsetX, view.ViewOffsetY, ox, oy, true);
        DrawPart(coverage, scratch, view.ViewOffsetX, view.ViewOffsetY, ox, oy, false);
    }
}

}  // namespace tev::render
