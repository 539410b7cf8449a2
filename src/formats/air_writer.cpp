/*
 * Turns actions into the text of an animation file, and provides helpers that prepare their data:
 * merging collision boxes down to a count, converting preview ticks to engine ticks, and deriving
 * frame durations from frame counts. EncodeAir sorts the actions by number and throws on a
 * repeated number. It then writes a title comment and each action through AppendAction, which uses
 * AppendBoxes for every box list. All output is appended to one string with CR LF line ends, and
 * every name passes through CommentText first.
 */
#include "formats/air_writer.h"

#include "base/error.h"
#include "base/text_encoding.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tev::formats {

namespace {

// A name for a comment line: in the code page readers of these files expect where it holds the
// name, and without anything that would end the line.
std::string CommentText(const std::string& text) {
    // Where the text cannot be encoded, its bytes are kept as given. CR and LF are then blanked so
    // the name stays on its single comment line.
    std::string out = EncodeWindows1252(text).value_or(text);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

// Each side is widened to 64 bits and clamped at zero, so an inverted or empty box gives 0 and
// extreme 32-bit coordinates cannot overflow. For example, {0, -10, 5, 0} gives 5 * 10 = 50.
std::int64_t Area(const ClsnBox& b) {
    return std::max<std::int64_t>(0, std::int64_t{b.right} - b.left) * std::max<std::int64_t>(0, std::int64_t{b.bottom} - b.top);
}

// The intersection as a box; when the boxes do not meet, it comes out inverted and Area returns 0.
// For example, {0,0,4,4} and {2,2,6,6} meet in {2,2,4,4}, area 4.
std::int64_t OverlapArea(const ClsnBox& a, const ClsnBox& b) {
    return Area({std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)});
}

// An empty list writes only "header: 0", which is how an element with no hurt boxes overrides a
// default in force.
void AppendBoxes(std::string& out, const char* header, const char* name, const std::vector<ClsnBox>& boxes,
                 const std::string& end) {
    out += std::string(header) + ": " + std::to_string(boxes.size()) + end;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ClsnBox& b = boxes[i];
        out += " " + std::string(name) + "[" + std::to_string(i) + "] = " + std::to_string(b.left) + ", " +
               std::to_string(b.top) + ", " + std::to_string(b.right) + ", " + std::to_string(b.bottom) + end;
    }
}

// The hurt boxes of the elements, each set written once: a run of equal sets as the default from
// its first element on, a set of one element alone for that element, nothing where the default in
// force already gives the element its boxes.
void AppendAction(std::string& out, const AirAction& action, const std::string& end) {
    const auto& elements = action.elements;
    // The set last written as Clsn2Default; before any default, only an element with no hurt boxes
    // needs nothing written.
    std::optional<std::vector<ClsnBox>> inForce;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const AirElement& e = elements[i];
        // Element 0 gets no marker; a loopStart at or past the element count writes none.
        if (i == action.loopStart && i > 0) out += "Loopstart" + end;
        // An equal set before this one was either written as a default or already in force, so it
        // is not repeated.
        const bool continuesRun = i > 0 && elements[i - 1].hurt == e.hurt;
        const bool givenAlready = inForce ? *inForce == e.hurt : e.hurt.empty();
        if (!continuesRun && !givenAlready) {
            // For example, hurt sets A, A, B, A write Clsn2Default A, nothing, Clsn2 B, and
            // nothing for the last A, since A is still the default.
            if (i + 1 < elements.size() && elements[i + 1].hurt == e.hurt) {
                AppendBoxes(out, "Clsn2Default", "Clsn2", e.hurt, end);
                inForce = e.hurt;
            } else {
                AppendBoxes(out, "Clsn2", "Clsn2", e.hurt, end);
            }
        }
        // Attack boxes get no default handling and are written before each element that has any.
        if (!e.attack.empty()) AppendBoxes(out, "Clsn1", "Clsn1", e.attack, end);
        // The element line: group, image, two fixed zeros, then the tick count.
        out += std::to_string(e.group) + ", " + std::to_string(e.image) + ", 0, 0, " + std::to_string(e.ticks) + end;
    }
}

}  // namespace

ClsnBox Union(const ClsnBox& a, const ClsnBox& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

std::vector<ClsnBox> MergeBoxes(std::vector<ClsnBox> boxes, std::size_t most) {
    // A limit of 0 is treated as 1, so the loop always stops with at least one box.
    most = std::max<std::size_t>(most, 1);
    // Each pass removes one box; input already at or under the limit, including an empty list,
    // comes back unchanged.
    while (boxes.size() > most) {
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        // Starting at the maximum makes the first pair checked win unless a later one is cheaper;
        // strict < keeps the earliest pair on ties.
        std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                // For example, {0,0,2,2} and {2,0,4,2} cost 8 - 4 - 4 + 0 = 0; {0,0,2,2} and
                // {5,5,7,7} cost 49 - 4 - 4 + 0 = 41.
                const std::int64_t cost = Area(Union(boxes[a], boxes[b])) - Area(boxes[a]) - Area(boxes[b]) +
                                          OverlapArea(boxes[a], boxes[b]);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        // bestA is always below bestB, so writing A and then erasing B leaves every index before B
        // in place.
        boxes[bestA] = Union(boxes[bestA], boxes[bestB]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    return boxes;
}

std::int32_t EngineTicks(std::int64_t previewTicks) {
    // Zero or negative spans still show for one tick.
    if (previewTicks <= 0) return 1;
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    // Past the point where 9 t + 5 would exceed the 32-bit maximum, the maximum itself is
    // returned.
    if (previewTicks > (limit - 5) / 9) return static_cast<std::int32_t>(limit);
    // Rounds to nearest: 10 preview ticks give (90 + 5) / 10 = 9, and 1 gives 14 / 10 = 1.
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, (9 * previewTicks + 5) / 10));
}

std::vector<std::int64_t> FrameDurations(std::span<const std::int64_t> frames, std::int64_t period) {
    std::vector<std::int64_t> durations;
    // For example, frames 0, 4, 10 with period 12 give 4, 6, then 0 + 12 - 10 = 2 for the wrap.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) durations.push_back(frames[i + 1] - frames[i]);
    if (!frames.empty()) durations.push_back(frames.front() + period - frames.back());
    return durations;
}

std::string EncodeAir(std::vector<AirAction> actions, const std::string& title) {
    // A stable sort keeps equal numbers in their input order, so the error names them in that
    // order. After sorting, duplicates are neighbours, so one pass finds them.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const AirAction& a, const AirAction& b) { return a.number < b.number; });
    for (std::size_t i = 1; i < actions.size(); ++i) {
        if (actions[i].number == actions[i - 1].number) {
            throw Error(kErrDuplicateKey, "Two animations make action " + std::to_string(actions[i].number) + ": \"" +
                                              actions[i - 1].name + "\" and \"" + actions[i].name +
                                              "\" have the same scan number");
        }
    }
    const std::string end = "\r\n";
    std::string out = "; " + CommentText(title) + end;
    for (const AirAction& action : actions) {
        out += end + "[Begin Action " + std::to_string(action.number) + "]" + end;
        out += "; " + CommentText(action.name) + end;
        AppendAction(out, action, end);
    }
    return out;
}

}  // namespace tev::formats
