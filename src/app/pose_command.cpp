/*
 * Runs the pose mode: parses its options, loads a character into an engine set up for the preview
 * size, selects an animation, applies the view options, runs the requested pose passes and prints
 * the posed model as one JSON line. JsonLine builds the text by appending, and PoseJson walks the
 * model's header, orders and parts 1 to the capped count in a fixed key order. Signals are polled
 * between passes, and every outcome maps to an exit status, with reports and errors on standard
 * error.
 */
#include "app/commands.h"

#include "app/command_line.h"
#include "base/error.h"
#include "base/stop_signals.h"
#include "engine/engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace tev::app {

namespace {

constexpr const char* kDescription =
    "Loads the definition NAME as the load command does, selects an animation, resets the view for\n"
    "the 224 x 170 preview, applies --zoom and --angle when given, runs the pose passes and prints the\n"
    "posed model as one line of JSON. Reports go to standard error. Exit status 0 when it loaded, 1\n"
    "when an error ended the load, 2 for wrong arguments; 130, 143 or 129 when SIGINT, SIGTERM or\n"
    "SIGHUP stopped it.\n";


// The whole text must be a number: trailing text such as "90deg", a leading '+' or space (which
// from_chars refuses), infinity, NaN, or a value beyond the largest finite float ("1e39") is a
// usage error, so the cast to float stays finite.
float ParseAngleOption(const std::string& value) {
    double angle = 0.0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), angle);
    if (ec != std::errc() || ptr != value.data() + value.size() || !std::isfinite(angle) ||
        std::fabs(angle) > 3.4028234663852886e38) {
        throw UsageError{"--angle expects a number of degrees, not \"" + value + "\""};
    }
    return static_cast<float>(angle);
}

// The model as one JSON object, in the fixed key order that other tools compare.
class JsonLine {
public:
    JsonLine& Raw(std::string_view text) {
        out_ += text;
        return *this;
    }
    JsonLine& Key(std::string_view key) {
        // A comma goes before every key except the first in an object: right after "{" none, after
        // a value one.
        if (!out_.empty() && out_.back() != '{' && out_.back() != '[') out_ += ',';
        out_ += '"';
        out_ += key;
        out_ += "\":";
        return *this;
    }
    JsonLine& Int(std::int64_t value) {
        out_ += std::to_string(value);
        return *this;
    }
    // The shortest decimal form that reads back to the same float; JSON has no infinity or NaN, so
    // those print as null.
    JsonLine& Float(float value) {
        if (!std::isfinite(value)) {
            out_ += "null";
            return *this;
        }
        char buffer[32];
        // Without a format, to_chars writes the shortest form that reads back to the same float,
        // which fits easily in 32 characters.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
        return *this;
    }
    JsonLine& String(std::string_view text) {
        out_ += '"';
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += ch;
            } else if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out_ += escaped;
            } else {
                out_ += ch;
            }
        }
        out_ += '"';
        return *this;
    }
    const std::string& Text() const { return out_; }

private:
    std::string out_;
};

std::string PoseJson(const model::CharacterModel& m, const model::ViewState& view) {
    JsonLine json;
    // The count is capped so the arrays are indexed only from 1 to kMaxParts, while PartCount
    // itself prints uncapped; a count of 0 or less leaves the arrays empty.
    const int count = std::min<int>(m.PartCount, model::kMaxParts);
    json.Raw("{");
    json.Key("PartCount").Int(m.PartCount);
    json.Key("CurrentAnim").Int(m.CurrentAnim);
    json.Key("AnimFrame").Int(m.AnimFrame);
    json.Key("ViewAngle").Float(view.ViewAngle);
    json.Key("ViewZoom").Int(view.ViewZoom);
    json.Key("DrawOrder").Raw("[");
    // Slot 0 is skipped; arrays hold bare values, so their commas are written here, as Key adds
    // them only before keys.
    for (int r = 1; r <= count; ++r) json.Raw(r > 1 ? "," : "").Int(m.DrawOrder[static_cast<std::size_t>(r)]);
    json.Raw("]");
    json.Key("EvalOrder").Raw("[");
    for (int r = 1; r <= count; ++r) json.Raw(r > 1 ? "," : "").Int(m.EvalOrder[static_cast<std::size_t>(r)]);
    json.Raw("]");
    json.Key("parts").Raw("[");
    for (int i = 1; i <= count; ++i) {
        const model::PartPose& p = m.Pose[static_cast<std::size_t>(i)];
        // After the first part each object opens with its own comma; Key after "{" then adds none.
        json.Raw(i > 1 ? ",{" : "{");
        json.Key("i").Int(i);
        json.Key("name").String(m.Part[static_cast<std::size_t>(i)].name);
        json.Key("layer").Int(p.layer);
        json.Key("posX").Int(p.posX);
        json.Key("posY").Int(p.posY);
        json.Key("angle").Float(p.angle);
        json.Key("baseAngle").Float(p.baseAngle);
        json.Key("rotAccum").Float(p.rotAccum);
        json.Key("scaleX").Float(p.scaleX);
        json.Key("scaleY").Float(p.scaleY);
        json.Key("rectX").Int(p.rectX);
        json.Key("rectY").Int(p.rectY);
        json.Key("rectW").Int(p.rectW);
        json.Key("rectH").Int(p.rectH);
        json.Key("centerX").Int(p.centerX);
        json.Key("centerY").Int(p.centerY);
        json.Key("keyIndex").Int(p.keyIndex);
        json.Key("keyRemain").Int(p.keyRemain);
        json.Key("highlight").Int(p.highlight);
        json.Raw("}");
    }
    json.Raw("]}");
    return json.Text();
}

}  // namespace

const ModeSyntax& PoseSyntax() {
    // Built once on first call and shared by every later caller.
    static const ModeSyntax syntax{"pose", "NAME", kDescription,
                                   {{"--anim", "N", "select animation N (default 0, -1 for the defined pose)"},
                                    {"--ticks", "T", "run T pose passes (default 0)"},
                                    {"--zoom", "Z", "the view's zoom in percent"},
                                    {"--angle", "A", "the view's angle in degrees"},
                                    {"--paused", "", "run the pose passes with the preview paused"}}};
    return syntax;
}

int RunPose(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    std::string name;
    std::optional<std::int32_t> animIndex;
    int ticks = 0;
    std::optional<std::int32_t> zoom;
    std::optional<float> angle;
    bool paused = false;
    // When ParseModeArguments gives a status, the run ends with it before anything loads.
    if (auto status = ParseModeArguments(PoseSyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            if (auto v = line.TakeOption("--anim")) animIndex = ParseIntOption("--anim", *v);
            if (auto v = line.TakeOption("--ticks")) {
                ticks = ParseIntOption("--ticks", *v);
                // Zero passes is allowed and prints the pose right after the animation is
                // selected.
                if (ticks < 0) throw UsageError{"--ticks expects a count of 0 or more"};
            }
            if (auto v = line.TakeOption("--zoom")) zoom = ParseIntOption("--zoom", *v);
            if (auto v = line.TakeOption("--angle")) angle = ParseAngleOption(*v);
            paused = line.TakeFlag("--paused");
            name = line.TakeName();
        })) {
        return *status;
    }

    // SIGINT, SIGTERM and SIGHUP end the ticks early (status 130, 143 or 129, nothing printed on
    // standard output).
    const StopSignals stopSignals;
    engine::Engine engine(home);
    // Reports are printed and the run goes on; only a thrown Error ends it.
    engine.SetReportHandler([](const model::ErrorReport& r) {
        std::cerr << "report " << r.ErrNumber << ": " << r.ErrText[0] << " / " << r.ErrText[1] << "\n";
    });
    try {
        // The preview size is set up before the load.
        engine.SetupPreview(engine::kPreviewWidth, engine::kPreviewHeight, 0);
        LoadWarning(engine, name, "tev pose");
        const auto animations = static_cast<std::int64_t>(engine.model().AnimSet.size());
        // Valid indices run from -1 to animations - 1: with 3 animations, -1, 0, 1 and 2 pass and
        // 3 ends with status 2. The comparison is in 64 bits, so the animation count is never
        // narrowed.
        if (animIndex && (*animIndex < -1 || *animIndex >= animations)) {
            std::cerr << "tev pose: --anim " << *animIndex << " is not an animation of " << name << ", which has "
                      << animations << " (0 to " << animations - 1 << ", or -1 for the defined pose)\n"
                      << PoseSyntax().Usage();
            return 2;
        }
        // Without --anim, animation 0; a definition without animations shows its defined pose, as a
        // load does.
        engine.SelectAnim(animIndex.value_or(animations > 0 ? 0 : -1));
        if (zoom) engine.SetZoom(*zoom);
        if (angle) engine.SetAngle(*angle);
        engine.SetShowRotate(false);
        engine.SetAutoScan(false);
        engine.SetPaused(paused);
        for (int t = 0; t < ticks; ++t) {
            // Polled before each pass, so t passes are done. With the usual numbers SIGHUP 1,
            // SIGINT 2 and SIGTERM 15, the status is 129, 130 or 143, and nothing goes to standard
            // output.
            if (const int signal = StopSignals::Received(); signal != 0) {
                std::cerr << "tev pose: stopped by " << StopSignals::Name(signal) << " after " << t << " of " << ticks
                          << " ticks\n";
                return 128 + signal;
            }
            engine.AdvancePose();
        }
    } catch (const Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    // The JSON is printed only after every pass has run.
    std::cout << PoseJson(engine.model(), engine.view()) << "\n";
    return 0;
}

}  // namespace tev::app
