/*
 * The check mode: it parses its arguments through the shared ParseModeArguments, loads the
 * definition into an Engine, and prints the model, the read's warnings and the part image's size.
 * It then loads the chosen build file and hooks an ActionRecorder onto the engine's frame output.
 * Next it plays every animation ScannedAnimations keeps, with writing turned off, and stops
 * between ticks when a stop signal arrives. Last it lists the standard actions the recorded ones
 * lack. The report handler shares the `playing` and `failed` flags with RunCheck, so only reports
 * raised after loading fail the check.
 */
#include "app/commands.h"

#include "app/character_export.h"
#include "app/command_line.h"
#include "app/scan_progress.h"
#include "base/error.h"
#include "base/stop_signals.h"
#include "engine/air_actions.h"
#include "engine/engine.h"
#include "formats/standard_actions.h"
#include "model/definition_reader.h"

#include <cstdio>
#include <iostream>
#include <set>
#include <string>

namespace tev::app {

namespace {

// The paragraph the usage text shows under the usage line of the check mode.
constexpr const char* kDescription =
    "Reads the definition NAME from the chars folder as the load command does and prints what it\n"
    "holds: parts, animations, orders, every report and every warning (what looks like a mistake\n"
    "but loads as written), with their count. Then it plays every animation that tev export plays,\n"
    "composing and trimming each frame the scan marks without writing it, so that a definition check\n"
    "accepts also exports, and names each animation with scan lines that the export passes over and\n"
    "why; ticks that mark no frame are only posed. It warns of scan lines that mark a frame beyond\n"
    "10000 ticks (15 ms each) and, on a terminal, shows how far a scan longer than two seconds has\n"
    "got. It reads the character's build file (as tev air does) and notes the standard actions the\n"
    "character still lacks. Exit status 0 when it loaded and played without an error, 1 when an\n"
    "error ended the read or was reported while playing (with --strict, also when there is any\n"
    "warning), 2 for wrong arguments; 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP stopped it.\n";

// The warnings of the read and their count, on standard output.
void PrintCheckWarnings(const model::ErrorReport& report) {
    // An empty lead, so the lines start with "warning N:" with no mode prefix.
    PrintWarnings(report, std::cout, "");
    std::cout << "warnings: " << report.warnings.size() << "\n";
}

void PrintModel(const model::CharacterModel& m, const model::DefinitionInfo& info) {
    std::cout << "dialect: " << (info.dialect == model::Dialect::Block ? "block" : "older") << "\n";
    std::cout << "res: " << m.ResName << "\n";
    std::cout << "parts: " << int(m.PartCount) << "\n";
    std::cout << "axis: " << int(m.AxisPart) << (info.showAxisGroup ? " (MUGEN SFF group shown)" : "") << "\n";
    // Parts are numbered from 1 to PartCount, so index 0 of Part, Pose and definedOffset is never
    // printed.
    for (int i = 1; i <= m.PartCount; ++i) {
        const auto& p = m.Part[i];
        std::cout << "  part " << i << " \"" << p.name << "\" parent " << int(p.parent) << " layer "
                  << p.layerDef << " rect " << p.rectXDef << "," << p.rectYDef << "," << p.rectWDef << ","
                  << p.rectHDef << " pivot " << p.centerXDef << "," << p.centerYDef << " offset "
                  << info.definedOffset[i][0] << "," << info.definedOffset[i][1] << " placed " << m.Pose[i].posX << ","
                  << m.Pose[i].posY << " angle " << p.posA << " scale " << p.scaleXDef << ","
                  << p.scaleYDef << "\n";
    }
    std::cout << "animations: " << m.Anim.size() << "\n";
    for (std::size_t a = 0; a < m.Anim.size(); ++a) {
        const auto& anim = m.Anim[a];
        // keyLast is the index of the last key, so the count printed is one more.
        std::cout << "  anim " << a << " \"" << anim.name << "\" keys " << anim.keyLast + 1 << " scans "
                  << anim.scanCount << " scanNum " << anim.scanNum << " scanAxis " << int(anim.scanAxis) << "\n";
    }
    std::cout << "DrawOrder:";
    // Draw and evaluation orders are also indexed from 1, one slot per part.
    for (int r = 1; r <= m.PartCount; ++r) std::cout << " " << int(m.DrawOrder[r]);
    std::cout << "\nEvalOrder:";
    for (int r = 1; r <= m.PartCount; ++r) std::cout << " " << int(m.EvalOrder[r]);
    std::cout << "\n";
}

// The animations tev export plays, with the sprite list on as it is by default; says why each
// other animation with scan lines is passed over.
std::vector<std::int32_t> ScannedAnimations(const model::CharacterModel& m, const model::DefinitionInfo& info) {
    std::vector<std::int32_t> scanned;
    for (std::size_t a = 0; a < m.AnimSet.size(); ++a) {
        // The definition's showAxisGroup flag is passed as the listOn argument, so it decides
        // whether a missing scan number passes an animation over.
        const std::string why = PassedOver(m, static_cast<std::int32_t>(a), info.showAxisGroup);
        if (why.empty()) {
            scanned.push_back(static_cast<std::int32_t>(a));
        } else if (m.AnimSet[a].scanCount >= 1) {
            std::cout << "passed over: " << why << "\n";
        }
    }
    return scanned;
}

}  // namespace

// Built once on first call and shared by the usage text and the parser's option checks.
const ModeSyntax& CheckSyntax() {
    static const ModeSyntax syntax{"check", "NAME", kDescription,
                                   {kMugenOption,
                                    kNoMugenOption,
                                    {"--strict", "", "fail (status 1) also when there is any warning"}}};
    return syntax;
}

int RunCheck(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    std::string name;
    BuildFileChoice buildChoice;
    bool strict = false;
    // A returned status means --help was printed (0) or the arguments were wrong (2); nothing
    // means the check runs.
    if (auto status = ParseModeArguments(CheckSyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            buildChoice = TakeBuildFileChoice(line);
            strict = line.TakeFlag("--strict");
            name = line.TakeName();
        })) {
        return *status;
    }

    // SIGINT, SIGTERM and SIGHUP end the scan between two ticks (status 130, 143 or 129).
    const StopSignals stopSignals;
    engine::Engine engine(home);
    // Reports of the read (a wrong parent, a parent loop, a block left open) are printed and the
    // definition still counts as loaded; a report while playing fails the check as it fails an export.
    bool playing = false;
    bool failed = false;
    // Every report is printed, but `failed` turns true only once `playing` is set, so repairs made
    // during the read do not fail the check.
    engine.SetReportHandler([&playing, &failed](const model::ErrorReport& r) {
        std::cout << "report " << r.ErrNumber << ": " << r.ErrText[0] << " / " << r.ErrText[1] << "\n";
        failed = failed || playing;
    });
    try {
        engine.SetupPreview(engine::kPreviewWidth, engine::kPreviewHeight, engine::kPreviewBackground);
        model::DefinitionInfo info;
        // Warnings are printed even when the load throws, since they may explain the failure; the
        // rethrow reaches the outer catch and gives status 1.
        try {
            info = engine.Load(name);
        } catch (const Error&) {
            PrintCheckWarnings(engine.report());
            throw;
        }
        PrintModel(engine.model(), info);
        PrintCheckWarnings(engine.report());
        const auto& image = engine.pictures().partImage;
        std::cout << "part image: " << image.width << " x " << image.height << ", palette " << image.paletteLength
                  << "\n";

        const engine::CharacterBuild build = LoadChosenBuild(buildChoice, home, name, engine.model());
        if (build.FromFile()) std::cout << "build file: " << build.shown() << "\n";
        engine::ActionRecorder recorder(build);
        // Each frame the scan marks passes through the recorder, which builds the action list
        // checked for missing standard actions at the end.
        engine.onFrameOutput = [&](const render::FrameOutput& frame) { recorder.Record(engine, frame); };

        playing = true;
        // Frames are still composed and trimmed, so errors an export would meet show up, but no
        // file is written.
        engine.SetWriting(false);
        const std::vector<std::int32_t> scanned = ScannedAnimations(engine.model(), info);
        // Standard output is flushed first so that its lines come before the warnings sent to
        // standard error when both share one terminal.
        std::cout << std::flush;
        WarnOfLateScans(engine.model(), scanned, "tev check", std::cerr);
        ScanProgress progress("tev check", std::cerr, StandardErrorIsTerminal());
        // Called between ticks: advances the progress display, and asks the scan to stop once any
        // stop signal has been received.
        const auto stop = [&progress] {
            progress.Tick();
            return StopSignals::Received() != 0;
        };
        int played = 0;
        for (const std::int32_t a : scanned) {
            progress.Start(engine, a, static_cast<std::size_t>(played) + 1, scanned.size());
            // A false return means the scan was stopped, so `played` counts only animations that
            // finished.
            if (!engine.ScanAnimation(a, stop)) break;
            ++played;
        }
        progress.Clear();
        if (const int signal = StopSignals::Received(); signal != 0) {
            std::cerr << "tev check: stopped by " << StopSignals::Name(signal) << " after " << played << " of "
                      << scanned.size() << " animations with scan lines\n";
            // The status is the usual shell convention, for example SIGINT (2) gives 130.
            return 128 + signal;
        }
        std::cout << "played: " << played << (played == 1 ? " animation" : " animations") << " with scan lines, " << engine.FramesWritten()
                  << " frames composed and trimmed\n";
        std::set<std::int64_t> actions;
        // The set drops duplicate action numbers before they are compared with the standard ones.
        for (const formats::AirAction& action : recorder.Actions(engine.model())) actions.insert(action.number);
        if (const std::string missing = formats::MissingStandardActions(actions); !missing.empty()) {
            std::cout << "note: missing standard actions: " << missing << "\n";
        }
    } catch (const Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    // The conditional binds looser than ||, so this is (failed || strict with warnings) ? 1 : 0.
    return failed || (strict && !engine.report().warnings.empty()) ? 1 : 0;
}

}  // namespace tev::app
