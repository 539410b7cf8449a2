#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tev {

// Every error and report number of the program. The message box and the command-line modes show the
// number together with the description, so the numbers stay stable.
enum ErrorNumber : std::int32_t {
    // The window system cannot be started (no display, no window).
    kErrWindowSystem = 5,
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrIndexOutOfRange = 9,
    // A failure that is neither a tev::Error nor a lack of memory: a fault of the program itself.
    kErrInternal = 51,
    kErrBadFileName = 52,
    kErrFileNotFound = 53,
    kErrReadPastEnd = 62,
    // The pic folder cannot be locked for writing (made, opened or locked), so another writer could
    // not be kept out.
    kErrFolderLock = 70,
    kErrFileWrite = 75,
    kErrBadImage = 321,
    // A text file (a sprite list, a build file) whose content does not follow its format.
    kErrBadFileContent = 321,
    // A scale the windows cannot be drawn at (--scale, TEV_SCALE).
    kErrBadScale = 380,
    // Two items would take the same key (two animations the same action number).
    kErrDuplicateKey = 457,
};

// Numbers of the reports a definition can raise without ending its read: the character still loads.
enum ReportNumber : std::int32_t {
    // A part's chain of parents runs in a circle.
    kReportParentLoop = 1020,
    // A part names a parent that does not exist.
    kReportParentOutOfRange = 1030,
    // A part block or an animation block runs to the end of the file without its closing line.
    kReportBlockNotClosed = 1040,
};

// Numbers of the warnings a definition can give: what was read looks like a mistake, but the
// definition loads and plays exactly as it would without the warning.
enum WarningNumber : std::int32_t {
    // A name that should name a part names none: a parent, a key line's "(name)", an axis.
    kWarnUnknownPart = 2001,
    // Part lines or a part block for a part beyond the part count ("max").
    kWarnBeyondPartCount = 2002,
    // Two parts or two animations with the same name.
    kWarnSameName = 2003,
    // A part's or a key's rectangle reaches outside the part image.
    kWarnRectOutsideImage = 2004,
    // An animation's opening line inside an animation block that is still open.
    kWarnAnimInsideAnim = 2005,
    // Scan lines, but no group number for their frames.
    kWarnScanWithoutNumber = 2006,
    // A first line that looks like the block dialect's header but is not exactly it.
    kWarnDialectHeader = 2007,
    // The parts of an animation repeat after different numbers of ticks.
    kWarnCyclesDiffer = 2008,
    // A scan period that is not a multiple of the animation's cycle.
    kWarnScanPeriod = 2009,
    // A scan entry that can never fire.
    kWarnScanNeverFires = 2010,
};

// The one error type: a number and a plain-English description that names the file or line involved.
class Error : public std::runtime_error {
public:
    Error(std::int32_t number, const std::string& description)
        : std::runtime_error(description), number_(number) {}

    std::int32_t number() const { return number_; }
    std::string description() const { return what(); }

private:
    std::int32_t number_;
};

inline Error OverflowError(const std::string& where) {
    return Error(kErrOverflow, where.empty() ? "Overflow" : "Overflow: " + where);
}

inline Error IndexError(const std::string& where) {
    return Error(kErrIndexOutOfRange,
                 where.empty() ? "Index out of range" : "Index out of range: " + where);
}

}  // namespace tev
