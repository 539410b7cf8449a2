/*
 * Reads the lines of one animation block of a character definition into the model's Anim list.
 * OpenAnimBlock must come first: it appends an animation, sets the block's counters in
 * AnimBlockState to -1 and marks the block open. HandleBlockLine then takes each line of the
 * block. It always reads the line as a key through ReadKeyContent, and also as a setting when its
 * keyword is "scan", "scannum" or "scanaxis"; a ")" line closes the block. Unknown part names lead
 * to warnings only when a report is passed.
 */
#include "model/animation_block.h"

#include "base/error.h"
#include "base/numeric.h"
#include "base/text_encoding.h"
#include "model/definition_warnings.h"
#include "model/text_utilities.h"

#include <array>

namespace tev::model {

namespace {

// Column n of a key line: the text after the n-th "," up to the next one (column 0: before the first).
double Column(std::string_view line, int n) {
    return ValueAfter(line, ",", ",", ValueKind::Number, n).number;
}


// The number after "=" up to the first blank, as text.
std::string FirstWordAfterEquals(std::string_view line) {
    return ValueAfter(line, "=", " ", ValueKind::Text, 1).AsText();
}

// A part name in a key line's "(name)" or a "scanaxis" line that no part has.
void WarnOfUnknownName(const CharacterModel& model, ErrorReport& report, std::int32_t lineNumber,
                       const std::string& what, const std::string& name, const std::string& madeOfIt) {
    // The message names the last animation in model.Anim, the one OpenAnimBlock appended; madeOfIt
    // ends it with what the line does despite the unknown name.
    report.Warn(kWarnUnknownPart, lineNumber,
                WarningPlace(model.source, lineNumber) + what + " \"" + name + "\" in animation \"" +
                    model.Anim.back().name + "\" names no part." + DidYouMean(name, model) + " " + madeOfIt);
}

}  // namespace

void OpenAnimBlock(CharacterModel& model, AnimBlockState& state, std::string_view line) {
    state.current += 1;
    // Resizing to current + 1 makes index current the last animation, which WarnOfUnknownName
    // relies on when it names the animation.
    model.Anim.resize(static_cast<std::size_t>(state.current) + 1);
    AnimType& anim = model.Anim[state.current];
    anim.name = ValueAfter(line, "[", "]", ValueKind::Text, 1).AsText();
    // Starting at -1 makes the first key and the first scan index 0 after HandleBlockLine's
    // increments.
    anim.keyLast = -1;
    state.keyCount = -1;
    state.scanCount = -1;
    state.open = true;
}

KeyType ReadKeyLine(const CharacterModel& model, std::string_view line, const std::string& where) {
    return ReadKeyContent(model, StripComment(line), where);
}

KeyType ReadKeyContent(const CharacterModel& model, std::string_view content, const std::string& where) {
    // The content is cut into its columns once; column n is the text after the n-th "," up to the
    // next one, trimmed, and a column that is not there reads as 0.
    std::array<std::string_view, 15> columns{};
    std::size_t count = 0;
    // At most 15 columns are read, and text after a fifteenth comma is ignored. The column with no
    // comma after it is the last, and count includes it, so "3,45,10" gives count 3.
    for (std::string_view rest = content; count < columns.size(); ++count) {
        const auto comma = rest.find(',');
        columns[count] = TrimView(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            ++count;
            break;
        }
        rest = rest.substr(comma + 1);
    }
    // A missing column reads as the number 0 and as the text "0", so its last character matches
    // none of the suffix letters below.
    const auto number = [&columns, count](std::size_t n) { return n < count ? ReadNumber(columns[n]) : 0.0; };
    const auto text = [&columns, count](std::size_t n) { return n < count ? columns[n] : std::string_view("0"); };

    KeyType key;
    // The column's name joins the place only for an error, to spare a text per line.
    const double part = number(0);
    // A value from 0 to 255 uses the short place; only a value outside that range gets ", part
    // column" added to the place ToByte is given.
    key.part = part >= 0.0 && part <= 255.0 ? static_cast<std::uint8_t>(ToByte(part, where))
                                            : ToByte(part, where + ", part column");
    // A "(name)" that names a part replaces the number. An unknown name keeps the number, and
    // HandleBlockLine warns when it has a report.
    if (content.find('(') != std::string_view::npos) {
        std::int32_t index = 0;
        if (FindPart(model, ValueAfter(content, "(", ")", ValueKind::Text, 1).AsText(), index)) {
            key.part = static_cast<std::uint8_t>(index);
        }
    }
    const std::string_view column0 = text(0);
    // A trailing l or L on the part column, as in "3L", marks the key as looping.
    if (!column0.empty() && (column0.back() == 'l' || column0.back() == 'L')) key.loop = 1;

    key.rot = ToSingle(number(1), where);
    const std::string_view column1 = text(1);
    // An empty column 1 leaves rotMode at KeyType's default, while a missing column reads as "0"
    // and gives 0.
    if (!column1.empty()) {
        switch (column1.back()) {
            case 's': case 'S': key.rotMode = 1; break;
            case 'p': case 'P': key.rotMode = 2; break;
            case 'n': case 'N': key.rotMode = 3; break;
            default: key.rotMode = 0; break;
        }
    }
    key.ticks = ToInt32(number(2), where);
    key.rotStep = ToSingle(number(3), where);
    key.parentDX = ToInt32(number(4), where);
    key.parentDY = ToInt32(number(5), where);
    key.rectX = ToInt32(number(6), where);
    key.rectY = ToInt32(number(7), where);
    key.rectW = ToInt32(number(8), where);
    key.rectH = ToInt32(number(9), where);
    key.ownDX = ToInt32(number(10), where);
    key.ownDY = ToInt32(number(11), where);
    key.layer = ToInt32(number(12), where);
    key.scaleX = ToSingle(number(13), where);
    key.scaleY = ToSingle(number(14), where);
    return key;
}

void HandleBlockLine(CharacterModel& model, AnimBlockState& state, std::string_view content,
                     std::int32_t lineNumber, const std::string& where, ErrorReport* report) {
    // The functions below that take a whole line strip it again, which leaves content as it is.
    const std::string_view line = content;
    AnimType& anim = model.Anim[state.current];
    // The closing ")" still goes through the key reading below, as does every scan line, so each
    // line of the block adds one key and keyLast is the index of the last one.
    if (content == ")") state.open = false;

    state.keyCount += 1;
    KeyType key = ReadKeyContent(model, content, where);
    key.line = lineNumber;
    anim.key.push_back(key);
    anim.keyLast = state.keyCount;
    if (report != nullptr && content.find('(') != std::string_view::npos) {
        const std::string name = Trim(ValueAfter(content, "(", ")", ValueKind::Text, 1).AsText());
        std::int32_t index = 0;
        // A blank name or "0" is not warned about. The message says which part the line falls back
        // to, and part 0 means the line moves no part.
        if (!name.empty() && name != "0" && !FindPart(model, name, index)) {
            WarnOfUnknownName(model, *report, lineNumber, "the key line's part", name,
                              key.part == 0 ? "The line moves no part."
                                            : "The line is a key of part " + std::to_string(key.part) +
                                                  ", the number before the name.");
        }
    }

    const std::string keyword = KeyOfContent(content, "=");
    // The keyword is compared whole, so a "scannum" line is not taken for "scan".
    if (keyword == "scan") {
        state.scanCount += 1;
        ScanType scan;
        // from is the first value after "=", and to and at are the second and third comma columns.
        scan.from = ToInt32(ReadNumber(FirstWordAfterEquals(line)), where);
        scan.to = ToInt32(Column(line, 1), where);
        scan.at = ToInt32(Column(line, 2), where);
        scan.line = lineNumber;
        anim.scan.push_back(scan);
        // state.scanCount counts as an index from -1, and anim.scanCount goes up with it.
        anim.scanCount += 1;
    } else if (keyword == "scannum") {
        const std::string text = FirstWordAfterEquals(line);
        anim.scanNum = ToInt32(ReadNumber(text), where);
        anim.scanNumLine = lineNumber;
        const std::string trimmed = Trim(text);
        if (!trimmed.empty() && trimmed.back() == '&') {
            // "5&" with the part image "12.bmp" joins the digits into 512.
            const std::string resNumber =
                model.ResName.empty()
                    ? "0"
                    : FormatNumber(ReadNumber(ValueAfter(model.ResName, "=", ".", ValueKind::Text, 0).AsText()));
            anim.scanNum = ToInt32(ReadNumber(std::to_string(anim.scanNum) + resNumber), where);
        }
    } else if (keyword == "scanaxis") {
        std::int32_t index = 0;
        const std::string name = ValueAfter(line, "\"", "\"", ValueKind::Text, 1).AsText();
        // A found name sets the axis part. An unknown one leaves scanAxis unchanged, and the
        // warning names that value, 0 meaning the character's own axis.
        if (FindPart(model, name, index)) {
            anim.scanAxis = static_cast<std::uint8_t>(index);
        } else if (report != nullptr && !Trim(name).empty() && Trim(name) != "0") {
            WarnOfUnknownName(model, *report, lineNumber, "scanaxis", name,
                              "The animation's axis stays " +
                                  (anim.scanAxis == 0 ? std::string("the character's") : "part " + std::to_string(anim.scanAxis)) +
                                  ".");
        }
    }
}

}  // namespace tev::model
