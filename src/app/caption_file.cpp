/*
 * Turns the lines of the caption file into a CaptionTable. ReadCaptionFile resolves and reads the
 * file, then ReadCaptionLines keeps the chr[n] entries and takes the interface font and charset
 * from entries 0 and 1.
 */
#include "app/caption_file.h"

#include "base/files.h"
#include "base/numeric.h"
#include "model/text_utilities.h"

#include <cmath>

namespace tev::app {

using model::KeyBefore;
using model::ReplaceAll;
using model::Trim;
using model::ValueAfter;
using model::ValueKind;

CaptionTable ReadCaptionLines(const std::vector<std::string>& lines, const std::string& windowFont) {
    CaptionTable table;
    for (const std::string& line : lines) {
        const std::string t = ReplaceAll(line, "\t", " ");
        if (KeyBefore(t, "[") != "chr") continue;
        // The index is rounded like any integer field; one outside the table is ignored rather
        // than raising an overflow for a caption nobody uses.
        const double index = std::nearbyint(ValueAfter(line, "[", "]", ValueKind::Number, 1).number);
        // The negated test also drops a NaN index, so a chr line whose brackets hold no number
        // changes nothing. For example, chr[30.6] rounds to 31 and is skipped.
        if (!(index >= 0.0 && index < kCaptionCount)) continue;
        table.UiText[static_cast<std::size_t>(index)] = Trim(ValueAfter(line, "=", ";", ValueKind::Text, 1).AsText());
    }
    table.UiFontName = table.UiText[0].empty() ? windowFont : table.UiText[0];
    const double charset = ReadNumber(table.UiText[1]);
    // Entry 1 becomes the charset only when it reads as a number from 1 to 2147483647, so ToInt32
    // cannot overflow; any other value leaves the charset at 0.
    if (charset > 0.0 && charset <= 2147483647.0) table.UiCharset = ToInt32(charset);
    return table;
}

CaptionTable ReadCaptionFile(const std::filesystem::path& appFolder, const std::string& windowFont) {
    const auto path = ResolvePath(appFolder, kCaptionFileName);
    return ReadCaptionLines(ReadTextLines(path, (appFolder / kCaptionFileName).string()), windowFont);
}

}  // namespace tev::app
