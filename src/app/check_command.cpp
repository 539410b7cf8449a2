#include "app/commands.h"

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

constexpr const char* kUsage =
    "usage: tev check [--home DIR] NAME [--mugen FILE | --no-mugen]\n"
    "Reads the definition NAME from the chars folder as the load command does and prints what it\n"
    "holds: parts, animations, orders and every report. Then it plays every animation with scan\n"
    "lines as tev export does, composing and trimming each frame the scan marks without writing it,\n"
    "so that a definition check accepts also exports; ticks that mark no frame are only posed. It\n"
    "warns of scan lines that mark a frame beyond 10000 ticks (15 ms each) and, on a terminal, shows\n"
    "how far a scan longer than two seconds has got. It reads the character's build file (as tev air\n"
    "does) and notes the standard actions the character still lacks. Exit status 0 when it loaded and played\n"
    "without an error, 1 when an error ended the read or was reported while playing, 2 for wrong\n"
    "arguments; 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP stopped it.\n";

void PrintModel(const model::CharacterModel& m, const model::DefinitionInfo& info) {
    std::cout << "dialect: " << (info.dialect == model::Dialect::Block ? "block" : "older") << "\n";
    std::cout << "res: " << m.ResName << "\n";
    std::cout << "parts: " << int(m.PartCount) << "\n";
    std::cout << "axis: " << int(m.AxisPart) << (info.showAxisGroup ? " (MUGEN SFF group shown)" : "") << "\n";
    for (int i = 1; i <= m.PartCount; ++i) {
        const auto& p = m.Part[i];
        std::cout << "  part " << i << " \"" << p.name << "\" parent " << int(p.parent) << " layer "
                  << p.layerDef << " rect " << p.rectXDef << "," << p.rectYDef << "," << p.rectWDef << ","
                  << p.rectHDef << " pivot " << p.centerXDef << "," << p.centerYDef << " offset "
                  << info.definedOffset[i][0] << "," << info.definedOffset[i][1] << " placed " << p.posX << ","
                  << p.posY << " angle " << p.posA << " scale " << p.scaleXDef << ","
                  << p.scaleYDef << "\n";
    }
    std::cout << "animations: " << m.Anim.size() << "\n";
    for (std::size_t a = 0; a < m.Anim.size(); ++a) {
        const auto& anim = m.Anim[a];
        std::cout << "  anim " << a << " \"" << anim.name << "\" keys " << anim.keyLast + 1 << " scans "
                  << anim.scanCount << " scanNum " << anim.scanNum << " scanAxis " << int(anim.scanAxis) << "\n";
    }
    std::cout << "DrawOrder:";
    for (int r = 1; r <= m.PartCount; ++r) std::cout << " " << int(m.DrawOrder[r]);
    std::cout << "\nEvalOrder:";
    for (int r = 1; r <= m.PartCount; ++r) std::cout << " " << int(m.EvalOrder[r]);
    std::cout << "\n";
}

}  // namespace

const ModeSyntax& CheckSyntax() {
    static const ModeSyntax syntax{"check", kUsage, {"--mugen", "--no-mugen"}};
    return syntax;
}

int RunCheck(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    std::string name;
    BuildFileChoice buildChoice;
    if (auto status = ParseModeArguments(CheckSyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            buildChoice = TakeBuildFileChoice(line);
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
    engine.report.onShow = [&playing, &failed](const model::ErrorReport& r) {
        std::cout << "report " << r.ErrNumber << ": " << r.ErrText[0] << " / " << r.ErrText[1] << "\n";
        failed = failed || playing;
    };
    try {
        engine.SetupPreview(engine::kPreviewWidth, engine::kPreviewHeight, engine::kPreviewBackground);
        const auto info = engine.Load(name);
        PrintModel(engine.model, info);
        const auto& image = engine.render.partImage;
        std::cout << "part image: " << image.width << " x " << image.height << ", palette " << image.paletteLength
                  << "\n";

        const engine::CharacterBuild build = LoadChosenBuild(buildChoice, home, name, engine.model);
        if (build.FromFile()) std::cout << "build file: " << build.shown() << "\n";
        engine::ActionRecorder recorder(build);
        engine.onFrameOutput = [&](const render::FrameOutput& frame) { recorder.Record(engine, frame); };

        playing = true;
        engine.SetWriting(false);
        std::vector<std::int32_t> scanned;
        for (std::size_t a = 0; a < engine.model.AnimSet.size(); ++a) {
            if (engine.model.AnimSet[a].scanCount >= 1) scanned.push_back(static_cast<std::int32_t>(a));
        }
        std::cout << std::flush;
        WarnOfLateScans(engine.model, scanned, "tev check", std::cerr);
        ScanProgress progress("tev check", std::cerr, StandardErrorIsTerminal());
        const auto stop = [&progress] {
            progress.Tick();
            return StopSignals::Received() != 0;
        };
        int played = 0;
        for (const std::int32_t a : scanned) {
            progress.Start(engine, a, static_cast<std::size_t>(played) + 1, scanned.size());
            if (!engine.ScanAnimation(a, stop)) break;
            ++played;
        }
        progress.Clear();
        if (const int signal = StopSignals::Received(); signal != 0) {
            std::cerr << "tev check: stopped by " << StopSignals::Name(signal) << " after " << played << " of "
                      << scanned.size() << " animations with scan lines\n";
            return 128 + signal;
        }
        std::cout << "played: " << played << " animations with scan lines, " << engine.FramesWritten()
                  << " frames composed and trimmed\n";
        std::set<std::int64_t> actions;
        for (const formats::AirAction& action : recorder.Actions(engine.model)) actions.insert(action.number);
        if (const std::string missing = formats::MissingStandardActions(actions); !missing.empty()) {
            std::cout << "note: missing standard actions: " << missing << "\n";
        }
    } catch (const Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace tev::app
