#include "anim/auto_scan.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace tev::anim {

namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
using Due = std::pair<std::int64_t, std::uint32_t>;
constexpr auto kLater = std::greater<Due>();

// The first frame from `frame` on at which the entry's position matches: the remainder of the
// frame's distance from `from` by the period, taken with truncating division (so with the sign of
// the distance), equals `at`. kNever for an entry that cannot match any more: one whose `to` is 0
// or below, whose period is 0, whose position lies outside the period, or whose negative position
// lies behind the frame.
std::int64_t NextMatch(const model::ScanType& e, std::int64_t frame) {
    if (e.to <= 0) return kNever;
    const std::int64_t period = std::int64_t{e.to} - e.from;
    const std::int64_t m = period < 0 ? -period : period;
    if (m == 0 || (e.at < 0 ? -std::int64_t{e.at} : std::int64_t{e.at}) >= m) return kNever;
    // Frames whose distance from `from` is congruent to `at`: target + k m. A positive position
    // needs a positive distance, a negative one a negative distance; 0 matches on both sides.
    const std::int64_t target = std::int64_t{e.from} + e.at;
    const std::int64_t first = frame + (((target - frame) % m) + m) % m;
    if (e.at > 0) return std::max(first, target);
    if (e.at < 0) return first <= target ? first : kNever;
    return first;
}

void Push(ScanSchedule& s, std::int64_t next, std::size_t index) {
    if (next == kNever) return;
    s.due.emplace_back(next, static_cast<std::uint32_t>(index));
    std::push_heap(s.due.begin(), s.due.end(), kLater);
}

Due Pop(ScanSchedule& s) {
    std::pop_heap(s.due.begin(), s.due.end(), kLater);
    const Due top = s.due.back();
    s.due.pop_back();
    return top;
}

void Rebuild(ScanState& scan, const model::AnimSetType& set, std::int32_t anim, std::int64_t frame) {
    ScanSchedule& s = scan.schedule;
    s.stale = false;
    s.anim = anim;
    s.frame = frame;
    s.due.clear();
    for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
        if (!ScanEntryDone(scan, anim, i)) Push(s, NextMatch(set.scan[i], frame), i);
    }
}

// The done marks of animation `anim`, one per entry that counts.
std::vector<bool>& MarksOf(ScanState& scan, std::int32_t anim, std::size_t entries) {
    const auto a = static_cast<std::size_t>(anim);
    if (scan.entryDone.size() <= a) scan.entryDone.resize(a + 1);
    std::vector<bool>& marks = scan.entryDone[a];
    if (marks.size() < entries) marks.resize(entries, false);
    return marks;
}

// Brings the schedule to `frame`: entries whose match lay on a frame the step did not see take
// their next match from here.
void CatchUp(ScanSchedule& s, const model::AnimSetType& set, std::int64_t frame) {
    s.frame = frame;
    while (!s.due.empty() && s.due.front().first < frame) {
        const std::uint32_t i = Pop(s).second;
        Push(s, NextMatch(set.scan[i], frame), i);
    }
}

}  // namespace

void AutoScanStep(const model::CharacterModel& model, model::ViewState& view, ScanState& scan, EngineHooks& hooks) {
    if (view.EngineHalted) return;
    if (!model.HasCurrentAnim()) return;
    const std::int32_t a = model.CurrentAnim;
    const model::AnimSetType& set = model.AnimSet[static_cast<std::size_t>(a)];
    if (set.scanCount < 1) return;

    if (hooks.ListOpen() && view.AutoScan && set.scanNum < 1) return;

    if (scan.lastAnim != a) {
        scan.lastAnim = a;
        std::vector<bool>& marks = MarksOf(scan, a, model::ScanEntryCount(set));
        std::fill(marks.begin(), marks.end(), false);
        scan.schedule.stale = true;
        if (hooks.ListOpen()) {
            hooks.WriteListLine(kScanSeparator);
            // A write that fails is reported, and the report switches Auto Scan off: no frame may
            // be requested after it.
            if (!view.AutoScan) return;
        }
    }

    if (scan.lastFrame != model.AnimFrame) {
        scan.lastFrame = model.AnimFrame;
        scan.firedThisFrame = false;
    }

    // lastAnim equals the current animation here, which is a valid index with scan entries. Of the
    // entries whose position matches this frame, the lowest-indexed that is not done fires, unless
    // one fired on this frame already; each fires once until the animation is entered again.
    ScanSchedule& schedule = scan.schedule;
    const std::int64_t frame = scan.lastFrame;
    if (schedule.stale || schedule.anim != a || frame < schedule.frame) {
        Rebuild(scan, set, a, frame);
    } else {
        CatchUp(schedule, set, frame);
    }
    if (scan.firedThisFrame) return;
    while (!schedule.due.empty() && schedule.due.front().first == frame) {
        const std::uint32_t i = Pop(schedule).second;
        if (scan.firedThisFrame) {
            Push(schedule, NextMatch(set.scan[i], frame + 1), i);
            continue;
        }
        if (scan.AnimScanPos.size() <= static_cast<std::size_t>(a)) scan.AnimScanPos.resize(static_cast<std::size_t>(a) + 1, 0);
        scan.AnimScanPos[static_cast<std::size_t>(a)] = static_cast<std::int32_t>(i);
        view.OutputRequested = true;
        scan.firedThisFrame = true;
        MarksOf(scan, a, model::ScanEntryCount(set))[i] = true;
    }
}

std::size_t ScanEntriesLeft(const ScanState& scan) { return scan.schedule.due.size(); }

bool ScanEntryDone(const ScanState& scan, std::int32_t anim, std::size_t entry) {
    if (anim < 0 || static_cast<std::size_t>(anim) >= scan.entryDone.size()) return false;
    const std::vector<bool>& marks = scan.entryDone[static_cast<std::size_t>(anim)];
    return entry < marks.size() && marks[entry];
}

bool AllScanEntriesDone(const model::CharacterModel& model, const ScanState& scan, std::int32_t anim) {
    const std::size_t entries = model::ScanEntryCount(model.AnimSet[static_cast<std::size_t>(anim)]);
    for (std::size_t i = 0; i < entries; ++i) {
        if (!ScanEntryDone(scan, anim, i)) return false;
    }
    return true;
}

bool ScanEntryMatches(const model::ScanType& entry, std::int64_t frame) { return NextMatch(entry, frame) == frame; }

std::int64_t ScanEntryFirstMatch(const model::ScanType& entry) {
    const std::int64_t first = NextMatch(entry, 0);
    return first == kNever ? -1 : first;
}

}  // namespace tev::anim
