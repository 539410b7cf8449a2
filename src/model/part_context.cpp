/*
 * Writes where a part stands in play for error texts: its number and name, the current animation
 * and frame, and the definition line of its key in force. WithPartContext keeps the error's number
 * and appends that place in parentheses.
 */
#include "model/part_context.h"

namespace tev::model {

std::string DescribePartInPlay(const CharacterDefinition& model, const CharacterPose& pose, int p) {
    std::string text = "part " + std::to_string(p);
    // A number outside the slots gives only "part N", so no slot is read.
    if (p < 0 || p >= kPartSlots) return text;
    const PartType& part = model.Part[static_cast<std::size_t>(p)];
    if (!part.name.empty()) text += " \"" + part.name + "\"";
    if (!HasCurrentAnim(model, pose)) return text + " in the defined pose of " + model.source;
    const auto a = static_cast<std::size_t>(pose.CurrentAnim);
    text += " in animation \"" + model.Anim[a].name + "\" at frame " + std::to_string(pose.AnimFrame);
    const auto& tracks = model.AnimSet[a].track;
    if (static_cast<std::size_t>(p) < tracks.size()) {
        const TrackType& track = tracks[static_cast<std::size_t>(p)];
        const std::int32_t keyIndex = pose.Pose[static_cast<std::size_t>(p)].keyIndex;
        // Index 0 of each track is the placeholder key that preparation puts first, so only
        // indices from 1 that are in range name a line. Otherwise the text ends with "of source".
        if (keyIndex > 0 && static_cast<std::size_t>(keyIndex) < track.key.size()) {
            const std::int32_t line = track.key[static_cast<std::size_t>(keyIndex)].line;
            if (line > 0) return text + ", key of " + model.source + " line " + std::to_string(line);
        }
    }
    return text + " of " + model.source;
}

Error WithPartContext(const Error& error, const CharacterDefinition& definition, const CharacterPose& pose, int p) {
    return Error(error.number(), error.description() + " (" + DescribePartInPlay(definition, pose, p) + ")");
}

}  // namespace tev::model
