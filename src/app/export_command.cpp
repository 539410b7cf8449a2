#include "app/command_line.h"
#include "app/commands.h"
#include "anim/auto_scan.h"
#include "base/error.h"
#include "base/stop_signals.h"
#include "engine/engine.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace tev::app {

namespace {

constexpr const char* kUsage =
    "usage: tev export [--home DIR] NAME [--anim N]... [--colors 256|system|24] [--no-list] [--size WxH]\n"
    "Loads the definition NAME from the chars folder as the load command does and writes, without a\n"
    "window, every frame the automatic scan marks, into the pic folder, with the sffmaker list when the\n"
    "definition names an axis part. --anim N exports only animation N (0 is the first; repeat it for\n"
    "more); --colors chooses 256 colours with the character's palette (the default), 256 with the\n"
    "system palette or 24-bit true colour; --no-list leaves the list off; --size sets the preview size\n"
    "(default 224x170). Exit status 0 when every frame was written, 1 when an error was reported or\n"
    "another copy of tev (the window or an export) writes into the same application folder, 2 for\n"
    "wrong arguments; 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP stopped it after a whole frame.\n";

// The preview of the main window.
constexpr std::int32_t kDefaultWidth = 224;
constexpr std::int32_t kDefaultHeight = 170;
// The window's background sliders start at 180 each.
constexpr std::int32_t kDefaultBackground = 0xB4B4B4;
// No animation is run longer than this many ticks, whatever its scan entries say.
constexpr std::int64_t kMaxTicksPerAnimation = 100000;

struct ExportOptions {
    std::filesystem::path home;
    std::string name;
    std::vector<std::int32_t> anims;
    bool use256 = true;
    bool systemPalette = false;
    bool list = true;
    std::int32_t width = kDefaultWidth;
    std::int32_t height = kDefaultHeight;
};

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
    o.list = !line.TakeFlag("--no-list");
    if (auto size = line.TakeOption("--size")) {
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

// How many ticks an animation may need until each of its entries that can fire has fired: entries
// fire on frames 0, 1, 2... at the latest one period after the frame they start from, and at most
// one entry fires per frame, so colliding entries may wait one period each.
std::int64_t TickBound(const model::AnimSetType& set) {
    std::int64_t latestStart = 0;
    std::int64_t longestPeriod = 0;
    const std::size_t count = model::ScanEntryCount(set);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& e = set.scan[i];
        if (e.to <= 0) continue;
        const std::int64_t period = std::int64_t{e.to} - e.from;
        latestStart = std::max<std::int64_t>(latestStart, e.from);
        longestPeriod = std::max<std::int64_t>(longestPeriod, period < 0 ? -period : period);
    }
    const std::int64_t bound = latestStart + (static_cast<std::int64_t>(count) + 1) * longestPeriod + 2;
    return std::min(bound, kMaxTicksPerAnimation);
}

bool AllFired(const model::AnimSetType& set) {
    for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
        if (!set.scan[i].done) return false;
    }
    return true;
}

// Plays animation `a` with Auto Scan on until each of its scan entries that can fire has fired, and
// says how many frames were written and which entries never fired. An animation without scan
// entries, or without a group while the list is written, is passed over as the window passes it.
// A stop signal ends it before the next tick, so no frame or list entry is cut; false then.
bool ExportAnimation(engine::Engine& engine, std::int32_t a) {
    const auto& set = engine.model.AnimSet[static_cast<std::size_t>(a)];
    if (set.scanCount < 1) return true;
    if (engine.ListOn() && set.scanNum < 1) return true;
    const std::string& name = engine.model.Anim[static_cast<std::size_t>(a)].name;

    engine.SelectAnim(a);
    const std::int32_t before = engine.FramesWritten();
    const std::int64_t bound = TickBound(set);
    bool wrote = false;
    for (std::int64_t tick = 0; tick < bound; ++tick) {
        if (StopSignals::Received() != 0) return false;
        wrote = engine.Tick().has_value();
        // The scan step takes up the animation's entries on its first tick, so a check before it
        // would see the previous animation's.
        if (anim::ScanEntriesLeft(engine.anim.scanState) == 0) break;
    }
    // In the window at least one more tick passes after the last frame is written before a user can
    // select the next animation. Without it the scan step's mark "an entry fired on this frame" would
    // still stand and hold back an entry at frame 0 of the next animation by a whole period.
    for (std::size_t extra = 0; wrote && extra <= model::ScanEntryCount(set); ++extra) {
        if (StopSignals::Received() != 0) return false;
        wrote = engine.Tick().has_value();
    }
    std::cout << name << ": " << (engine.FramesWritten() - before) << " of " << set.scanCount << " frames written"
              << std::endl;
    if (AllFired(set)) return true;
    // The first few entries are named; a definition with thousands of them gets a count of the rest.
    constexpr std::size_t kEntriesNamed = 20;
    std::size_t unfired = 0;
    std::cerr << "tev export: warning: in animation \"" << name << "\" these scan entries never fired:";
    for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
        const auto& e = set.scan[i];
        if (e.done || ++unfired > kEntriesNamed) continue;
        std::cerr << " " << i + 1 << " (scan = " << e.from << ", " << e.to << ", " << e.at << ")";
    }
    if (unfired > kEntriesNamed) std::cerr << " and " << unfired - kEntriesNamed << " more";
    std::cerr << "\n";
    return true;
}

}  // namespace

int RunExport(std::vector<std::string> args, const char* argv0) {
    ExportOptions options;
    if (auto status = ParseModeArguments("export", kUsage, std::move(args), argv0, options.home,
                                         [&](CommandLine& line) { ParseOptions(line, options); })) {
        return *status;
    }

    // One writer per application folder: the frames and the lists of two writers would mix.
    const FolderLock lock(options.home);
    if (!HoldsFolderLock(lock, options.home, "tev export")) return 1;

    const StopSignals stopSignals;
    engine::Engine engine(options.home);
    auto& model = engine.model;
    auto& view = engine.view;
    // What the definition reader repairs (a wrong parent, a parent loop) is reported as in the window
    // but does not fail the export; anything reported once the character is loaded does.
    bool loaded = false;
    bool failed = false;
    engine.report.onShow = [&loaded, &failed](const model::ErrorReport& r) {
        std::cerr << (loaded ? "error " : "report ") << r.ErrNumber << ": " << r.ErrText[0];
        if (!r.ErrText[1].empty()) std::cerr << " / " << r.ErrText[1];
        std::cerr << "\n";
        failed = failed || loaded;
    };

    try {
        // The main window's start: the preview size, its background and the output switches.
        engine.SetupPreview(options.width, options.height, kDefaultBackground);
        view.Use256Colors = options.use256;
        view.UseSystemPalette = options.systemPalette;

        const auto info = engine.Load(options.name);
        view.Paused = false;
        loaded = true;

        for (const std::int32_t a : options.anims) {
            if (static_cast<std::size_t>(a) >= model.AnimSet.size()) {
                throw IndexError("animation " + std::to_string(a) + " of " + options.name + " (it has " +
                                 std::to_string(model.AnimSet.size()) + ")");
            }
        }
        if (options.list && info.showAxisGroup) engine.SwitchListOn();
        view.AutoScan = true;

        std::vector<std::int32_t> order = options.anims;
        if (order.empty()) {
            for (std::size_t a = 0; a < model.AnimSet.size(); ++a) order.push_back(static_cast<std::int32_t>(a));
        }
        for (const std::int32_t a : order) {
            if (!ExportAnimation(engine, a)) break;
        }
    } catch (const Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }

    if (const int signal = StopSignals::Received(); signal != 0) {
        engine.SwitchListOff();
        std::cerr << "tev export: stopped by " << StopSignals::Name(signal) << ", frames written: "
                  << engine.FramesWritten() << " (into " << (options.home / "pic").string() << ")\n";
        return 128 + signal;
    }
    std::cout << engine.FramesWritten() << " files written to " << (options.home / "pic").string() << "\n";
    if (engine.ListOn()) {
        std::cout << "list: " << engine.ListPath().string() << "\n";
        engine.SwitchListOff();
    } else {
        std::cout << "list: none\n";
    }
    return failed ? 1 : 0;
}

}  // namespace tev::app
