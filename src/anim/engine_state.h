#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tev::anim {

// The scan entries of one animation that can still fire, each with the next frame at which its
// position matches, so that the step finds the entries of a frame without walking all of them.
// It is built afresh whenever it may no longer describe the entries: for another animation, after
// an animation selection or a load (`stale`), and when the frame goes back.
struct ScanSchedule {
    bool stale = true;
    std::int32_t anim = -1;
    std::int64_t frame = 0;  // the frame it was last brought up to
    // Min-heap of (next matching frame, entry index).
    std::vector<std::pair<std::int64_t, std::uint32_t>> due;
};

// What the auto-scan step remembers between its calls. It starts all zero, and every load starts it
// again, so the first animation scanned after a load, when it is animation 0, counts as unchanged.
struct ScanState {
    std::int32_t lastFrame = 0;
    std::int32_t lastAnim = 0;
    bool firedThisFrame = false;
    ScanSchedule schedule;
    // The entry that fired last, per animation; the output step names the frame after it.
    std::vector<std::int32_t> AnimScanPos;
    // Per animation, per scan entry: whether it fired since the animation was last entered (an
    // animation never entered has none marked).
    std::vector<std::vector<bool>> entryDone;
};

// The state the animation engine keeps besides the model and the view. The application owns one
// for the life of the program and hands it to the engine calls.
struct EngineState {
    ScanState scanState;
    // Set when a part could not be placed inside the 32-bit range and the report went out; later
    // such parts are skipped without another report until the next animation selection (every
    // load makes one), so a broken pose does not raise the message box on every tick.
    bool placementReported = false;
};

}  // namespace tev::anim
