#include "app/timeline_readout.h"

#include "anim/auto_scan.h"
#include "render/raster.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

namespace tev::app {

namespace {

// The narrowest bar worth drawing, and the room between the bar and the texts beside it.
constexpr int kBarMinWidth = 24;
constexpr int kGap = 6;

// The part's key in force, in the long form and the short one.
std::pair<std::string, std::string> PartKeyText(const model::CharacterModel& model, int p) {
    const model::PartPose& part = model.Pose[static_cast<std::size_t>(p)];
    const std::string& partName = model.Part[static_cast<std::size_t>(p)].name;
    const std::string name = partName.empty() ? "part " + std::to_string(p) : partName;
    if (!model.HasCurrentAnim()) return {name + ": defined pose", name + " pose"};
    const auto& tracks = model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)].track;
    const model::TrackType* track = static_cast<std::size_t>(p) < tracks.size() ? &tracks[static_cast<std::size_t>(p)] : nullptr;
    const std::int64_t last =
        track == nullptr ? 0 : std::min<std::int64_t>(track->keyLast, static_cast<std::int64_t>(track->key.size()) - 1);
    if (last < 1) return {name + ": no keys", name + " no keys"};
    if (part.keyIndex < 1 || part.keyIndex > last) return {name + ": between keys (the empty tick)", name + " 0/" + std::to_string(last)};
    const std::string key = std::to_string(part.keyIndex);
    const std::string keys = std::to_string(last);
    const std::string left = std::to_string(std::max(part.keyRemain, 0));
    return {name + ": key " + key + " of " + keys + ", " + left + " of " + std::to_string(part.keyTicks) + " ticks left",
            name + " " + key + "/" + keys + ", " + left + " left"};
}

// Text in `ink` with a one-pixel outline in `halo`.
void OutlinedText(render::Picture& surface, int x, int y, std::string_view text, render::Color ink, render::Color halo) {
    surface.textColor = halo;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        render::DrawText(surface, x + dx, y + dy, text);
    }
    surface.textColor = ink;
    render::DrawText(surface, x, y, text);
}

}  // namespace

std::int64_t ShownTick(const model::CharacterModel& model) { return std::max<std::int64_t>(model.AnimFrame - 1, 0); }

TimelineReadout ReadTimeline(const model::CharacterModel& model, const anim::ScanState& scan,
                             const model::AnimationCycle& cycle, int part) {
    TimelineReadout readout;
    if (part >= 1 && part <= std::min<int>(model.PartCount, model::kMaxParts)) {
        std::tie(readout.part, readout.partShort) = PartKeyText(model, part);
    }
    if (!model.HasCurrentAnim()) {
        readout.tick = "no animation";
        readout.tickShort = "-";
        return readout;
    }
    const std::int64_t tick = ShownTick(model);
    if (cycle.ticks <= 0 || cycle.capped) {
        readout.tickShort = std::to_string(tick);
        readout.tick = "tick " + readout.tickShort;
        return readout;
    }
    readout.span = cycle.lead + cycle.ticks;
    readout.lead = cycle.lead;
    readout.position = cycle.Position(tick);
    readout.tick = "tick " + std::to_string(readout.position) + " / " + std::to_string(readout.span);
    readout.tickShort = std::to_string(readout.position) + "/" + std::to_string(readout.span);
    // An entry fires once, on the first frame its position matches; the frame written shows the pose
    // of that tick.
    const model::AnimSetType& set = model.AnimSet[static_cast<std::size_t>(model.CurrentAnim)];
    for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
        const std::int64_t first = anim::ScanEntryFirstMatch(set.scan[i]);
        if (first >= 0) readout.marks.push_back({cycle.Position(first), anim::ScanEntryDone(scan, model.CurrentAnim, i)});
    }
    return readout;
}

void DrawTimeline(render::Picture& surface, int top, int width, int height, const TimelineReadout& readout,
                  render::Color ink, render::Color halo) {
    const render::Color keptColor = surface.textColor;
    // The long forms where they fit beside each other, else the short ones.
    const bool withPart = !readout.part.empty();
    int tickWidth = render::MeasureText(surface, readout.tick).width;
    int partWidth = withPart ? render::MeasureText(surface, readout.part).width : 0;
    bool shortForms = false;
    if (withPart && 2 + tickWidth + kGap + partWidth > width - 2) {
        shortForms = true;
        tickWidth = render::MeasureText(surface, readout.tickShort).width;
        partWidth = render::MeasureText(surface, readout.partShort).width;
    }
    const std::string& tick = shortForms ? readout.tickShort : readout.tick;
    const int textTop = top + (height - render::MeasureText(surface, tick).height) / 2;
    OutlinedText(surface, 2, textTop, tick, ink, halo);
    const int left = 2 + tickWidth + kGap;
    int right = width - 2;
    if (withPart) {
        // Flush right where it fits, else right of the tick.
        const int partLeft = std::max(right - partWidth, left);
        OutlinedText(surface, partLeft, textTop, shortForms ? readout.partShort : readout.part, ink, halo);
        right = partLeft - kGap;
    }
    surface.textColor = keptColor;
    if (readout.span <= 0 || right - left < kBarMinWidth) return;

    // The bar: a line along the middle of the row from the cycle's first tick to its last, a notch
    // where the lead ends, a mark for each scan entry (filled once written, hollow before) and a
    // post at the tick shown. Each is drawn over a halo one pixel wider on every side first.
    const int barWidth = right - left;
    const auto xOf = [&](std::int64_t position) {
        return left + static_cast<int>(position * (barWidth - 1) / std::max<std::int64_t>(readout.span - 1, 1));
    };
    const int middle = top + height / 2;
    struct Box {
        int x1, y1, x2, y2;
    };
    std::vector<Box> boxes = {{left, middle, right, middle + 1},
                              {left, middle - 2, left + 1, middle + 3},
                              {right - 1, middle - 2, right, middle + 3}};
    if (readout.lead > 0) boxes.push_back({xOf(readout.lead), middle - 2, xOf(readout.lead) + 1, middle});
    for (const Box& b : boxes) render::FillBox(surface, b.x1 - 1, b.y1 - 1, b.x2 + 1, b.y2 + 1, halo);
    for (const Box& b : boxes) render::FillBox(surface, b.x1, b.y1, b.x2, b.y2, ink);
    for (const TimelineReadout::Mark& mark : readout.marks) {
        const int mx = xOf(mark.position);
        render::FillBox(surface, mx - 3, middle - 3, mx + 4, middle + 4, halo);
        if (mark.done) {
            render::FillBox(surface, mx - 2, middle - 2, mx + 3, middle + 3, ink);
        } else {
            render::DrawRectangle(surface, mx - 2, middle - 2, mx + 2, middle + 2, ink);
        }
    }
    const int x = xOf(readout.position);
    render::FillBox(surface, x - 1, top, x + 2, top + height, halo);
    render::FillBox(surface, x, top + 1, x + 1, top + height - 1, ink);
}

}  // namespace tev::app
