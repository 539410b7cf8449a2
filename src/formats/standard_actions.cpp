/*
 * Lists which action numbers from a fixed set a character's animation file lacks, with a short
 * name for each group. kStandardActions holds the groups in ascending order.
 * MissingStandardActions walks them and joins each run of missing numbers that follow one another
 * within a group into "first-last".
 */
#include "formats/standard_actions.h"

#include <array>

namespace tev::formats {

namespace {

// One named range of action numbers, first to last inclusive; a single action has first equal to
// last.
struct StandardGroup {
    std::int32_t first;
    std::int32_t last;
    const char* name;
};

// The actions the game looks for by number, grouped as a character maker thinks of them.
constexpr std::array<StandardGroup, 34> kStandardActions{{
    {0, 0, "stand"},
    {5, 5, "turn"},
    {6, 6, "crouching turn"},
    {10, 12, "crouch"},
    {20, 20, "walk forward"},
    {21, 21, "walk back"},
    {40, 43, "jump"},
    {47, 47, "landing"},
    {100, 100, "run"},
    {105, 105, "hop back"},
    {120, 122, "guard start"},
    {130, 132, "guard"},
    {140, 142, "guard end"},
    {150, 152, "guard hit"},
    {5000, 5002, "standing hit high"},
    {5005, 5007, "standing hit high, recovery"},
    {5010, 5012, "standing hit low"},
    {5015, 5017, "standing hit low, recovery"},
    {5020, 5022, "crouching hit"},
    {5025, 5027, "crouching hit, recovery"},
    {5030, 5030, "air hit"},
    {5040, 5040, "air hit, recovery"},
    {5050, 5050, "falling"},
    {5070, 5070, "tripped"},
    {5080, 5080, "hit while down"},
    {5090, 5090, "hit while down, into the air"},
    {5100, 5100, "hitting the ground"},
    {5110, 5110, "lying down"},
    {5120, 5120, "getting up"},
    {5160, 5160, "bounce off the ground"},
    {5170, 5170, "lying defeated"},
    {5200, 5200, "fall recovery near the ground"},
    {5210, 5210, "fall recovery in the air"},
    {5300, 5300, "dizzy"},
}};

}  // namespace

std::string MissingStandardActions(const std::set<std::int64_t>& present) {
    std::string out;
    for (const StandardGroup& group : kStandardActions) {
        std::string runs;
        for (std::int32_t n = group.first; n <= group.last; ++n) {
            if (present.contains(n)) continue;
            std::int32_t end = n;
            while (end < group.last && !present.contains(end + 1)) ++end;
            runs += (runs.empty() ? "" : ", ") + std::to_string(n) + (end > n ? "-" + std::to_string(end) : "");
            n = end;
        }
        // A group with nothing missing adds no text, so an empty result means every listed action
        // is present.
        if (!runs.empty()) out += (out.empty() ? "" : ", ") + runs + " (" + group.name + ")";
    }
    return out;
}

}  // namespace tev::formats
