#pragma once

#include "engine/engine.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tev::app {

// The ticks a scan position may lie beyond before the modes that scan warn of the wait: at 15 ms a
// tick, 10,000 ticks are two and a half minutes of play.
inline constexpr std::int64_t kLateScanTicks = 10000;

// Warns on `out`, as "<who>: warning: ...", of each of `anims` whose scan entries mark a frame more
// than kLateScanTicks into the animation: the latest such entry, its tick and the play time it means
// (15 ms a tick), and how many more lie that far; past the twentieth such animation only a count.
// Such a scan plays every tick up to there.
void WarnOfLateScans(const model::CharacterModel& model, const std::vector<std::int32_t>& anims,
                     const std::string& who, std::ostream& out);

// "2 min 30 s": the play time of `ticks` preview ticks of 15 ms, to the second.
std::string PlayTime(std::int64_t ticks);

// Says on a terminal how far a scan that runs longer than two seconds has got: one line, rewritten
// in place a few times a second and cleared when the scan ends or something else is printed. Nothing
// is shown when `out` is not a terminal. Tick() is called before every tick of the scan.
class ScanProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kQuietFor{2000};
    static constexpr std::chrono::milliseconds kEvery{250};

    ScanProgress(std::string who, std::ostream& out, bool terminal, Clock clock = std::chrono::steady_clock::now);
    ~ScanProgress() { Clear(); }
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

    // The animation about to be scanned in `engine`, the `index`th (from 1) of `count`; `what` says
    // what the scan is for ("" for none).
    void Start(const engine::Engine& engine, std::int32_t anim, std::size_t index, std::size_t count,
               const std::string& what = "");
    void Tick();
    // Takes the line away, so that other output starts at the beginning of a line.
    void Clear();

private:
    void Show();

    std::string who_;
    std::ostream& out_;
    bool terminal_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextShow_;
    std::string label_;
    std::int64_t bound_ = 0;
    std::int64_t ticks_ = 0;
    bool shown_ = false;
};

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace tev::app
