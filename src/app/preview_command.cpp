// tev preview: an action as an animated GIF, made from the frames the export would write.
#include "app/command_line.h"
#include "app/commands.h"
#include "app/scan_progress.h"
#include "base/error.h"
#include "base/files.h"
#include "base/stop_signals.h"
#include "engine/air_actions.h"
#include "engine/engine.h"
#include "render/action_preview.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace tev::app {

namespace {

// Passed to the mode's syntax as its description.
constexpr const char* kPreviewDescription =
    "Writes the action of animation N of the definition NAME as an animated GIF, as the game plays\n"
    "it: the frames the export would write (256 colours, the character's palette), each placed on\n"
    "its axis on one shared canvas and shown for its time in the animation file (engine ticks of\n"
    "1/60 s; delays carry their remainder so that a loop's total is exact to 1/100 s; a held last\n"
    "element shows for one second). It loops forever and index 0 is transparent. Without --anim, one\n"
    "GIF per action into the folder -o DIR, named NAME_ACTION.gif. Nothing is written into the pic\n"
    "folder. Exit status 0 written, 1 error, 2 wrong arguments.";

// Filled by ParseOptions and read by WritePreviews and PreviewPath; an empty anim means every
// action, with output naming a folder.
struct PreviewOptions {
    std::string name;
    std::string output;
    std::optional<std::int32_t> anim;
    render::ActionPictureOptions picture;
    BuildFileChoice build;
};

// Exactly six hex digits, with no "0x" prefix. The last pair becomes the first field: "FF8000"
// gives 0x00, 0x80, 0xFF and 0.
formats::PaletteEntry ParseColour(const std::string& text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.size() != 6 || ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError{"--background expects a colour RRGGBB in hex, not \"" + text + "\""};
    }
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF), 0};
}

void ParseOptions(CommandLine& line, PreviewOptions& o) {
    if (auto anim = line.TakeOption("--anim")) {
        const int index = ParseIntOption("--anim", *anim);
        // Only the lower bound is checked here; the upper bound needs the loaded definition and is
        // checked in WritePreviews.
        if (index < 0) throw UsageError{"--anim expects an animation index from 0 up, not \"" + *anim + "\""};
        o.anim = index;
    }
    if (auto scale = line.TakeOption("--scale")) {
        o.picture.scale = ParseIntOption("--scale", *scale);
        if (o.picture.scale < 1 || o.picture.scale > 8) throw UsageError{"--scale expects 1 to 8, not " + *scale};
    }
    if (auto colour = line.TakeOption("--background")) o.picture.background = ParseColour(*colour);
    o.output = TakeOutput(line);
    o.build = TakeBuildFileChoice(line);
    o.name = line.TakeName();
}

// Where each action's GIF goes: the file named, or NAME_ACTION.gif in the folder named.
std::filesystem::path PreviewPath(const PreviewOptions& o, const formats::AirAction& action) {
    // With --anim the output names the file itself. Otherwise the name's stem, without folder or
    // extension, and the action number name it: "abc.def" with action 200 gives DIR/abc_200.gif.
    if (o.anim) return o.output;
    return std::filesystem::path(o.output) /
           (std::filesystem::path(o.name).stem().string() + "_" + std::to_string(action.number) + ".gif");
}

int WritePreviews(engine::Engine& engine, const PreviewOptions& o, const bool& failed) {
    const engine::CharacterBuild build = LoadChosenBuild(o.build, engine.appFolder(), o.name, engine.model());
    std::vector<std::int32_t> animations;
    if (o.anim) {
        // ParseOptions has rejected negative indices, so the cast keeps the value.
        if (static_cast<std::size_t>(*o.anim) >= engine.model().AnimSet.size()) {
            throw UsageError{"--anim " + std::to_string(*o.anim) + " is not an animation of " + o.name + ", which has " +
                             std::to_string(engine.model().AnimSet.size())};
        }
        animations.push_back(*o.anim);
    }
    // The list is empty without --anim. The first callback reports an animation that makes no
    // action, and the second lets a stop signal end the play early.
    const engine::PlayedActions played = engine::PlayActions(
        engine, animations, [&](std::int32_t a) { SayNoAction(engine.model(), a, "tev preview"); },
        [] { return StopSignals::Received() != 0; }, build);
    // A stop during play ends the run before any GIF is written.
    if (const int signal = StopSignals::Received(); signal != 0) {
        std::cerr << "tev preview: stopped by " << StopSignals::Name(signal) << "; nothing was written\n";
        return 128 + signal;
    }
    // A failure flagged during the run gives status 1 with nothing written.
    if (failed) return 1;
    if (played.actions.empty()) {
        throw Error(kErrBadImage, o.anim ? "animation " + std::to_string(*o.anim) + " of " + o.name + " makes no action"
                                         : o.name + " has no animation that writes frames with a scan number");
    }
    // The folder is made only for the all-actions case; with --anim the file's folder is not
    // created.
    if (!o.anim) std::filesystem::create_directories(o.output);
    const auto lookup = [&played](const formats::AirElement& e) { return played.Sprite(e); };
    for (const formats::AirAction& action : played.actions) {
        const formats::GifAnimation animation = render::ActionPicture(action, lookup, o.picture);
        const std::filesystem::path path = PreviewPath(o, action);
        // Each GIF is written as soon as it is encoded, so an error in a later action leaves the
        // earlier files in place.
        WriteFileAtomically(path, formats::EncodeGif(animation), path.string());
        // std::endl flushes after each file, so every line shows as its GIF is done.
        std::cout << path.string() << ": action " << action.number << " \"" << action.name << "\", "
                  << animation.frames.size() << " frames, " << animation.width << " x " << animation.height << std::endl;
    }
    return 0;
}

}  // namespace

const ModeSyntax& PreviewSyntax() {
    static const ModeSyntax syntax{
        "preview", "NAME -o FILE.gif|DIR", kPreviewDescription,
        {{"--anim", "N", "the action of animation N (0 is the first) into FILE.gif; without it, every action into DIR"},
         {"-o", "FILE|DIR", "the GIF to write, or the folder of GIFs without --anim"},
         {"--output", "FILE|DIR", "the same as -o"},
         {"--scale", "K", "enlarges every pixel to K x K (1 to 8; 1 by default)"},
         {"--background", "RRGGBB", "fills the canvas with this colour instead of leaving it transparent"},
         kMugenOption,
         kNoMugenOption}};
    return syntax;
}

int RunPreview(std::vector<std::string> args, const char* argv0) {
    PreviewOptions options;
    // The first callback parses the options and gives the character's name; the second runs with
    // the loaded engine and returns the exit status.
    return RunOnCharacter(
        PreviewSyntax(), std::move(args), argv0,
        [&](CommandLine& line) {
            ParseOptions(line, options);
            return options.name;
        },
        [&](engine::Engine& engine, const bool& failed) {
            engine.SetColourMode(true, false);
            return WritePreviews(engine, options, failed);
        });
}

}  // namespace tev::app
