/*
 * Implements two command-line modes. sff builds a sprite archive from a sprite list, and air
 * writes an animation file from a character's scanned actions. Each mode has a static syntax that
 * the shared argument parser reads. RunSff parses its arguments, checks them, builds the archive
 * and writes it atomically. RunAir leaves loading to RunOnCharacter and does its work in WriteAir.
 * In both modes a stop signal gives exit status 128 plus its number: sff sees it through the
 * builder's stop callback, air through the scan's per-tick callback.
 */
#include "app/command_line.h"
#include "app/commands.h"
#include "app/scan_progress.h"
#include "base/error.h"
#include "base/files.h"
#include "base/stop_signals.h"
#include "engine/air_actions.h"
#include "formats/sprite_archive.h"

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace tev::app {

namespace {

constexpr const char* kSffDescription =
    "Builds the sprite archive FILE from the sprite list LIST (the sffmaker list tev writes, or one\n"
    "written by hand in the same five-line format: frame file, group, image, axis x, axis y). Frame\n"
    "names are relative to the list's folder; a .pcx frame that is missing is taken from the .bmp, or\n"
    "else the .png, of the same name. Frames must have 256 colours. A frame equal to the one before it\n"
    "is linked to it.\n"
    "Exit status 0 when the archive was written, 1 on an error (nothing is written then, and\n"
    "an earlier FILE stays as it was), 2 for wrong arguments; 130, 143 or 129 when SIGINT, SIGTERM or\n"
    "SIGHUP stopped it (nothing is written then either). FILE may not be the list or one of its frames.\n";

constexpr const char* kAirDescription =
    "Writes the animation file FILE for the definition NAME: one looping action per animation with\n"
    "scan lines and a scan number, numbered by the scan number, with one element per frame the\n"
    "automatic scan writes (the group and image the sffmaker list gives it) shown as long as the\n"
    "preview shows it, and hurt boxes (Clsn2) around its parts. The character's build file\n"
    "(chars/NAME with .mugen in place of its extension, or the FILE --mugen names) renumbers actions,\n"
    "sets loops, held last elements, hurt and attack boxes. Exit status 0\n"
    "when the file was written, 1 on an error, 2 for wrong arguments; 130, 143 or 129 when SIGINT,\n"
    "SIGTERM or SIGHUP stopped it (nothing is written then).\n";

// Sprites that share a group and image number: readers find only one of them.
void WarnOfSharedNumbers(const std::vector<formats::SpriteListEntry>& entries, const std::string& listShown) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> firstLine;
    for (const auto& e : entries) {
        const auto [it, added] = firstLine.emplace(std::pair{e.group, e.image}, e.line);
        if (added) continue;
        std::cerr << "tev sff: warning: " << listShown << " lines " << it->second << " and " << e.line
                  << " both give sprite " << e.group << ", " << e.image << "\n";
    }
}

}  // namespace

const ModeSyntax& SffSyntax() {
    static const ModeSyntax syntax{"sff", "LIST -o FILE", kSffDescription,
                                   {{"-o", "FILE", "the archive to write"},
                                    {"--output", "FILE", "the same as -o FILE"},
                                    {"--sff-version", "1|2",
                                     "1 (the default) writes version 1 with PCX sprites, 2 writes version 2.00 with "
                                     "RLE8 sprites"}}};
    return syntax;
}

const ModeSyntax& AirSyntax() {
    static const ModeSyntax syntax{"air", "NAME -o FILE", kAirDescription,
                                   {{"-o", "FILE", "the animation file to write"},
                                    {"--output", "FILE", "the same as -o FILE"},
                                    kMugenOption,
                                    kNoMugenOption}};
    return syntax;
}

void SaySffStored(const formats::SffArchive& archive, const std::string& shown) {
    std::cout << shown << ": " << archive.stored << " sprites stored, " << archive.linked << " linked" << std::endl;
}

int RunSff(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    std::string list;
    std::string output;
    formats::SffVersion version = formats::SffVersion::V1;
    // A status back from the parser ends the run with that status. The lambda takes the options
    // before the name.
    if (auto status = ParseModeArguments(SffSyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            // Without --sff-version the archive is version 1.
            version = TakeSffVersion(line).value_or(formats::SffVersion::V1);
            output = TakeOutput(line);
            list = line.TakeName();
        })) {
        return *status;
    }
    // A stop signal ends the build between frames, or before the archive replaces an earlier one,
    // never leaving a temporary file; once the archive is in place the command has finished.
    const StopSignals stopSignals;
    try {
        // This runs before anything is read or written, so the list cannot be overwritten by its
        // own archive.
        if (formats::SameFile(output, list)) {
            throw Error(kErrBadFileName, "Bad file name: " + output + " is the list " + list +
                                             "; the archive would replace it");
        }
        const auto entries = formats::ReadSpriteListFile(list, list);
        WarnOfSharedNumbers(entries, list);
        const formats::SffArchive archive =
            formats::BuildSffFromList(entries, list, list, version, {output, output, &StopSignals::Received});
        WriteFileAtomically(output, archive.bytes, output, OnStop::Abandon);
        SaySffStored(archive, output);
    } catch (const Error& e) {
        std::cerr << "tev sff: error " << e.number() << ": " << e.description() << "\n";
        return 1;
    } catch (const StopRequested& stop) {
        std::cerr << "tev sff: stopped by " << StopSignals::Name(stop.signal()) << "; " << output
                  << " was not written\n";
        // SIGINT (2), SIGTERM (15) and SIGHUP (1) give 130, 143 and 129, as the description
        // promises.
        return 128 + stop.signal();
    }
    return 0;
}

namespace {

// The air mode's work on the loaded character: the scan of every animation that makes an action,
// then the file.
int WriteAir(engine::Engine& engine, const std::string& name, const std::string& output, const BuildFileChoice& choice,
             const bool& failed) {
    // The build file picked by --mugen or --no-mugen is loaded before the scan, which applies it
    // to the actions.
    const engine::CharacterBuild build = LoadChosenBuild(choice, engine.appFolder(), name, engine.model());
    // The scan plays the animations that make actions in order; a new current animation is the
    // next of them.
    std::size_t count = 0;
    // Only animations that make an action are counted, so "N of count" matches the order in which
    // the scan plays them.
    for (std::size_t a = 0; a < engine.model().AnimSet.size(); ++a) {
        count += engine::MakesAction(engine.model(), static_cast<std::int32_t>(a)) ? 1 : 0;
    }
    ScanProgress progress("tev air", std::cerr, StandardErrorIsTerminal());
    // Starting at -1 makes the first tick always start the progress line, whatever the current
    // animation is.
    std::int32_t scanning = -1;
    std::size_t index = 0;
    const auto actions = engine::ScanActions(
        engine,
        [&](std::int32_t a) {
            // The line is cleared first, so the note starts at the beginning of a line.
            progress.Clear();
            SayNoAction(engine.model(), a, "tev air");
        },
        [&] {
            // A change of the current animation marks the next animation of the scan; index runs
            // from 1.
            if (engine.model().CurrentAnim != scanning) {
                scanning = engine.model().CurrentAnim;
                progress.Start(engine, scanning, ++index, count);
            }
            progress.Tick();
            // Returning true asks the scan to stop between two ticks.
            return StopSignals::Received() != 0;
        },
        build);
    // Cleared before any further message, so that message starts on a clean line.
    progress.Clear();
    if (const int signal = StopSignals::Received(); signal != 0) {
        std::cerr << "tev air: stopped by " << StopSignals::Name(signal) << "; " << output << " is not written\n";
        return 128 + signal;
    }
    // When `failed` is set the mode exits with 1 and writes no file.
    if (failed) return 1;
    if (actions.empty()) throw Error(kErrBadImage, name + " has no animation that writes frames with a scan number");
    WarnOfLongLoops(actions, engine.model(), "tev air");
    WriteFileAtomically(output, formats::EncodeAir(actions, name), output);
    std::cout << output << ": " << actions.size() << " actions" << std::endl;
    return 0;
}

}  // namespace

// RunOnCharacter gets two callbacks: one takes the options and returns the character name, the
// other does the work on the loaded engine.
int RunAir(std::vector<std::string> args, const char* argv0) {
    std::string name;
    std::string output;
    BuildFileChoice buildChoice;
    // SIGINT, SIGTERM and SIGHUP end the scan between two ticks, before anything is written.
    return RunOnCharacter(
        AirSyntax(), std::move(args), argv0,
        [&](CommandLine& line) {
            output = TakeOutput(line);
            buildChoice = TakeBuildFileChoice(line);
            name = line.TakeName();
            return name;
        },
        [&](engine::Engine& engine, const bool& failed) { return WriteAir(engine, name, output, buildChoice, failed); });
}

void WarnOfLongLoops(const std::vector<formats::AirAction>& actions, const model::CharacterModel& model,
                     const std::string& who, std::ostream& out) {
    for (const formats::AirAction& action : actions) {
        for (std::size_t a = 0; a < model.Anim.size(); ++a) {
            // An action matches an animation by name, and only animations that make an action
            // count.
            if (model.Anim[a].name != action.name || !engine::MakesAction(model, static_cast<std::int32_t>(a))) continue;
            bool capped = false;
            // `capped` reports that the entries' common period exceeds kLongestLoop; the message
            // then gives `loop` as the longest entry's period.
            const std::int64_t loop = engine::ScanLoop(model.AnimSet[a], engine::ActionRecorder::kLongestLoop, &capped);
            if (!capped) continue;
            out << who << ": warning: the scan entries of animation " << a << " \"" << action.name
                      << "\" come round together only after more than " << engine::ActionRecorder::kLongestLoop
                      << " ticks; action " << action.number << " loops every " << loop
                      << " ticks, its longest entry's period\n";
            // Each action is warned of at most once, for the first animation that matches it.
            break;
        }
    }
}

void SayNoAction(const model::CharacterModel& model, std::int32_t anim, const std::string& who, std::ostream& out) {
    out << who << ": note: animation " << anim << " \"" << model.Anim[static_cast<std::size_t>(anim)].name
              << "\" writes no frame, so it makes no action\n";
}

}  // namespace tev::app
