#include "app/character_archive.h"
#include "app/character_export.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/scan_progress.h"
#include "base/error.h"
#include "base/folder_lock.h"
#include "base/stop_signals.h"
#include "base/files.h"
#include "engine/air_actions.h"
#include "engine/engine.h"
#include "formats/frame_codec.h"
#include "formats/sprite_archive.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace tev::app {

namespace {

constexpr const char* kDescription =
    "Loads the definition NAME from the chars folder as the load command does and writes, without a\n"
    "window, every frame the automatic scan marks, into the pic folder, with the sffmaker list when the\n"
    "definition names an axis part; the list replaces an earlier one only once frames are written.\n"
    "A frame cut off at the edge of the output canvas is written with a warning. The archive and the\n"
    "animation file follow the character's build file (chars/NAME with .mugen in place of its\n"
    "extension, or the FILE --mugen names; --no-mugen ignores it): action numbers and sprite groups,\n"
    "loops, held last elements, hurt and attack boxes. The list, the archive and the animation file\n"
    "are all made before any replaces an earlier one. Exit status 0 when every frame was written\n"
    "whole, 1 when an error was reported, a frame was cut off, no frame was written (it says why) or\n"
    "another copy of tev (the window or an export) writes into the same application folder, 2 for\n"
    "wrong arguments; 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP stopped it between two frames\n"
    "(an earlier list then stays as it was).\n";


struct ExportOptions {
    std::filesystem::path home;
    std::string name;
    std::vector<std::int32_t> anims;
    bool use256 = true;
    bool systemPalette = false;
    bool list = true;
    std::int32_t width = engine::kPreviewWidth;
    std::int32_t height = engine::kPreviewHeight;
    bool autoSize = false;  // --size auto
    const formats::FrameCodec* format = &formats::DefaultFrameCodec();
    std::string sff;  // --sff, empty for none
    formats::SffVersion sffVersion = formats::SffVersion::V1;
    std::string air;  // --air, empty for none
    BuildFileChoice build;
    std::string compare;  // --compare DIR: the export goes to a scratch folder and is compared with DIR
    bool accept = false;  // --accept: then it replaces DIR's frames and list
};

// The frame formats as the usage names them: "bmp, pcx or png".
std::string FormatChoice() {
    std::string names = formats::FrameCodecNames(", ");
    if (const auto last = names.rfind(", "); last != std::string::npos) names.replace(last, 2, " or ");
    return names;
}

// Takes the export's options and name from `line` into `o`.
void ParseOptions(CommandLine& line, ExportOptions& o) {
    for (const std::string& value : line.TakeOptions("--anim")) {
        const int index = ParseIntOption("--anim", value);
        if (index < 0) throw UsageError{"--anim expects an animation index from 0 up, not \"" + value + "\""};
        o.anims.push_back(index);
    }
    if (auto colors = line.TakeOption("--colors")) {
        if (*colors == "256") {
            o.use256 = true;
            o.systemPalette = false;
        } else if (*colors == "system") {
            o.use256 = true;
            o.systemPalette = true;
        } else if (*colors == "24") {
            o.use256 = false;
            o.systemPalette = false;
        } else {
            throw UsageError{"--colors expects 256, system or 24, not \"" + *colors + "\""};
        }
    }
    if (auto format = line.TakeOption("--format")) {
        o.format = formats::FindFrameCodec(*format);
        if (o.format == nullptr) throw UsageError{"--format expects " + FormatChoice() + ", not \"" + *format + "\""};
    }
    if (!o.format->takesTrueColor && !o.use256) {
        throw UsageError{"--format " + std::string(o.format->name) +
                         " writes 256-colour frames; it does not go with --colors 24"};
    }
    o.list = !line.TakeFlag("--no-list");
    o.sff = line.TakeOption("--sff").value_or("");
    o.air = line.TakeOption("--air").value_or("");
    o.build = TakeBuildFileChoice(line);
    o.compare = line.TakeOption("--compare").value_or("");
    o.accept = line.TakeFlag("--accept");
    if (o.accept && o.compare.empty()) throw UsageError{"--accept goes with --compare DIR"};
    if (!o.compare.empty() && !std::filesystem::is_directory(o.compare)) {
        throw UsageError{"--compare expects the folder of an earlier export, not \"" + o.compare + "\""};
    }
    if (auto version = TakeSffVersion(line)) {
        if (o.sff.empty()) throw UsageError{"--sff-version goes with --sff FILE"};
        o.sffVersion = *version;
    }
    if (!o.sff.empty() && !o.use256) throw UsageError{"--sff builds the archive of 256-colour frames; it does not go with --colors 24"};
    if (auto size = line.TakeOption("--size"); size && *size == "auto") {
        o.autoSize = true;
    } else if (size) {
        const auto x = size->find('x');
        if (x == std::string::npos) throw UsageError{"--size expects WIDTHxHEIGHT, not \"" + *size + "\""};
        o.width = ParseIntOption("--size", size->substr(0, x));
        o.height = ParseIntOption("--size", size->substr(x + 1));
        // The output canvas is twice the preview in each direction.
        if (o.width < 1 || o.height < 1 || o.width > render::kMaxPictureSide / 2 ||
            o.height > render::kMaxPictureSide / 2 ||
            std::int64_t{o.width} * o.height * 4 > (std::int64_t{1} << 26)) {
            throw UsageError{"--size " + *size + " is not a usable preview size"};
        }
    }
    o.name = line.TakeName();
}

// The smallest preview size whose output canvas, (W + 2 (W / 2)) x (H + 2 (H / 2)) with the character
// origin at (W / 2 + W / 2, H / 2 + H / 2), holds a frame of these bounds.
std::pair<std::int32_t, std::int32_t> PreviewHolding(const render::FrameBounds& bounds) {
    const auto side = [](std::int64_t low, std::int64_t high) {
        std::int64_t size = std::max<std::int64_t>({1, -low - 1, high - 1});
        while (!(2 * (size / 2) >= -low && size >= high)) ++size;
        return static_cast<std::int32_t>(std::min<std::int64_t>(size, render::kMaxPictureSide));
    };
    return {side(bounds.minX, bounds.maxX), side(bounds.minY, bounds.maxY)};
}

bool HasParts(const render::FrameBounds& b) { return b.minX < b.maxX && b.minY < b.maxY; }

// Asked before every tick of a scan: shows the progress and tells whether a stop signal came.
std::function<bool()> StopAsked(ScanProgress& progress) {
    return [&progress] {
        progress.Tick();
        return StopSignals::Received() != 0;
    };
}

// Plays animation `a` with Auto Scan on until each of its scan entries that can fire has fired, and
// says how many frames were written and which entries never fired; an animation passed over, or
// played without a frame, is named with the reason. A stop signal ends it before the next tick, so
// that no frame or list entry is cut; false then.
bool ExportAnimation(engine::Engine& engine, std::int32_t a, ScanProgress& progress) {
    const auto& set = engine.model().AnimSet[static_cast<std::size_t>(a)];
    if (const std::string why = PassedOver(engine.model(), a, engine.ListOn()); !why.empty()) {
        std::cerr << "tev export: not written: " << why << "\n";
        return true;
    }
    const std::string& name = engine.model().Anim[static_cast<std::size_t>(a)].name;

    const std::int32_t before = engine.FramesWritten();
    if (!engine.ScanAnimation(a, StopAsked(progress))) return false;
    progress.Clear();
    std::cout << name << ": " << (engine.FramesWritten() - before) << " of " << set.scanCount << " frames written"
              << std::endl;
    if (AllFired(engine.model(), engine.animation().scanState, a)) return true;
    if (engine.FramesWritten() == before) {
        std::cerr << "tev export: not written: animation " << a << " \"" << name
                  << "\": none of its scan entries fired\n";
    }
    std::cerr << "tev export: warning: in animation \"" << name << "\" these scan entries never fired:"
              << UnfiredEntries(engine.model(), engine.animation().scanState, a) << "\n";
    return true;
}

// The smallest preview size whose output canvas holds every frame the export writes, found by a dry
// run that composes the frames without writing them (at the window's size, whose canvas may cut
// frames off: the bounds come from the parts, not from what the canvas holds). Nothing when a stop
// signal ended the dry run.
std::optional<std::pair<std::int32_t, std::int32_t>> AutoPreviewSize(const ExportOptions& options,
                                                                     const std::vector<std::int32_t>& order,
                                                                     bool listOn, ScanProgress& progress) {
    engine::Engine dry(options.home);
    dry.SetupPreview(engine::kPreviewWidth, engine::kPreviewHeight, engine::kPreviewBackground);
    dry.Load(options.name);
    dry.SetWriting(false);
    render::FrameBounds all{0, 0, 0, 0};
    bool any = false;
    dry.onFrameOutput = [&](const render::FrameOutput& frame) {
        if (!HasParts(frame.bounds)) return;
        const auto& b = frame.bounds;
        all = any ? render::FrameBounds{std::min(all.minX, b.minX), std::min(all.minY, b.minY),
                                        std::max(all.maxX, b.maxX), std::max(all.maxY, b.maxY)}
                  : b;
        any = true;
    };
    const std::vector<std::int32_t> played = Played(dry.model(), order, listOn);
    for (std::size_t i = 0; i < played.size(); ++i) {
        progress.Start(dry, played[i], i + 1, played.size(), "sizing");
        if (!dry.ScanAnimation(played[i], StopAsked(progress))) return std::nullopt;
    }
    progress.Clear();
    if (!any) return std::pair{engine::kPreviewWidth, engine::kPreviewHeight};
    return PreviewHolding(all);
}

// The animations to export: those given with --anim, else all; an index beyond the table is an
// error naming it.
std::vector<std::int32_t> AnimationOrder(const ExportOptions& options, const model::CharacterModel& model) {
    for (const std::int32_t a : options.anims) {
        if (static_cast<std::size_t>(a) >= model.AnimSet.size()) {
            throw IndexError("animation " + std::to_string(a) + " of " + options.name + " (it has " +
                             std::to_string(model.AnimSet.size()) + ")");
        }
    }
    std::vector<std::int32_t> order = options.anims;
    if (order.empty()) {
        for (std::size_t a = 0; a < model.AnimSet.size(); ++a) order.push_back(static_cast<std::int32_t>(a));
    }
    return order;
}

// A frame that a part reaches past the output canvas is written as the window writes it, but the
// part is cut off: says which frame, which part, and a size that would hold it.
void WarnOfCutOff(const model::CharacterModel& model, const render::FrameOutput& frame, const ExportOptions& options) {
    const auto [width, height] = PreviewHolding(frame.bounds);
    std::cerr << "tev export: warning: frame " << frame.fileName << " is cut off at the edge of the output canvas: part "
              << frame.cutOffPart << " \"" << model.Part[static_cast<std::size_t>(frame.cutOffPart)].name
              << "\" reaches past it; --size " << std::max(width, options.width) << "x"
              << std::max(height, options.height) << " (or --size auto) would hold it\n";
}

void SayWhyNothingWasWritten(const std::vector<std::int32_t>& order, const std::string& name) {
    // Each animation's reason was given as it was passed over or played.
    std::cerr << "tev export: no frame was written";
    if (order.empty()) std::cerr << ": " << name << " has no animations";
    std::cerr << "\n";
}

void WriteCharacterFiles(const CharacterFileCollector::Files& files, const ExportOptions& options) {
    if (files.sff) {
        WriteFileAtomically(options.sff, files.sff->bytes, options.sff);
        SaySffStored(*files.sff, options.sff);
    }
    if (files.air) {
        WriteFileAtomically(options.air, *files.air, options.air);
        std::cout << options.air << ": " << files.actions << " actions" << std::endl;
    }
}

// Says why --sff cannot be made when the definition has no axis part; true when it can.
bool SffHasAxis(const ExportOptions& options, const model::DefinitionInfo& info) {
    if (options.sff.empty() || info.showAxisGroup) return true;
    std::cerr << "tev export: --sff needs a definition with an axis part; " << options.name
              << (info.axisName.empty() ? std::string(" names none")
                                        : " names axis \"" + info.axisName + "\", which is no part of it")
              << ", so its frames have no list and no axes\n";
    return false;
}

CharacterFileChoice FileChoice(const ExportOptions& options) {
    CharacterFileChoice choice;
    if (!options.sff.empty()) choice.sff = options.sffVersion;
    choice.sffOutput = options.sff;
    choice.sffShown = options.sff;
    choice.air = !options.air.empty();
    return choice;
}

// Sizes the preview to hold every frame, for --size auto.
void SizePreview(engine::Engine& engine, const ExportOptions& options, const std::vector<std::int32_t>& order,
                 ScanProgress& progress) {
    if (!options.autoSize) return;
    if (const auto size = AutoPreviewSize(options, order, engine.ListOn(), progress)) {
        engine.SetupPreview(size->first, size->second, engine::kPreviewBackground);
        engine.ResetView();
        std::cout << "preview size: " << size->first << "x" << size->second << std::endl;
    }
}

// Exports the animations of `order` in turn; false when a stop signal ended it between two frames.
bool ExportAnimations(engine::Engine& engine, const std::vector<std::int32_t>& order,
                      const std::vector<std::int32_t>& played, ScanProgress& progress) {
    for (const std::int32_t a : order) {
        if (const auto at = std::find(played.begin(), played.end(), a); at != played.end()) {
            progress.Start(engine, a, static_cast<std::size_t>(at - played.begin()) + 1, played.size());
        }
        if (!ExportAnimation(engine, a, progress)) return false;
    }
    return true;
}

// The run's state as it ends: whether anything failed and whether the list and files are in place.
struct ExportEnd {
    bool failed = false;
    bool committed = false;
};

// Loads the definition, plays the animations and, when frames were written, puts the list, the archive
// and the animation file in place; returns 2 when --sff cannot be made.
std::optional<int> ExportCharacter(engine::Engine& engine, const ExportOptions& options, bool& loaded,
                                   ExportEnd& end) {
    const auto& model = engine.model();
    // The main window's start: the preview size, its background and the output switches.
    engine.SetupPreview(options.width, options.height, engine::kPreviewBackground);
    engine.SetColourMode(options.use256, options.systemPalette);
    engine.SetFrameFormat(*options.format);

    const auto info = LoadWarning(engine, options.name, "tev export");
    engine.SetPaused(false);
    loaded = true;
    if (!SffHasAxis(options, info)) return 2;

    const std::vector<std::int32_t> order = AnimationOrder(options, model);
    // The build file is checked before any frame is written.
    const engine::CharacterBuild build = options.sff.empty() && options.air.empty()
                                             ? engine::CharacterBuild()
                                             : LoadChosenBuild(options.build, options.home, options.name, model);
    // The list takes the place of an earlier one only once the export has written its frames.
    if (options.list && info.showAxisGroup) engine.SwitchListOn(formats::SffList::Placement::OnCommit);
    engine.SetAutoScan(true);
    const std::vector<std::int32_t> played = Played(model, order, engine.ListOn());
    WarnOfLateScans(model, played, "tev export", std::cerr);
    ScanProgress progress("tev export", std::cerr, StandardErrorIsTerminal());
    SizePreview(engine, options, order, progress);
    // The frames go to the archive and the animation file as they are written.
    CharacterFileCollector collector(build, FileChoice(options));
    engine.onFrameOutput = [&](const render::FrameOutput& frame) {
        collector.Collect(engine, frame);
        if (frame.cutOffPart == 0) return;
        progress.Clear();
        WarnOfCutOff(model, frame, options);
        end.failed = true;
    };
    if (!ExportAnimations(engine, order, played, progress)) {
        // Stopped between two frames: the frames written stay, and the list, which would not name
        // every frame of the character, is not put in the place of an earlier one.
        return std::nullopt;
    }
    if (engine.FramesWritten() == 0) {
        // Nothing written must never look like success: say why, and leave an earlier list.
        SayWhyNothingWasWritten(order, options.name);
        end.failed = true;
        return std::nullopt;
    }
    // The list, the archive and the animation file are one result: each is made and checked before
    // any of them replaces an earlier one.
    const CharacterFileCollector::Files files = collector.Make(engine, options.name, order, std::cerr, "tev export");
    if (StopSignals::Received() == 0) {
        if (engine.ListOn()) engine.CommitList();
        WriteCharacterFiles(files, options);
        end.committed = true;
    }
    return std::nullopt;
}

// Says how the export ended and gives its exit status.
int ReportExportEnd(engine::Engine& engine, const ExportEnd& end) {
    if (const int signal = StopSignals::Received(); signal != 0 && !end.committed) {
        engine.SwitchListOff();
        std::cerr << "tev export: stopped by " << StopSignals::Name(signal) << ", frames written: "
                  << engine.FramesWritten() << " (into " << engine.picFolder().string() << ")\n";
        return 128 + signal;
    }
    std::cout << engine.FramesWritten() << " files written to " << engine.picFolder().string() << "\n";
    if (engine.ListOn() && engine.FramesWritten() > 0) {
        std::cout << "list: " << engine.ListPath().string() << "\n";
        engine.SwitchListOff();
    } else {
        engine.SwitchListOff();
        std::cout << "list: none\n";
    }
    return end.failed ? 1 : 0;
}

// The files of an export in `scratch` put into `folder`, each replacing the file of its name, the
// list last, so that the folder never holds a list naming frames not yet there.
std::size_t AcceptExport(const std::filesystem::path& scratch, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    const auto isList = [](const std::filesystem::path& p) { return p.filename().string().starts_with("_"); };
    std::stable_partition(files.begin(), files.end(), [&](const auto& p) { return !isList(p); });
    for (const std::filesystem::path& file : files) {
        const std::filesystem::path target = folder / file.filename();
        WriteFileAtomically(target, ReadFileBytes(file, file.string()), target.string());
    }
    return files.size();
}

// With --compare: the export made in the scratch folder against the one in the folder named; the
// diff's status, or 0 once --accept has put the new export in its place.
int CompareExport(const ExportOptions& options, const std::filesystem::path& scratch) {
    std::vector<formats::SpriteFrame> before;
    try {
        before = ReadExportSprites(options.compare);
    } catch (const Error& e) {
        // A folder without a list holds no earlier export: every sprite is new.
        if (e.number() != kErrFileNotFound || !std::filesystem::is_directory(options.compare)) throw;
    }
    const int status = PrintSpriteChanges(formats::CompareSprites(before, ReadExportSprites(scratch.string())), std::cout);
    if (!options.accept) {
        std::cout << options.compare << " is left as it was (--accept replaces its frames and list)\n";
        return status;
    }
    const std::size_t files = AcceptExport(scratch, options.compare);
    std::cout << "accepted: " << files << " files written to " << options.compare << "\n";
    return 0;
}

}  // namespace

const ModeSyntax& ExportSyntax() {
    static const ModeSyntax syntax{
        "export", "NAME", kDescription,
        {{"--anim", "N", "export only animation N (0 is the first; repeat it for more)"},
         {"--colors", "256|system|24",
          "256 colours with the character's palette (the default), 256 with the system palette or 24-bit true "
          "colour"},
         {"--format", formats::FrameCodecNames("|"),
          "pcx writes the frames as 8-bit PCX files, the names the list gives them (256 colours only); png as "
          "PNG files, indexed with index 0 transparent, or RGB in 24-bit colour"},
         {"--no-list", "", "leave the sffmaker list off"},
         {"--size", "WxH|auto",
          "the preview size (default 224x170, the window's); auto the smallest whose output canvas holds every "
          "frame"},
         {"--sff", "FILE",
          "build the sprite archive FILE from the frames of the run, as \"tev sff\" builds it from the list (256 colours; the "
          "definition needs an axis part)"},
         {"--sff-version", "1|2", "with --sff: the archive's version, 1 (the default) or 2 for version 2.00"},
         {"--air", "FILE", "write the animation file FILE as \"tev air\" does, for the animations exported"},
         {"--compare", "DIR",
          "export into a scratch folder and compare with the earlier export in DIR, as \"tev diff\" does; DIR is "
          "left as it was"},
         {"--accept", "", "with --compare: then replace DIR's frames and list with the new ones"},
         kMugenOption,
         kNoMugenOption}};
    return syntax;
}

int RunExport(std::vector<std::string> args, const char* argv0) {
    ExportOptions options;
    if (auto status = ParseModeArguments(ExportSyntax(), std::move(args), argv0, options.home,
                                         [&](CommandLine& line) { ParseOptions(line, options); })) {
        return *status;
    }

    // One writer per application folder: the frames and the lists of two writers would mix.
    const FolderLock lock(options.home);
    if (!HoldsFolderLock(lock, options.home, "tev export")) return 1;

    const StopSignals stopSignals;
    engine::Engine engine(options.home);
    // What the definition reader repairs (a wrong parent, a parent loop) is reported as in the window
    // but does not fail the export; anything reported once the character is loaded does.
    bool loaded = false;
    ExportEnd end;
    engine.SetReportHandler(PrintReports(loaded, end.failed));
    try {
        // --compare exports into a scratch folder of its own, removed with what is in it.
        std::optional<StagingFolder> scratch;
        if (!options.compare.empty()) {
            scratch.emplace(std::filesystem::temp_directory_path());
            engine.SetPicFolder(scratch->path());
        }
        if (const auto status = ExportCharacter(engine, options, loaded, end)) return *status;
        const int status = ReportExportEnd(engine, end);
        if (!scratch || status != 0) return status;
        return CompareExport(options, scratch->path());
    } catch (const Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
}

}  // namespace tev::app
