/*
 * Turns a read definition into a pose that can be played. PrepareModel places each part from its
 * defined offset relative to its parent's pose, sets up the draw and evaluation orders, and builds
 * one AnimSet per Anim with a key track for each part. Part, Pose, DrawOrder, EvalOrder and
 * AnimSet are shared with the playing code and replaced here. The definition must be read fully
 * before this runs.
 */
#include "model/preparation.h"

#include "base/error.h"
#include "base/numeric.h"
#include "model/angles.h"

#include <cmath>
#include <cstdio>

namespace tev::model {

namespace {


std::string PartLabel(int i, const CharacterDefinition& model) {
    std::string label = "part " + std::to_string(i);
    if (!model.Part[i].name.empty()) label += " (" + model.Part[i].name + ")";
    return label;
}

std::string Where(const std::string& source, const std::string& what) {
    return source.empty() ? what : what + " in " + source;
}

float PositionAngle(std::int32_t x, std::int32_t y) {
    float angle;
    if (x != 0) {
        const float t = static_cast<float>(std::atan(static_cast<double>(y) / x) * kRadToDeg);
        if (x < 0) {
            angle = 180.0f - t;
        } else if (y > 0) {
            angle = 360.0f - t;
        } else {
            angle = -t;
        }
    } else {
        angle = y > 0 ? 270.0f : 90.0f;
    }
    // Besides fixing the axis cases, this turns the 90 that the branch above gives for (0,0) into
    // 0.
    if (y == 0) angle = x < 0 ? 180.0f : 0.0f;
    return angle;
}

}  // namespace

// Part 3 named head gives: check properties of No.03 head :"=Parent". The number has at least two
// digits.
std::string ParentReportLine(std::int32_t part, const std::string& name) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d ", part);
    return std::string("check properties of No.") + number + name + " :\"=Parent\"";
}

void RestoreDefinedRect(const PartType& part, PartPose& pose) {
    pose.rectX = part.rectXDef;
    pose.rectY = part.rectYDef;
    pose.rectW = part.rectWDef;
    pose.rectH = part.rectHDef;
    pose.centerX = part.centerXDef;
    pose.centerY = part.centerYDef;
}

// The offset (3,-4) gives radius 5 and angle 53.13.
void DerivePolarOffset(PartType& part, std::int32_t x, std::int32_t y) {
    const double dx = x;
    const double dy = y;
    part.radius = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    part.posAngle = PositionAngle(x, y);
}

// Starts at slot 1, so slot 0, the parent of root parts, is left as it is.
void ResetParts(CharacterModel& model) {
    for (int i = 1; i < kPartSlots; ++i) {
        model.Part[i] = PartType{};
        model.Pose[i] = PartPose{};
    }
}

// A part's rank is 1 plus the number of parts with a lower layer, or the same layer and a lower
// number. With layers 2, 1, 2 for parts 1 to 3, DrawOrder[1..3] becomes 2, 1, 3.
void SortDrawOrder(const CharacterDefinition& definition, CharacterPose& pose) {
    const int count = definition.PartCount;
    for (int i = 1; i <= count; ++i) {
        int rank = 1;
        for (int j = 1; j <= count; ++j) {
            if (j == i) continue;
            const auto li = pose.Pose[i].layer;
            const auto lj = pose.Pose[j].layer;
            if (lj < li || (lj == li && j < i)) ++rank;
        }
        pose.DrawOrder[rank] = static_cast<std::uint8_t>(i);
    }
}

void BuildEvalOrder(CharacterDefinition& model, ErrorReport& report) {
    const int count = model.PartCount;
    // A chain without a loop takes fewer than `count` steps, so going past count squared steps
    // means the chain loops.
    const int limit = count * count;
    std::array<int, kPartSlots> depth{};
    for (int a = 1; a <= count; ++a) {
        int j = a;
        int steps = 0;
        for (;;) {
            const int p = model.Part[j].parent;
            if (p == 0) break;
            if (p >= kPartSlots) throw IndexError("parent " + std::to_string(p) + " of " + PartLabel(j, model));
            j = p;
            ++depth[a];
            ++steps;
            // Reports the loop once for this part and stops its walk. The depth counted so far
            // stays and still ranks the part.
            if (steps > limit) {
                report.Show(kReportParentLoop, "Infinity loop detected",
                            ParentReportLine(a, model.Part[a].name));
                break;
            }
        }
    }
    // Orders the parts by depth, with the part number breaking ties, so every root comes before
    // its children. For example, part 2 with parent 1 is evaluated after part 1.
    for (int i = 1; i <= count; ++i) {
        int rank = 1;
        for (int j = 1; j <= count; ++j) {
            if (j != i && (depth[j] < depth[i] || (depth[j] == depth[i] && j < i))) ++rank;
        }
        model.EvalOrder[rank] = static_cast<std::uint8_t>(i);
    }
}

void PrepareModel(CharacterModel& model, ViewState& view, ErrorReport& report,
                  const std::string& source) {
    model.AnimFrame = 0;
    view.ViewAngle = 0.0f;

    // Here pose.posX and posY still hold the defined offset. They become polar values and are then
    // replaced by the placed position.
    for (int i = 1; i <= model.PartCount; ++i) {
        PartType& part = model.Part[i];
        PartPose& pose = model.Pose[i];
        pose.layer = part.layerDef;
        RestoreDefinedRect(part, pose);
        pose.keyRemain = 0;
        pose.keyTicks = 0;
        pose.rotAccum = 0.0f;
        pose.visible = true;

        DerivePolarOffset(part, pose.posX, pose.posY);

        if (part.parent >= kPartSlots) {
            throw IndexError(Where(source, "parent " + std::to_string(part.parent) + " of " +
                                               PartLabel(i, model)));
        }
        // Reads the parent's pose as it stands. Because the loop runs by number, a parent with a
        // higher number is read before this loop places it.
        const PartPose& q = model.Pose[part.parent];
        const float a = q.angle + part.posAngle;
        const double theta = static_cast<double>(a) * static_cast<double>(kDegToRad);
        const std::string where = Where(source, "placing " + PartLabel(i, model));
        // Subtracting the sine keeps y downward. Offset (3,-4) under a parent at (100,100) with
        // angle 0 gives (103,96). ToInt32 names `where` when the result does not fit.
        pose.posX = ToInt32(static_cast<float>(q.posX) + part.radius * std::cos(theta), where);
        pose.posY = ToInt32(static_cast<float>(q.posY) - part.radius * std::sin(theta), where);
        pose.angle = q.angle + part.posA;
    }

    // The model is passed as both the definition and the pose. Draw order uses the layers set in
    // the loop above.
    SortDrawOrder(model, model);
    BuildEvalOrder(model, report);

    model.AnimSet.clear();
    // A definition without animations is a valid character that shows its defined pose.
    model.AnimSet.reserve(model.Anim.size());

    for (const AnimType& anim : model.Anim) {
        AnimSetType set;
        // Gives one track per slot from 0 to PartCount, each starting with a placeholder key at
        // index 0. Real keys therefore start at 1, and keyLast counts them.
        set.track.resize(static_cast<std::size_t>(model.PartCount) + 1);
        for (TrackType& track : set.track) track.key.resize(1);
        set.scanNum = anim.scanNum;
        set.scanAxis = anim.scanAxis;
        set.scanCount = anim.scanCount;
        for (const KeyType& key : anim.key) {
            if (key.part == 0) continue;
            if (key.part > model.PartCount) {
                std::string what = "a key of animation \"" + anim.name + "\" names part " +
                                   std::to_string(key.part) + ", but there are only " +
                                   std::to_string(model.PartCount) + " parts";
                if (key.line > 0) what += " (line " + std::to_string(key.line) + ")";
                throw IndexError(Where(source, what));
            }
            TrackType& track = set.track[key.part];
            // The copy clears loop. loopKey holds the index of the last key marked loop 1.
            track.keyLast += 1;
            KeyType copy = key;
            copy.loop = 0;
            track.key.push_back(copy);
            if (key.loop == 1) track.loopKey = track.keyLast;
        }
        // Each set entry is built from from, to and at only.
        for (const ScanType& scan : anim.scan) set.scan.push_back(ScanType{scan.from, scan.to, scan.at});
        model.AnimSet.push_back(std::move(set));
    }
}

}  // namespace tev::model
