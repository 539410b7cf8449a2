#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::formats {

// The part names of one box: the box is the union of where these parts set pixels.
using PartNames = std::vector<std::string>;

// How the hurt boxes (Clsn2) of an action's elements are made.
struct HurtSetting {
    enum class Kind { Auto, None, Groups };
    Kind kind = Kind::Auto;
    std::vector<PartNames> groups;  // Groups: one box per group
    std::int32_t line = 0;
};

// Attack boxes (Clsn1) from part groups on the elements first to last (counted from 0).
struct AttackSetting {
    std::vector<PartNames> groups;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t line = 0;
};

// One section of the build file: what becomes of the animation it names.
struct BuildSection {
    std::string animation;  // as written, compared without regard to letter case
    std::int32_t line = 0;
    std::optional<std::int64_t> action;
    std::int32_t actionLine = 0;
    std::int32_t loopStart = 0;
    std::int32_t loopStartLine = 0;
    bool hold = false;
    std::optional<HurtSetting> hurt;
    std::optional<std::int32_t> hurtBoxes;
    std::vector<AttackSetting> attacks;
};

// A character's build file: how its animations become the actions of an animation file. Its
// [Character] section gives the defaults the animation sections may override.
struct BuildFile {
    std::string shown;  // the file as messages name it
    HurtSetting hurt;
    std::int32_t hurtBoxes = 3;
    std::vector<BuildSection> sections;
};

inline constexpr std::int32_t kMaxHurtBoxes = 8;
inline constexpr std::int64_t kMaxActionNumber = 2147483647;

// Reads a build file: INI sections and "key = value" lines, ";" comments, keys and section names
// without regard to letter case, UTF-8 when well-formed and Windows-1252 otherwise. Raises error 321
// naming `shown` and the line for a key it does not know, a bad number or range, or a section named
// twice. Part and animation names are checked against the character later (ResolveBuild).
BuildFile ReadBuildFile(std::string_view bytes, const std::string& shown);

}  // namespace tev::formats
