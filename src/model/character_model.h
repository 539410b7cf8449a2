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

// One part as the definition gives it and preparation readies it. Nothing changes it after
// preparation: the pose pass, the compositor and the output step read it only.
struct PartType {
    std::string name;
    std::int32_t layerDef = 0;
    std::uint8_t parent = 0;
    float posA = 0.0f;
    float scaleXDef = 1.0f;
    float scaleYDef = 1.0f;
    std::int32_t rectXDef = 0;
    std::int32_t rectYDef = 0;
    std::int32_t rectWDef = 0;
    std::int32_t rectHDef = 0;
    std::int32_t centerXDef = 0;
    std::int32_t centerYDef = 0;
    std::int32_t spare = 0;
    // The offset from the parent's pivot in polar form, which preparation derives from the offset
    // the reader leaves in the pose's posX and posY.
    float radius = 0.0f;
    float posAngle = 0.0f;
};

// One part as posed for the current tick: what preparation, an animation selection and the pose
// pass write, and the two marks a front end sets between passes (highlight and visible).
struct PartPose {
    std::int32_t layer = 0;
    // The placed pivot. Until preparation places the part it holds the offset from the parent's
    // pivot as read: the one field both defined and posed (see docs/architecture.md).
    std::int32_t posX = 0;
    std::int32_t posY = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float zoom = 0.0f;
    float keyScaleX = 1.0f;
    float keyScaleY = 0.0f;
    std::int32_t rectX = 0;
    std::int32_t rectY = 0;
    std::int32_t rectW = 0;
    std::int32_t rectH = 0;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    std::int32_t keyRemain = 0;
    std::int32_t keyTicks = 0;
    std::int32_t keyIndex = 0;
    float rotAccum = 0.0f;
    float baseAngle = 0.0f;
    float angle = 0.0f;
    std::int32_t highlight = 0;
    bool visible = false;
    // False when the pose pass could not place the part this tick because its position or its drawn
    // extent left the 32-bit range; the part keeps its last position and is not drawn this tick.
    bool placementValid = true;
};

inline constexpr int kPartSlots = 50;  // slot 0 (no parent) and parts 1 to 49
inline constexpr int kMaxParts = 49;

// The definition as read and prepared: the reader and preparation write it, everything after takes
// it by const reference.
struct CharacterDefinition {
    // Slot 0 is never reset, prepared or animated; it stays all zero and is the parent of every part
    // whose parent is 0. Its default-constructed scales are 1.0, so it is zeroed explicitly.
    std::array<PartType, kPartSlots> Part = MakePartTable();
    std::uint8_t PartCount = 0;
    std::string ResName;
    std::uint8_t AxisPart = 0;
    std::vector<AnimType> Anim;
    std::vector<AnimSetType> AnimSet;
    std::array<std::uint8_t, kPartSlots> EvalOrder{};
    // The definition the model was read from, as messages name it ("chars/20.ini").
    std::string source;

    static std::array<PartType, kPartSlots> MakePartTable() {
        std::array<PartType, kPartSlots> parts{};
        parts[0].scaleXDef = parts[0].scaleYDef = 0.0f;
        return parts;
    }
};

// The pose of the current tick: every part's pose, the drawing order its layers give, the
// animation played and its frame counter.
struct CharacterPose {
    // Slot 0 stays all zero like the definition's slot 0.
    std::array<PartPose, kPartSlots> Pose = MakePoseTable();
    std::array<std::uint8_t, kPartSlots> DrawOrder{};
    std::int32_t AnimFrame = 0;
    std::int32_t CurrentAnim = 0;

    static PartPose ZeroPose() {
        PartPose p;
        p.scaleX = p.scaleY = p.keyScaleX = 0.0f;
        return p;
    }

    static std::array<PartPose, kPartSlots> MakePoseTable() {
        std::array<PartPose, kPartSlots> poses{};
        poses[0] = ZeroPose();
        return poses;
    }
};

// True when CurrentAnim selects an element of AnimSet; any other value plays the defined pose.
inline bool HasCurrentAnim(const CharacterDefinition& definition, const CharacterPose& pose) {
    return pose.CurrentAnim >= 0 && static_cast<std::size_t>(pose.CurrentAnim) < definition.AnimSet.size();
}

// The character model: the definition and the pose of the tick, which the engine owns together.
// Code that only reads the definition, or only poses, takes the part it needs.
struct CharacterModel : CharacterDefinition, CharacterPose {
    bool HasCurrentAnim() const { return model::HasCurrentAnim(*this, *this); }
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
