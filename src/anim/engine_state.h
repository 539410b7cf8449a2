#pragma once

#include <cstdint>

namespace tev::anim {

// What the auto-scan step remembers between its calls. It starts all zero and survives loads, so
// the first animation scanned, when it is animation 0, counts as unchanged.
struct ScanState {
    std::int32_t lastFrame = 0;
    std::int32_t lastAnim = 0;
    bool firedThisFrame = false;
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
