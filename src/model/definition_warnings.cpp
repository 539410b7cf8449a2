/*
 * Builds the warnings about a read definition and appends them to `report.warnings`; nothing in
 * the model is changed. Every text starts with WarningPlace, so each one names the file and, when
 * the line is above 0, the line. WarnOfReadDefinition runs on the lines as read.
 * WarnOfPreparedAnimations needs the AnimSet that preparation builds, since it pairs each AnimSet
 * entry with the Anim of the same index. WarnOfRectangles also needs the pixel size of the part
 * image.
 */
#include "model/definition_warnings.h"

#include "base/error.h"
#include "base/text_encoding.h"
#include "model/animation_cycle.h"
#include "model/definition_reader.h"
#include "model/text_utilities.h"

#include <cstdlib>
#include <map>

namespace tev::model {

namespace {

// Picks the singular only for exactly 1: Ticks(1) gives "1 tick", Ticks(0) gives "0 ticks" and
// Ticks(12) gives "12 ticks".
std::string Ticks(std::int64_t n) { return std::to_string(n) + (n == 1 ? " tick" : " ticks"); }

// The line that opened animation `a` (its key 0 is the opening line).
std::int32_t OpeningLine(const AnimType& anim) { return anim.key.empty() ? 0 : anim.key.front().line; }

std::string AnimLabel(const AnimType& anim) { return "animation " + Quoted(anim.name); }

std::string ScanText(const ScanType& e) {
    return "scan = " + std::to_string(e.from) + ", " + std::to_string(e.to) + ", " + std::to_string(e.at);
}

// Names are trimmed and lower-cased before they are compared, so "Head " and "head" clash. The map
// keeps the first holder of each name, and every later holder is warned with a pointer back to it.
// Part names that are empty or "0" are skipped, but animation names have no such exception.
void WarnOfSameNames(const CharacterModel& model, const PartLines& partLines, ErrorReport& report) {
    std::map<std::string, int> parts;
    for (int i = 1; i <= model.PartCount; ++i) {
        const std::string key = LowerCase(Trim(model.Part[i].name));
        if (key.empty() || key == "0") continue;
        const auto [first, added] = parts.emplace(key, i);
        if (added) continue;
        report.Warn(kWarnSameName, partLines.name[i],
                    WarningPlace(model.source, partLines.name[i]) + "part " + std::to_string(i) + " is named " +
                        Quoted(model.Part[i].name) + ", as part " + std::to_string(first->second) + " is (line " +
                        std::to_string(partLines.name[first->second]) + "); the name means part " +
                        std::to_string(first->second) + " wherever it is used. Give each part a name of its own.");
    }
    std::map<std::string, std::size_t> anims;
    for (std::size_t a = 0; a < model.Anim.size(); ++a) {
        const AnimType& anim = model.Anim[a];
        const auto [first, added] = anims.emplace(LowerCase(Trim(anim.name)), a);
        if (added) continue;
        const std::int32_t line = OpeningLine(anim);
        report.Warn(kWarnSameName, line,
                    WarningPlace(model.source, line) + AnimLabel(anim) + " has the name of the animation on line " +
                        std::to_string(OpeningLine(model.Anim[first->second])) +
                        "; both are played, but a build file section of that name means the first. "
                        "Give each animation a name of its own.");
    }
}

void WarnOfScans(const CharacterModel& model, ErrorReport& report) {
    for (const AnimType& anim : model.Anim) {
        // Clamps the declared scan count to between 0 and the number of stored scan lines. For
        // example, scanCount 5 with 3 stored lines checks 3, and a negative count checks none.
        const std::size_t count = std::min(static_cast<std::size_t>(std::max(anim.scanCount, 0)), anim.scan.size());
        if (count == 0) continue;
        // Gives one warning per animation at its first scan line. The text tells a missing scannum
        // line (scanNumLine 0) apart from a given number below 1.
        if (anim.scanNum < 1) {
            const bool none = anim.scanNumLine == 0;
            const std::int32_t line = anim.scan.front().line;
            report.Warn(kWarnScanWithoutNumber, line,
                        WarningPlace(model.source, line) + AnimLabel(anim) + " has scan lines but " +
                            (none ? std::string("no scannum line") : "scannum " + std::to_string(anim.scanNum)) +
                            ": its frames have no sprite group, so while the sprite list is written (tev export's "
                            "default for a character with an axis part) none of them is written. Add "
                            "\"scannum = N\" with a group number of 1 or more.");
        }
        for (std::size_t i = 0; i < count; ++i) {
            const ScanType& e = anim.scan[i];
            const std::int32_t line = e.line;
            // Widens to 64 bits before subtracting, so `to - from` cannot overflow. The sign of
            // the period is ignored below through llabs.
            const std::int64_t period = std::int64_t{e.to} - e.from;
            std::string why;
            // The first reason that holds is the one reported. For example, "scan = 0, 8, 8"
            // passes the end and period tests, but 8 >= 8, so it reports position 8 beyond a
            // period of 8 ticks, with positions 0 to 7.
            if (e.to <= 0) {
                why = "its end " + std::to_string(e.to) + " is not above 0";
            } else if (period == 0) {
                why = "its period (to - from) is 0";
            } else if (std::llabs(e.at) >= std::llabs(period)) {
                why = "its position " + std::to_string(e.at) + " is at or beyond its period of " +
                      Ticks(std::llabs(period)) + " (positions run from 0 to " + std::to_string(std::llabs(period) - 1) +
                      ")";
            }
            if (why.empty()) continue;
            report.Warn(kWarnScanNeverFires, line,
                        WarningPlace(model.source, line) + ScanText(e) + " in " + AnimLabel(anim) + ": " + why +
                            ", so the entry never fires and marks no frame.");
        }
    }
}

}  // namespace

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string WarningPlace(const std::string& source, std::int32_t line) {
    return line > 0 ? source + ", line " + std::to_string(line) + ": " : source + ": ";
}

// Returns the empty string when NearestName finds nothing, so callers can append the result
// without a test.
std::string DidYouMean(std::string_view word, const CharacterModel& model) {
    const std::string nearest = NearestName(word, PartNames(model));
    return nearest.empty() ? std::string() : " Did you mean " + Quoted(nearest) + "?";
}

// Warns only for a near-miss of the header. Tabs are turned into blanks, the line is trimmed and
// the case is ignored, and the result must then equal the title. An exact match and an unrelated
// first line both return without a warning.
void WarnOfDialectHeader(const std::string& firstLine, const std::string& source, ErrorReport& report) {
    const std::string title = kBlockDialectTitle;
    if (firstLine == title) return;
    std::string blanks = firstLine;
    for (char& c : blanks) {
        if (c == '\t') c = ' ';
    }
    const std::string trimmed = Trim(blanks);
    if (LowerCase(trimmed) != LowerCase(title)) return;
    std::vector<std::string> differences;
    // At least one non-blank character is present, because the trimmed text matched the title. So
    // neither find call returns npos, and `lead` and `tail` count the blanks before and after the
    // title.
    const std::size_t lead = blanks.find_first_not_of(' ');
    const std::size_t tail = blanks.size() - 1 - blanks.find_last_not_of(' ');
    // Looks at the unchanged `firstLine`, not `blanks`, so it can tell tabs from blanks over the
    // same stretch.
    const auto blanksText = [&firstLine](std::size_t from, std::size_t n) {
        const bool tabs = firstLine.substr(from, n).find('\t') != std::string::npos;
        return std::string(n == 1 ? (tabs ? "a tab" : "a blank") : (tabs ? "blanks or tabs" : "blanks"));
    };
    if (lead > 0) differences.push_back(blanksText(0, lead) + " before it");
    if (tail > 0) differences.push_back(blanksText(blanks.size() - tail, tail) + " after it");
    if (trimmed != title) differences.push_back("letters in another case");
    std::string what;
    // Joins one item as "a", two as "a and b", and three as "a, b and c". For example, "\tTEV
    // v1.00" gives "a tab before it and letters in another case".
    for (std::size_t i = 0; i < differences.size(); ++i) {
        what += (i == 0 ? "" : i + 1 == differences.size() ? " and " : ", ") + differences[i];
    }
    report.Warn(kWarnDialectHeader, 1,
                WarningPlace(source, 1) + Quoted(firstLine) + " is the block dialect's first line " + Quoted(title) +
                    " but for " + what + ", so the file is read in the older dialect (part.res[0] = ...) and its "
                    "block lines are ignored. Make line 1 exactly " + Quoted(title) + ".");
}

// Runs after every line is read and before preparation, so the names and scan entries are checked
// as written.
void WarnOfReadDefinition(const CharacterModel& model, const PartLines& partLines, ErrorReport& report) {
    WarnOfSameNames(model, partLines, report);
    WarnOfScans(model, report);
}

// Pairs AnimSet and Anim by index and stops at the shorter of the two. The keys' lines and the
// scan lines come from Anim.
void WarnOfPreparedAnimations(const CharacterModel& model, ErrorReport& report) {
    for (std::size_t a = 0; a < model.AnimSet.size() && a < model.Anim.size(); ++a) {
        const AnimType& anim = model.Anim[a];
        const AnimSetType& set = model.AnimSet[a];
        const AnimationCycle cycle = CycleOf(set);
        const std::int32_t opening = OpeningLine(anim);
        // Groups the parts by their period and leaves out parts with period 0. The std::map orders
        // the groups by ascending period, and a part with no name is shown by its number. An
        // example text is "\"arm\", \"leg\" every 8 ticks; \"head\" every 12 ticks".
        if (cycle.PartsDisagree()) {
            std::map<std::int64_t, std::string> byPeriod;
            for (std::size_t p = 1; p < cycle.parts.size(); ++p) {
                if (cycle.parts[p].period == 0) continue;
                std::string& names = byPeriod[cycle.parts[p].period];
                names += (names.empty() ? "" : ", ") + Quoted(model.Part[p].name.empty() ? std::to_string(p)
                                                                                          : model.Part[p].name);
            }
            std::string groups;
            for (const auto& [period, names] : byPeriod) {
                groups += (groups.empty() ? "" : "; ") + names + " every " + Ticks(period);
            }
            report.Warn(kWarnCyclesDiffer, opening,
                        WarningPlace(model.source, opening) + AnimLabel(anim) +
                            ": the keys of its parts repeat after different numbers of ticks (" + groups +
                            "), so the parts drift apart and the whole repeats only every " +
                            (cycle.capped ? "more than " + Ticks(kLongestCycle) : Ticks(cycle.ticks)) +
                            ". Make each part's ticks add up to the same cycle.");
        }
        // Checking the scan periods needs a whole cycle that is positive and not capped, so other
        // cycles skip that check.
        if (cycle.ticks <= 0 || cycle.capped) continue;
        for (std::size_t i = 0; i < ScanEntryCount(set); ++i) {
            const ScanType& e = anim.scan[i];
            const std::int64_t period = std::llabs(std::int64_t{e.to} - e.from);
            // Skips entries that WarnOfScans already reports as never firing, using the same three
            // tests. A period that is a multiple of the cycle passes: with a 12-tick cycle, 24
            // passes and 18 is warned.
            if (e.to <= 0 || period == 0 || std::llabs(e.at) >= period || period % cycle.ticks == 0) continue;
            const std::int32_t line = e.line;
            report.Warn(kWarnScanPeriod, line,
                        WarningPlace(model.source, line) + ScanText(e) + " in " + AnimLabel(anim) +
                            ": its period of " + Ticks(period) + " is not a multiple of the animation's " +
                            std::to_string(cycle.ticks) + "-tick cycle, so the frames it marks drift against "
                            "the motion. Make the period " + Ticks(cycle.ticks) + " (or a multiple of it).");
        }
    }
}

void WarnOfRectangles(const CharacterModel& model, const PartLines& partLines, std::int32_t width,
                      std::int32_t height, ErrorReport& report) {
    // A zero width or height counts as empty, so it is never outside. A negative size is flipped
    // through min and max, so x 10 with w -20 spans -10 to 10 and is outside. The sums are done in
    // 64 bits.
    const auto outside = [width, height](std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
        if (w == 0 || h == 0) return false;
        const std::int64_t left = std::min(x, x + w), right = std::max(x, x + w);
        const std::int64_t top = std::min(y, y + h), bottom = std::max(y, y + h);
        return left < 0 || top < 0 || right > width || bottom > height;
    };
    const std::string image = std::to_string(width) + " x " + std::to_string(height) + " part image " +
                              Quoted(model.ResName);
    for (int i = 1; i <= model.PartCount; ++i) {
        const PartType& part = model.Part[i];
        if (!outside(part.rectXDef, part.rectYDef, part.rectWDef, part.rectHDef)) continue;
        const std::int32_t line = partLines.rect[i];
        report.Warn(kWarnRectOutsideImage, line,
                    WarningPlace(model.source, line) + "the rectangle " + std::to_string(part.rectXDef) + ", " +
                        std::to_string(part.rectYDef) + ", " + std::to_string(part.rectWDef) + ", " +
                        std::to_string(part.rectHDef) + " of part " + std::to_string(i) + " " + Quoted(part.name) +
                        " reaches outside the " + image + "; what lies outside is drawn empty.");
    }
    for (const AnimType& anim : model.Anim) {
        for (const KeyType& key : anim.key) {
            // Skips keys for part 0 and for part numbers beyond PartCount. PrepareModel raises an
            // error for the latter.
            if (key.part == 0 || key.part > model.PartCount) continue;
            // A key changes the rectangle only in the coordinates it gives (see the key application).
            const PartType& part = model.Part[key.part];
            // A coordinate of 0 in the key keeps the part's defined value.
            const std::int32_t x = key.rectX != 0 ? key.rectX : part.rectXDef;
            const std::int32_t y = key.rectY != 0 ? key.rectY : part.rectYDef;
            const std::int32_t w = key.rectH != 0 ? key.rectW : part.rectWDef;
            const std::int32_t h = key.rectW != 0 ? key.rectH : part.rectHDef;
            // A key that gives none of the four values leaves the rectangle as it is defined, and
            // the part loop above has already judged that rectangle.
            if ((key.rectX == 0 && key.rectY == 0 && key.rectW == 0 && key.rectH == 0) || !outside(x, y, w, h)) {
                continue;
            }
            report.Warn(kWarnRectOutsideImage, key.line,
                        WarningPlace(model.source, key.line) + "the key of " + AnimLabel(anim) + " for part " +
                            Quoted(part.name) + " cuts the rectangle " + std::to_string(x) + ", " + std::to_string(y) +
                            ", " + std::to_string(w) + ", " + std::to_string(h) + ", which reaches outside the " +
                            image + "; what lies outside is drawn empty.");
        }
    }
}

}  // namespace tev::model
