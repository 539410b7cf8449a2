#include "formats/air_writer.h"

#include "base/error.h"
#include "base/text_encoding.h"

#include <algorithm>
#include <limits>

namespace tev::formats {

namespace {

// A name for a comment line: in the code page readers of these files expect where it holds the
// name, and without anything that would end the line.
std::string CommentText(const std::string& text) {
    std::string out = EncodeWindows1252(text).value_or(text);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

}  // namespace

std::int32_t EngineTicks(std::int64_t previewTicks) {
    if (previewTicks <= 0) return 1;
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    if (previewTicks > (limit - 5) / 9) return static_cast<std::int32_t>(limit);
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, (9 * previewTicks + 5) / 10));
}

std::vector<std::int64_t> FrameDurations(std::span<const std::int64_t> frames, std::int64_t period) {
    std::vector<std::int64_t> durations;
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) durations.push_back(frames[i + 1] - frames[i]);
    if (!frames.empty()) durations.push_back(frames.front() + period - frames.back());
    return durations;
}

std::string EncodeAir(std::vector<AirAction> actions, const std::string& title) {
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
        for (const AirElement& e : action.elements) {
            out += std::to_string(e.group) + ", " + std::to_string(e.image) + ", 0, 0, " + std::to_string(e.ticks) + end;
        }
    }
    return out;
}

}  // namespace tev::formats
