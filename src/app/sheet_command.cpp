// tev sheet: every frame the export would write, on one picture, one row per action.
#include "app/command_line.h"
#include "app/commands.h"
#include "base/error.h"
#include "base/files.h"
#include "base/stop_signals.h"
#include "engine/air_actions.h"
#include "engine/engine.h"
#include "formats/frame_codec.h"
#include "render/sprite_sheet.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace tev::app {

namespace {

constexpr const char* kSheetDescription =
    "Writes one picture of every frame the export would write for the definition NAME (or for the\n"
    "animations --anim names): one row per action, labelled with the animation's name, its action\n"
    "number and sprite group, and each frame in a cell labelled GROUP,IMAGE, on a checkerboard where\n"
    "it is transparent, with its axis drawn as a small cross. It composes in memory and writes no\n"
    "frame file. FILE's extension chooses the format (.png, or .bmp). Exit status 0 written, 1 error,\n"
    "2 wrong arguments.";

// Filled by ParseOptions before the character loads; an empty anims list stands for every
// animation.
struct SheetOptions {
    std::string name;
    std::string output;
    std::vector<std::int32_t> anims;
    int scale = 1;
    BuildFileChoice build;
};

void ParseOptions(CommandLine& line, SheetOptions& o) {
    for (const std::string& value : line.TakeOptions("--anim")) {
        const int index = ParseIntOption("--anim", value);
        // Only negative indexes are rejected here; indexes past the end are checked in WriteSheet,
        // once the character's animation count is known.
        if (index < 0) throw UsageError{"--anim expects an animation index from 0 up, not \"" + value + "\""};
        o.anims.push_back(index);
    }
    if (auto scale = line.TakeOption("--scale")) {
        o.scale = ParseIntOption("--scale", *scale);
        // The scale is limited to 1 to 4.
        if (o.scale < 1 || o.scale > 4) throw UsageError{"--scale expects 1 to 4, not " + *scale};
    }
    o.output = TakeOutput(line);
    // Called only for its check: an extension that no true-colour codec takes throws a usage error
    // before the character is loaded.
    PictureCodecFor(o.output);
    o.build = TakeBuildFileChoice(line);
    o.name = line.TakeName();
}

int WriteSheet(engine::Engine& engine, const SheetOptions& o, const bool& failed) {
    const engine::CharacterBuild build = LoadChosenBuild(o.build, engine.appFolder(), o.name, engine.model());
    for (const std::int32_t a : o.anims) {
        // Negative values were rejected while parsing, so the cast to an unsigned size compares
        // correctly.
        if (static_cast<std::size_t>(a) >= engine.model().AnimSet.size()) {
            throw UsageError{"--anim " + std::to_string(a) + " is not an animation of " + o.name + ", which has " +
                             std::to_string(engine.model().AnimSet.size())};
        }
    }
    const engine::PlayedActions played = engine::PlayActions(
        engine, o.anims, [&](std::int32_t a) { SayNoAction(engine.model(), a, "tev sheet"); },
        [] { return StopSignals::Received() != 0; }, build);
    // A stop leaves the sheet unwritten and exits with 128 plus the signal number.
    if (const int signal = StopSignals::Received(); signal != 0) {
        std::cerr << "tev sheet: stopped by " << StopSignals::Name(signal) << "; " << o.output << " was not written\n";
        return 128 + signal;
    }
    if (failed) return 1;
    if (played.actions.empty()) throw Error(kErrBadImage, o.name + " has no animation that writes frames with a scan number");
    // Rows come from the played actions, and the sprites they draw come from the same run.
    const std::vector<render::SheetRow> rows = render::ActionSheetRows(played.actions, played.sprites);
    const render::Picture sheet = render::DrawSpriteSheet(rows, {o.scale, LabelFont()});
    WritePicture(o.output, sheet);
    std::cout << o.output << ": " << rows.size() << " actions, " << played.sprites.size() << " frames, "
              << sheet.width() << " x " << sheet.height() << std::endl;
    return 0;
}

}  // namespace

const formats::FrameCodec& PictureCodecFor(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    // Lowering the case lets ".PNG" match. Passing the character as unsigned char keeps
    // std::tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const formats::FrameCodec& codec : formats::FrameCodecs()) {
        // Only codecs that take true colour qualify, since the sheet is a true-colour picture.
        if (codec.takesTrueColor && codec.extension == extension) return codec;
    }
    std::string names;
    for (const formats::FrameCodec& codec : formats::FrameCodecs()) {
        // The error names every such extension, joined by "or" in the codec table's order.
        if (codec.takesTrueColor) names += (names.empty() ? "" : " or ") + std::string(codec.extension);
    }
    throw UsageError{"the picture " + file + " must end in " + names};
}

void WritePicture(const std::string& file, const render::Picture& picture) {
    // The picture is encoded in full before the atomic write, so an encoding error leaves an
    // earlier file as it was.
    WriteFileAtomically(file, PictureCodecFor(file).encode(render::TrueColorImage(picture)), file);
}

const ModeSyntax& SheetSyntax() {
    static const ModeSyntax syntax{
        "sheet", "NAME -o FILE.png", kSheetDescription,
        {{"--anim", "N", "only the action of animation N (0 is the first; repeat it for more)"},
         {"-o", "FILE", "the picture to write (.png, or .bmp)"},
         {"--output", "FILE", "the same as -o FILE"},
         {"--scale", "K", "enlarges every frame pixel to K x K (1 to 4; 1 by default)"},
         kMugenOption,
         kNoMugenOption}};
    return syntax;
}

int RunSheet(std::vector<std::string> args, const char* argv0) {
    SheetOptions options;
    return RunOnCharacter(
        SheetSyntax(), std::move(args), argv0,
        [&](CommandLine& line) {
            ParseOptions(line, options);
            return options.name;
        },
        [&](engine::Engine& engine, const bool& failed) {
            engine.SetColourMode(true, false);
            return WriteSheet(engine, options, failed);
        });
}

}  // namespace tev::app
