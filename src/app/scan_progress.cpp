/*
 * Tells the user about long animation scans. WarnOfLateScans lists the animations whose scan
 * entries first match far into play, and PlayTime turns ticks into wall time at 15 ms a tick.
 * ScanProgress keeps one status line on a terminal. Start sets the label and the tick bound for
 * each animation, and Tick counts ticks and, after the quiet period, rewrites the line at most
 * every kEvery. Clear erases the line only if it was shown. The clock is passed in, so time can be
 * driven from outside.
 */
#include "app/scan_progress.h"

#include "anim/auto_scan.h"

#include <unistd.h>

namespace tev::app {

void WarnOfLateScans(const model::CharacterModel& model, const std::vector<std::int32_t>& anims,
                     const std::string& who, std::ostream& out) {
    // The first few animations are named; a definition with thousands of them gets a count of the rest.
    constexpr std::size_t kAnimationsNamed = 20;
    std::size_t warned = 0;
    for (const std::int32_t a : anims) {
        const auto& set = model.AnimSet[static_cast<std::size_t>(a)];
        std::size_t latest = 0;
        std::int64_t latestTick = -1;
        std::size_t late = 0;
        // Entries at or before kLateScanTicks are skipped. Among the late ones only a strictly
        // later tick replaces the latest, so on a tie the earlier entry is the one named.
        for (std::size_t i = 0; i < model::ScanEntryCount(set); ++i) {
            const std::int64_t tick = anim::ScanEntryFirstMatch(set.scan[i]);
            if (tick <= kLateScanTicks) continue;
            ++late;
            if (tick > latestTick) {
                latestTick = tick;
                latest = i;
            }
        }
        // The count goes on past the limit, so that it can be reported at the end: with 23 late
        // animations, 20 are named and the summary says "3 more".
        if (late == 0 || ++warned > kAnimationsNamed) continue;
        const auto& e = set.scan[latest];
        out << who << ": warning: animation " << a << " \"" << model.Anim[static_cast<std::size_t>(a)].name
            << "\": scan entry " << latest + 1 << " (scan = " << e.from << ", " << e.to << ", " << e.at
            << ") marks tick " << latestTick << ", " << PlayTime(latestTick) << " of play at 15 ms a tick";
        if (late > 1) {
            out << " (and " << late - 1 << (late == 2 ? " more entry" : " more entries") << " beyond " << kLateScanTicks
                << " ticks)";
        }
        out << "; every tick up to there is played\n";
    }
    if (warned > kAnimationsNamed) {
        out << who << ": warning: and " << warned - kAnimationsNamed << " more animations mark frames beyond "
            << kLateScanTicks << " ticks\n";
    }
}

std::string PlayTime(std::int64_t ticks) {
    // The time is rounded to the nearest second: 10000 ticks are 150000 ms, and (150000 + 500) /
    // 1000 gives 150 s, shown as "2 min 30 s".
    const std::int64_t seconds = (ticks * 15 + 500) / 1000;
    std::string text;
    if (seconds >= 3600) text += std::to_string(seconds / 3600) + " h ";
    // Minutes are taken modulo 60 once hours are shown, so 3725 s reads "1 h 2 min 5 s".
    if (seconds >= 60) text += std::to_string(seconds / 60 % 60) + " min ";
    return text + std::to_string(seconds % 60) + " s";
}

ScanProgress::ScanProgress(std::string who, std::ostream& out, bool terminal, Clock clock)
    : who_(std::move(who)), out_(out), terminal_(terminal), clock_(std::move(clock)) {
    start_ = clock_();
    // Nothing is shown until two seconds have passed since construction, so short scans print
    // nothing.
    nextShow_ = start_ + kQuietFor;
}

void ScanProgress::Start(const engine::Engine& engine, std::int32_t anim, std::size_t index, std::size_t count,
                         const std::string& what) {
    label_ = (what.empty() ? "" : what + ": ") + "animation " + std::to_string(index) + " of " +
             std::to_string(count) + " \"" + engine.model().Anim[static_cast<std::size_t>(anim)].name + "\"";
    bound_ = engine.ScanTickBound(anim);
    // Only the tick count resets for each animation; nextShow_ carries over, so a line already
    // shown keeps its pace.
    ticks_ = 0;
}

void ScanProgress::Tick() {
    ++ticks_;
    // Ticks are counted even when nothing is shown.
    if (!terminal_) return;
    const auto now = clock_();
    if (now < nextShow_) return;
    // The next rewrite is due 250 ms later, so the line changes at most four times a second.
    nextShow_ = now + kEvery;
    Show();
}

void ScanProgress::Show() {
    // The carriage return goes back to the start of the line, and the ANSI erase-to-end sequence
    // removes what is left of a longer earlier text.
    out_ << "\r" << who_ << ": " << label_ << ", tick " << ticks_ << " of at most " << bound_ << "\x1b[K"
         << std::flush;
    shown_ = true;
}

void ScanProgress::Clear() {
    // Output that never showed the line is left untouched.
    if (!shown_) return;
    out_ << "\r\x1b[K" << std::flush;
    shown_ = false;
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace tev::app
