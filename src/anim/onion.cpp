#include "anim/onion.h"

#include "anim/auto_scan.h"
#include "anim/pose_pass.h"
#include "anim/selection.h"
#include "base/error.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tev::anim {

void OnionTimeline::Reset() {
    started_ = false;
    starts_.clear();
    poses_.clear();
    posedTicks_.clear();
}

void OnionTimeline::Start(const model::CharacterModel& live) {
    Reset();
    started_ = true;
    ended_ = false;
    anim_ = live.CurrentAnim;
    copy_ = live;
    copyState_ = EngineState{};
    SelectAnim(copy_, copyState_, anim_);
    scratch_ = copy_;
    copyView_ = model::ViewState{};
    const model::AnimSetType& set = copy_.AnimSet[static_cast<std::size_t>(anim_)];
    byScanLines_ = false;
    // Scan lines count when one of them can fire at all; otherwise the keys mark the frames.
    for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
        const model::ScanType& e = set.scan[i];
        const std::int64_t period = std::int64_t{e.to} - e.from;
        if (e.to > 0 && period != 0) byScanLines_ = true;
    }
}

bool OnionTimeline::FrameStartsAt(std::int32_t animFrame) const {
    const model::AnimSetType& set = copy_.AnimSet[static_cast<std::size_t>(anim_)];
    if (byScanLines_) {
        for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
            if (ScanEntryMatches(set.scan[i], animFrame)) return true;
        }
        return false;
    }
    // A part starts its next key on the tick that finds its current one run out.
    const int count = std::min<int>(copy_.PartCount, model::kMaxParts);
    for (int p = 1; p <= count; ++p) {
        if (static_cast<std::size_t>(p) >= set.track.size()) break;
        const model::TrackType& track = set.track[static_cast<std::size_t>(p)];
        if (track.keyLast >= 1 && track.key.size() >= 2 && copy_.Pose[static_cast<std::size_t>(p)].keyRemain < 1) {
            return true;
        }
    }
    return false;
}

void OnionTimeline::PlayOne() {
    const std::int32_t f = copy_.AnimFrame;
    if (f == std::numeric_limits<std::int32_t>::max()) {
        ended_ = true;
        return;
    }
    if (FrameStartsAt(f)) starts_[f + 1] = TickStart{copy_.Pose, copy_.DrawOrder};
    EngineHooks none;
    try {
        PosePass(copy_, copyView_, quietReport_, copyState_, none);
    } catch (const Error&) {
        // The engine raises the same error when it plays this tick; the onion only stops here.
        ended_ = true;
    }
}

bool OnionTimeline::PoseAt(std::int32_t tick, const TickStart& start, const model::ViewState& view,
                           OnionPose& pose) {
    scratch_.Pose = start.parts;
    scratch_.DrawOrder = start.drawOrder;
    scratch_.AnimFrame = tick - 1;
    model::ViewState posed;
    posed.ViewAngle = view.ViewAngle;
    posed.ViewZoom = view.ViewZoom;
    EngineState state;
    try {
        PoseParts(copy_, scratch_, posed, quietReport_, state);
    } catch (const Error&) {
        return false;
    }
    pose.tick = tick;
    pose.parts = scratch_.Pose;
    pose.drawOrder = scratch_.DrawOrder;
    return true;
}

bool OnionTimeline::Update(const model::CharacterModel& live, const model::ViewState& view, std::int32_t each) {
    if (!live.HasCurrentAnim() || each < 1) {
        const bool had = !poses_.empty();
        Reset();
        return had;
    }
    const std::int32_t shown = live.AnimFrame;
    // More frames on each side than were kept need the earlier ones again: the copy starts over.
    if (!started_ || live.CurrentAnim != anim_ || shown < lastShown_ || each > keptEach_) Start(live);
    lastShown_ = shown;
    keptEach_ = each;

    const auto laterCount = [&] {
        return static_cast<std::int32_t>(std::distance(starts_.upper_bound(shown), starts_.end()));
    };
    const std::int64_t limit = std::int64_t{shown} + kLookAhead;
    while (!ended_ && copy_.AnimFrame < limit && (copy_.AnimFrame < shown || laterCount() < each)) PlayOne();

    // The frame shown is the last that started at or before the tick shown; its neighbours stay
    // the same until the next one starts.
    auto anchor = starts_.upper_bound(shown);
    const bool onFrame = anchor != starts_.begin();
    if (onFrame) --anchor;

    // Frames further back than the earliest one shown are not needed again.
    auto firstEarlier = anchor;
    for (std::int32_t k = 0; onFrame && k < each && firstEarlier != starts_.begin(); ++k) --firstEarlier;
    starts_.erase(starts_.begin(), firstEarlier);

    std::vector<std::int32_t> ticks;
    std::vector<std::int32_t> offsets;
    auto before = onFrame ? starts_.find(anchor->first) : starts_.begin();
    for (std::int32_t k = 1; onFrame && k <= each && before != starts_.begin(); ++k) {
        --before;
        ticks.push_back(before->first);
        offsets.push_back(-k);
    }
    auto after = starts_.upper_bound(shown);
    for (std::int32_t k = 1; k <= each && after != starts_.end(); ++k, ++after) {
        ticks.push_back(after->first);
        offsets.push_back(k);
    }

    const auto angleBits = std::bit_cast<std::uint32_t>(view.ViewAngle);
    if (ticks == posedTicks_ && angleBits == posedAngleBits_ && view.ViewZoom == posedZoom_) return false;
    posedTicks_ = ticks;
    posedAngleBits_ = angleBits;
    posedZoom_ = view.ViewZoom;
    poses_.clear();
    poses_.reserve(ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        OnionPose pose;
        pose.offset = offsets[i];
        if (PoseAt(ticks[i], starts_.at(ticks[i]), view, pose)) poses_.push_back(std::move(pose));
    }
    return true;
}

}  // namespace tev::anim
