#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tev::model {

// One key line of an animation block.
struct KeyType {
    std::uint8_t part = 0;
    std::uint8_t loop = 0;
    std::int32_t layer = 0;
    std::int32_t parentDX = 0;
    std::int32_t parentDY = 0;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    std::int32_t rectX = 0;
    std::int32_t rectY = 0;
    std::int32_t rectW = 0;
    std::int32_t rectH = 0;
    std::int32_t ownDX = 0;
    std::int32_t ownDY = 0;
    std::int32_t spare = 0;
    std::int32_t ticks = 0;
    float rotStep = 0.0f;
    float rot = 0.0f;
    std::int32_t rotMode = 0;
    // The line of the definition file the key came from (1-based; 0 when not from a file), so that a
    // key naming a part that does not exist can be reported with its line.
    std::int32_t line = 0;
};

// One "scan" line of an animation block.
struct ScanType {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t at = 0;
    bool done = false;
    // The line of the definition file the entry came from (0 when not from a file).
    std::int32_t line = 0;
};

// One animation as read.
struct AnimType {
    std::string name;
    std::int32_t keyLast = -1;
    std::vector<KeyType> key;
    std::vector<ScanType> scan;
    std::int32_t scanNum = 0;
    std::uint8_t scanAxis = 0;
    std::int32_t scanCount = 0;
    // The line of the last "scannum" line (0: none).
    std::int32_t scanNumLine = 0;
};

// The keys of one part in one animation; key[0] is an all-zero record, keys 1 to keyLast follow.
struct TrackType {
    std::int32_t keyLast = 0;
    std::int32_t loopKey = 0;
    std::vector<KeyType> key;
};

// One animation regrouped per part for playing; track[p] for p = 1 to PartCount (track[0] unused).
struct AnimSetType {
    std::vector<TrackType> track;
    std::vector<ScanType> scan;
    std::int32_t scanNum = 0;
    std::uint8_t scanAxis = 0;
    std::int32_t scanCount = 0;
};

// The scan entries that count: scanCount of them, never more than the array holds.
inline std::size_t ScanEntryCount(const AnimSetType& set) {
    if (set.scanCount < 1) return 0;
    return std::min(static_cast<std::size_t>(set.scanCount), set.scan.size());
}

// One part: its definition and its current, animated geometry.
struct PartType {
    std::string name;
    std::int32_t layer = 0;
    std::int32_t layerDef = 0;
    std::uint8_t parent = 0;
    std::int32_t posX = 0;
    std::int32_t posY = 0;
    float posA = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float zoom = 0.0f;
    float scaleXDef = 1.0f;
    float scaleYDef = 1.0f;
    float keyScaleX = 1.0f;
    float keyScaleY = 0.0f;
    std::int32_t rectX = 0;
    std::int32_t rectY = 0;
    std::int32_t rectW = 0;
    std::int32_t rectH = 0;
    std::int32_t rectXDef = 0;
    std::int32_t rectYDef = 0;
    std::int32_t rectWDef = 0;
    std::int32_t rectHDef = 0;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    std::int32_t centerXDef = 0;
    std::int32_t centerYDef = 0;
    std::int32_t keyRemain = 0;
    std::int32_t keyTicks = 0;
    std::int32_t keyIndex = 0;
    float radius = 0.0f;
    float rotAccum = 0.0f;
    float baseAngle = 0.0f;
    float angle = 0.0f;
    float posAngle = 0.0f;
    std::int32_t highlight = 0;
    std::int32_t spare = 0;
    bool visible = false;
    bool cacheDirty = false;
    // False when the pose pass could not place the part this tick because its position or its drawn
    // extent left the 32-bit range; the part keeps its last position and is not drawn this tick.
    bool placementValid = true;
};

inline constexpr int kPartSlots = 50;  // slot 0 (no parent) and parts 1 to 49
inline constexpr int kMaxParts = 49;

// The character model: the one body of state the reader fills, preparation readies, the engine
// advances and the compositor draws.
struct CharacterModel {
    // Slot 0 is never reset, prepared or animated; it stays all zero and is the parent of every part
    // whose parent is 0. Its default-constructed scales are 1.0, so it is zeroed explicitly.
    std::array<PartType, kPartSlots> Part = MakePartTable();
    std::uint8_t PartCount = 0;
    std::string ResName;
    std::uint8_t AxisPart = 0;
    std::vector<AnimType> Anim;
    std::vector<AnimSetType> AnimSet;
    std::vector<std::int32_t> AnimOutCount;
    std::vector<std::int32_t> AnimScanPos;
    std::int32_t AnimFrame = 0;
    std::int32_t CurrentAnim = 0;
    std::array<std::uint8_t, kPartSlots> DrawOrder{};
    std::array<std::uint8_t, kPartSlots> EvalOrder{};
    // The definition the model was read from, as messages name it ("chars/20.ini").
    std::string source;

    // True when CurrentAnim selects an element of AnimSet; any other value plays the defined pose.
    bool HasCurrentAnim() const {
        return CurrentAnim >= 0 && static_cast<std::size_t>(CurrentAnim) < AnimSet.size();
    }

    static PartType ZeroPart() {
        PartType p;
        p.scaleX = p.scaleY = p.scaleXDef = p.scaleYDef = p.keyScaleX = 0.0f;
        return p;
    }

    static std::array<PartType, kPartSlots> MakePartTable() {
        std::array<PartType, kPartSlots> parts{};
        parts[0] = ZeroPart();
        return parts;
    }
};

// The view state and steering flags through which the windows steer the engine.
struct ScreenInfoType {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bgColor = 0;
    std::int32_t bitsPerPixel = 32;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
};

struct ViewState {
    bool QuitRequested = false;
    bool EngineHalted = false;
    bool Paused = false;
    bool StepPending = false;
    bool AutoScan = false;
    bool OutputRequested = false;
    bool Use256Colors = false;
    bool UseSystemPalette = false;
    bool ShowMask = false;
    bool ShowRotate = false;
    float FrameDelay = 0.0f;
    std::int32_t FrameCount = 0;
    std::int32_t Fps = 0;
    ScreenInfoType ScreenInfo;
    std::int32_t ViewOffsetX = 0;
    std::int32_t ViewOffsetY = 0;
    std::int32_t ViewZoom = 100;
    float ViewAngle = 0.0f;
};

}  // namespace tev::model
