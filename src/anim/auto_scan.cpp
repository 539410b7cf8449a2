#include "anim/auto_scan.h"

#include <algorithm>
#include <cstdint>

namespace tev::anim {

void AutoScanStep(model::CharacterModel& model, model::ViewState& view, ScanState& scan, EngineHooks& hooks) {
    if (view.EngineHalted) return;
    if (!model.HasCurrentAnim()) return;
    const std::int32_t a = model.CurrentAnim;
    model::AnimSetType& set = model.AnimSet[static_cast<std::size_t>(a)];
    if (set.scanCount < 1) return;

    if (hooks.ListOpen() && view.AutoScan && set.scanNum < 1) return;

    if (scan.lastAnim != a) {
        scan.lastAnim = a;
        for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) set.scan[i].done = false;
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

    // lastAnim equals the current animation here, which is a valid index with scan entries.
    const std::size_t count = model::ScanEntryCount(set);
    for (std::size_t i = 0; i < count; ++i) {
        model::ScanType& entry = set.scan[i];
        if (entry.to <= 0 || entry.done) continue;
        // Differences of 32-bit values are taken in 64 bits, where they cannot overflow. The remainder
        // truncates, so it takes the sign of the frame's distance from `from`.
        const std::int64_t period = static_cast<std::int64_t>(entry.to) - entry.from;
        if (period == 0) continue;
        const std::int64_t r = (static_cast<std::int64_t>(scan.lastFrame) - entry.from) % period;
        if (r == entry.at && !scan.firedThisFrame) {
            if (static_cast<std::size_t>(a) < model.AnimScanPos.size()) {
                model.AnimScanPos[static_cast<std::size_t>(a)] = static_cast<std::int32_t>(i);
            }
            view.OutputRequested = true;
            scan.firedThisFrame = true;
            entry.done = true;
        }
    }
}

}  // namespace tev::anim
