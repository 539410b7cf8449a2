/*
 * Reads a character definition's text lines into a CharacterModel, in one of two dialects chosen
 * by the first line: flat "part.key[i] = value" lines, or nested "beginpart"/"endpart" blocks.
 * Every line loses its comment first. Until an animation block opens, each line goes to its
 * dialect's handlers, which share a fresh ReaderState; after a "part.anim" line opens a block,
 * lines go to the animation block handler instead. After the last line, parent and axis names are
 * resolved to part numbers, unclosed blocks are reported and the model is prepared. Most problems
 * become warnings in the ErrorReport; exceeded limits and unplaceable parents raise errors.
 */
#include "model/definition_reader.h"

#include "base/error.h"
#include "base/files.h"
#include "base/numeric.h"
#include "base/text_encoding.h"
#include "model/animation_block.h"
#include "model/preparation.h"
#include "model/text_utilities.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tev::model {

namespace {

// Reader-local state, created afresh for every file.
struct ReaderState {
    // Parent names as written on each part's parent line, resolved to numbers only after the whole
    // file is read, since a name may refer to a part defined further down.
    std::array<std::string, kPartSlots> ParentName;
    // The line of each part's parent property, for warnings and errors; 0 when the part has none.
    std::array<std::int32_t, kPartSlots> parentLine{};
    // Block nesting: 0 outside any block, 1 inside the character's block, 2 inside a part block;
    // every "beginpart" pushes onto partOpenedAt, so its size stays equal to depth.
    int depth = 0;
    int currentPart = 0;
    std::string axisName;
    std::int32_t axisLine = 0;
    // The line that set the part count (0: none yet), and the part indices already warned of as
    // beyond it.
    std::int32_t maxLine = 0;
    // Indexed by part number, so only indices 0 to 255 can be marked; WarnBeyondPartCount stays
    // silent for others.
    std::array<bool, 256> beyondWarned{};
    PartLines partLines;
    AnimBlockState anim;
    // The lines of the "beginpart" lines whose blocks are open, outermost first.
    std::vector<std::int32_t> partOpenedAt;
};

// The first number of a property: the text after the first "=" up to the first ",".
double FirstNumber(std::string_view line) {
    // With "rect = 68, 4, 24, 28" this reads the text between "=" and the first ",", giving 68.
    return ValueAfter(line, "=", ",", ValueKind::Number, 1).number;
}

// Number k (k >= 2) of a property: the text after the (k-1)-th "," up to the next one.
double FurtherNumber(std::string_view line, int k) {
    // With "rect = 68, 4, 24, 28" and k = 3 the text after the second "," is read, giving 24.
    return ValueAfter(line, ",", ",", ValueKind::Number, k - 1).number;
}

// The text ends at ";", not at ",", so a name or resource may hold commas.
std::string TextAfterEquals(std::string_view line) {
    return Trim(ValueAfter(line, "=", ";", ValueKind::Text, 1).AsText());
}

// Reads the text between the first two double quotes; the parent and axis resolution later looks
// this text up as a part name.
std::string QuotedName(std::string_view line) {
    return ValueAfter(line, "\"", "\"", ValueKind::Text, 1).AsText();
}

// Clamps into 1..kMaxParts: a count of 0 or a negative one becomes 1, and a larger one becomes
// kMaxParts, so it always fits the byte returned.
std::uint8_t BoundedPartCount(double value, const std::string& where) {
    std::int32_t count = ToInt32(value, where);
    if (count < 1) count = 1;
    if (count > kMaxParts) count = kMaxParts;
    return static_cast<std::uint8_t>(count);
}

// Warns once per part index of lines for a part beyond the part count; `what` names the line.
void WarnBeyondPartCount(const CharacterModel& model, ReaderState& state, ErrorReport& report, std::int32_t i,
                         std::int32_t lineNumber, const std::string& what, const std::string& madeOfIt) {
    // Warns at most once per index; an index outside 0..255 cannot be recorded in beyondWarned and
    // gets no warning at all.
    if (i < 0 || i > 255 || state.beyondWarned[static_cast<std::size_t>(i)]) return;
    state.beyondWarned[static_cast<std::size_t>(i)] = true;
    const std::string count =
        state.maxLine > 0 ? "the part count is " + std::to_string(model.PartCount) + " (line " +
                                std::to_string(state.maxLine) + ")"
                          : "no line before it sets the part count";
    // The closing advice depends on the case: an index outside 1..kMaxParts can never be valid,
    // otherwise the count is to be raised, or set first when no line has set it yet.
    report.Warn(kWarnBeyondPartCount, lineNumber,
                WarningPlace(model.source, lineNumber) + what + " is for part " + std::to_string(i) + ", but " + count +
                    ", so " + madeOfIt + ". " +
                    (i < 1 || i > kMaxParts ? "Parts are numbered 1 to " + std::to_string(kMaxParts) + "."
                     : state.maxLine > 0    ? "Raise the part count to " + std::to_string(i) + " or more."
                                            : "Set the part count before the parts."));
}

// Keeps both the number and the quoted name; ResolveParents later prefers the name when it matches
// a part.
void SetParent(PartType& part, ReaderState& state, int i, std::string_view line, std::int32_t lineNumber,
               const std::string& where) {
    part.parent = ToByte(FirstNumber(line), where);
    state.ParentName[i] = QuotedName(line);
    state.parentLine[i] = lineNumber;
}

void ApplyOlderDialect(CharacterModel& model, ReaderState& state, ErrorReport& report, const std::string& key,
                       std::string_view line, std::int32_t lineNumber, const std::string& where) {
    // Both the text and the number are taken from every line before the key is known; each branch
    // uses only the one it needs.
    const std::string text = TextAfterEquals(line);
    const double number = ValueAfter(line, "=", ";", ValueKind::Number, 1).number;
    if (key == "part.res") {
        model.ResName = text;
        return;
    }
    if (key == "part.max") {
        model.PartCount = BoundedPartCount(number, where);
        state.maxLine = lineNumber;
        return;
    }
    if (key == "part.axis") {
        state.axisName = text;
        state.axisLine = lineNumber;
        return;
    }
    // Keys outside this table and the three whole-character keys above are ignored silently.
    static const std::array<const char*, 14> kPartKeys = {
        "part.name",   "part.layer",    "part.parent",   "part.rect.x", "part.rect.y",
        "part.rect.w", "part.rect.h",   "part.center.x", "part.center.y", "part.pos.x",
        "part.pos.y",  "part.pos.a",    "part.scale.x",  "part.scale.y"};
    if (std::find(kPartKeys.begin(), kPartKeys.end(), key) == kPartKeys.end()) return;
    // The part index comes from between the first "[" and "]", as in "part.rect.x[3]".
    const std::int32_t i = ToInt32(ValueAfter(line, "[", "]", ValueKind::Number, 1).number, where);
    if (!PartValid(model, i)) {
        WarnBeyondPartCount(model, state, report, i, lineNumber, Quoted(key + "[" + std::to_string(i) + "]"),
                            "its lines are ignored");
        return;
    }
    PartType& part = model.Part[i];
    PartPose& pose = model.Pose[i];
    // Any of the four rectangle keys records its line, so the last one read counts as the
    // rectangle's line.
    if (key.rfind("part.rect.", 0) == 0) state.partLines.rect[i] = lineNumber;
    if (key == "part.name") {
        part.name = text;
        state.partLines.name[i] = lineNumber;
    } else if (key == "part.layer") {
        // Layer, rectangle, center and scale keys set both the pose and the part's default;
        // position keys set only the pose, and the angle only the part.
        pose.layer = part.layerDef = ToInt32(number, where);
    } else if (key == "part.parent") {
        part.parent = ToByte(number, where);
        state.ParentName[i] = QuotedName(line);
        state.parentLine[i] = lineNumber;
    } else if (key == "part.rect.x") {
        pose.rectX = part.rectXDef = ToInt32(number, where);
    } else if (key == "part.rect.y") {
        pose.rectY = part.rectYDef = ToInt32(number, where);
    } else if (key == "part.rect.w") {
        pose.rectW = part.rectWDef = ToInt32(number, where);
    } else if (key == "part.rect.h") {
        pose.rectH = part.rectHDef = ToInt32(number, where);
    } else if (key == "part.center.x") {
        pose.centerX = part.centerXDef = ToInt32(number, where);
    } else if (key == "part.center.y") {
        pose.centerY = part.centerYDef = ToInt32(number, where);
    } else if (key == "part.pos.x") {
        pose.posX = ToInt32(number, where);
    } else if (key == "part.pos.y") {
        pose.posY = ToInt32(number, where);
    } else if (key == "part.pos.a") {
        part.posA = ToSingle(number, where);
    } else if (key == "part.scale.x") {
        pose.scaleX = part.scaleXDef = ToSingle(number, where);
    } else if (key == "part.scale.y") {
        pose.scaleY = part.scaleYDef = ToSingle(number, where);
    }
}

void ApplyOuterProperty(CharacterModel& model, ReaderState& state, const std::string& key, std::string_view line,
                        std::int32_t lineNumber, const std::string& where) {
    // Properties at depth 1, the character's own block; other keys there are ignored.
    if (key == "res") {
        model.ResName = TextAfterEquals(line);
    } else if (key == "max") {
        model.PartCount = BoundedPartCount(FirstNumber(line), where);
        state.maxLine = lineNumber;
    } else if (key == "axis") {
        state.axisName = TextAfterEquals(line);
        state.axisLine = lineNumber;
    }
}

void ApplyPartProperty(CharacterModel& model, ReaderState& state, const std::string& key, std::string_view line,
                       std::int32_t lineNumber, const std::string& where) {
    // currentPart was checked with PartValid when its block opened, so indexing Part and Pose with
    // it stays inside the tables.
    const int i = state.currentPart;
    PartType& part = model.Part[i];
    PartPose& pose = model.Pose[i];
    if (key == "layer") {
        pose.layer = part.layerDef = ToInt32(FirstNumber(line), where);
    } else if (key == "parent") {
        SetParent(part, state, i, line, lineNumber, where);
    } else if (key == "rect") {
        // Unlike the flat dialect, one "rect" line sets all four values.
        state.partLines.rect[i] = lineNumber;
        pose.rectX = part.rectXDef = ToInt32(FirstNumber(line), where);
        pose.rectY = part.rectYDef = ToInt32(FurtherNumber(line, 2), where);
        pose.rectW = part.rectWDef = ToInt32(FurtherNumber(line, 3), where);
        pose.rectH = part.rectHDef = ToInt32(FurtherNumber(line, 4), where);
    } else if (key == "center") {
        pose.centerX = part.centerXDef = ToInt32(FirstNumber(line), where);
        pose.centerY = part.centerYDef = ToInt32(FurtherNumber(line, 2), where);
    } else if (key == "pos") {
        // The third number is skipped: "pos = 10, 20, 0, 1.5" gives posX 10, posY 20 and posA 1.5.
        pose.posX = ToInt32(FirstNumber(line), where);
        pose.posY = ToInt32(FurtherNumber(line, 2), where);
        part.posA = ToSingle(FurtherNumber(line, 4), where);
    } else if (key == "scale") {
        pose.scaleX = part.scaleXDef = ToSingle(FirstNumber(line), where);
        pose.scaleY = part.scaleYDef = ToSingle(FurtherNumber(line, 2), where);
    }
}

void ApplyBlockDialect(CharacterModel& model, ReaderState& state, ErrorReport& report, const std::string& lineKey,
                       std::string_view line, std::int32_t lineNumber, const std::string& where) {
    if (lineKey == "beginpart") {
        state.depth += 1;
        state.partOpenedAt.push_back(lineNumber);
        // Only a block at depth 2 names a part: the first "beginpart" opens the character's block
        // at depth 1, and deeper blocks set no part.
        if (state.depth == 2) {
            const std::int32_t i = ToInt32(ValueAfter(line, "[", "]", ValueKind::Number, 1).number, where);
            if (PartValid(model, i)) {
                state.currentPart = i;
                // The part's name is the text after the first space up to ";", trimmed.
                model.Part[i].name = Trim(ValueAfter(line, " ", ";", ValueKind::Text, 1).AsText());
                state.partLines.name[i] = lineNumber;
            } else {
                WarnBeyondPartCount(model, state, report, i, lineNumber, "the part block",
                                    "its lines are read as the character's and its \"endpart\" closes the "
                                    "character's block: the part blocks after it are not read as parts");
                // An invalid part block is folded into the character's block: depth and
                // partOpenedAt drop back to one level, so this block's "endpart" closes the
                // character's block and later part blocks are read at depth 0.
                state.depth = 1;
                state.partOpenedAt.resize(1);
            }
        }
    }
    // The line's whole content, lower-cased, must be "endpart"; the check runs before properties
    // are applied, so the closing line is then handled at the outer depth.
    if (state.depth > 0 && LowerCase(StripComment(line)) == "endpart") {
        state.depth -= 1;
        state.partOpenedAt.pop_back();
    }
    if (state.depth == 1) {
        ApplyOuterProperty(model, state, KeyBefore(line, "="), line, lineNumber, where);
    } else if (state.depth == 2) {
        ApplyPartProperty(model, state, KeyBefore(line, "="), line, lineNumber, where);
    }
}

// A parent given by a name that no part has keeps the number of its line (0 when there is none).
void WarnOfUnknownParent(const CharacterModel& model, const ReaderState& state, ErrorReport& report, int i) {
    const std::string& name = state.ParentName[i];
    const std::int32_t line = state.parentLine[i];
    const PartType& part = model.Part[i];
    // The part keeps the number on its parent line, so the warning names that number, or the root
    // when it is 0.
    const std::string hangs = part.parent == 0 ? "the root (the character's origin)"
                                               : "part " + std::to_string(part.parent) + ", the number on the line";
    report.Warn(kWarnUnknownPart, line,
                WarningPlace(model.source, line) + "parent " + Quoted(name) + " of part " + std::to_string(i) + " " +
                    Quoted(part.name) + " names no part." + DidYouMean(name, model) + " The part hangs from " +
                    hangs + ".");
}

void ResolveParents(CharacterModel& model, ReaderState& state, ErrorReport& report, const std::string& source) {
    // Part slot 0 is not a part and is skipped.
    for (int i = 1; i <= model.PartCount; ++i) {
        PartType& part = model.Part[i];
        if (part.name.empty()) {
            // An unnamed part keeps its parent number; one beyond the part table cannot be placed.
            if (part.parent >= kPartSlots) {
                throw IndexError("parent " + std::to_string(part.parent) + " of part " + std::to_string(i) +
                                 " does not exist (" + source + ", line " + std::to_string(state.parentLine[i]) +
                                 ")");
            }
            continue;
        }
        std::int32_t index = 0;
        // A parent name of "0" means the root and is never looked up, so the number from the line
        // stays.
        if (state.ParentName[i] != "0" && FindPart(model, state.ParentName[i], index)) {
            part.parent = static_cast<std::uint8_t>(index);
        } else if (state.ParentName[i] != "0" && !Trim(state.ParentName[i]).empty()) {
            WarnOfUnknownParent(model, state, report, i);
        }
        // A number that still lies beyond the part count, from the line or from an unmatched name,
        // is reported and replaced by part 1.
        if (part.parent > model.PartCount) {
            report.Show(kReportParentOutOfRange, "Parent Index out of range", ParentReportLine(i, part.name));
            part.parent = 1;
        }
    }
}

// An opening line inside an open animation block is read as one of its key lines: most likely the
// block's ")" is missing.
void WarnOfAnimInsideAnim(const CharacterModel& model, const ReaderState& state, ErrorReport& report,
                          std::string_view line, std::int32_t lineNumber, std::int32_t lastContentLine) {
    // The open animation is named by its index in the model's animation table.
    const std::string& open = model.Anim[static_cast<std::size_t>(state.anim.current)].name;
    const std::string name = ValueAfter(line, "[", "]", ValueKind::Text, 1).AsText();
    report.Warn(kWarnAnimInsideAnim, lineNumber,
                WarningPlace(model.source, lineNumber) + "animation " + Quoted(name) + " opens inside animation " +
                    Quoted(open) + " (line " + std::to_string(state.anim.openedAt) + "), which is still open: " +
                    Quoted(name) + " is no animation of its own, its lines are keys of " + Quoted(open) +
                    ". Is a \")\" missing after line " + std::to_string(lastContentLine) + "?");
}

// A block still open at the end of the file swallowed every line after its opening line, the
// animations among them; the character loads as read, with a report that says where the block began.
void ReportUnclosedBlock(const CharacterModel& model, const ReaderState& state, ErrorReport& report,
                         const std::string& source) {
    // An open animation block is reported ahead of an open part block, since part blocks are not
    // tracked while an animation is open.
    std::string block;
    std::int32_t line = 0;
    if (state.anim.open) {
        block = "animation \"" + model.Anim[static_cast<std::size_t>(state.anim.current)].name + "\"";
        line = state.anim.openedAt;
    } else if (state.depth > 0 && !state.partOpenedAt.empty()) {
        if (state.depth == 2) {
            block = "part " + std::to_string(state.currentPart) + " \"" + model.Part[state.currentPart].name + "\"";
        } else {
            // A part block at depth 3 or deeper has no part of its own, so it is named only in
            // general.
            block = state.depth == 1 ? "the character's block" : "a part block";
        }
        // The innermost open block's opening line is the one named.
        line = state.partOpenedAt.back();
    } else {
        return;
    }
    const char* closing = state.anim.open ? "\")\"" : "\"endpart\"";
    report.Show(kReportBlockNotClosed, "Block not closed",
                block + " opened at " + source + ", line " + std::to_string(line) + ", has no " + closing +
                    "; every line after it was read as part of it");
}

// Before a definition is read the model holds what a new one holds, but for the selected animation,
// which a load keeps: a read into a model that held another character (a reload, a second load)
// then reads and fails exactly as one into a new model does.
void ResetForRead(CharacterModel& model) {
    // Replaces the whole model with a default one, keeping only the selected animation.
    CharacterModel fresh;
    fresh.CurrentAnim = model.CurrentAnim;
    model = std::move(fresh);
}

// Finds the axis part the definition names; one that names no part is warned of, and the
// character then has none.
void ResolveAxis(CharacterModel& model, const ReaderState& state, ErrorReport& report, const std::string& source,
                 DefinitionInfo& info) {
    std::int32_t axis = 0;
    // A name that matches no part leaves the character without an axis part and hides the axis
    // group.
    if (FindPart(model, state.axisName, axis)) {
        model.AxisPart = static_cast<std::uint8_t>(axis);
        info.showAxisGroup = true;
    } else {
        model.AxisPart = 0;
        info.showAxisGroup = false;
        // A blank axis name is no mistake and gets no warning.
        if (!Trim(state.axisName).empty()) {
            report.Warn(kWarnUnknownPart, state.axisLine,
                        WarningPlace(source, state.axisLine) + "axis " + Quoted(state.axisName) + " names no part." +
                            DidYouMean(state.axisName, model) +
                            " The character has no axis part: its frames get no axis, and no sprite list, sprite "
                            "archive or animation file can be made.");
        }
    }
}

}  // namespace

DefinitionInfo ReadDefinitionLines(CharacterModel& model, ViewState& view, ErrorReport& report,
                                   const std::vector<std::string>& lines, const std::string& source) {
    ReaderState state;
    ResetForRead(model);
    model.source = source;
    // Warnings are cleared here too, so a caller passing lines directly starts with an empty
    // report.
    report.warnings.clear();

    // An empty line list is an error, so lines[0] below always exists.
    if (lines.empty()) throw IndexError(source + " is empty");

    DefinitionInfo info;
    // The first line must equal the block dialect title exactly; any other first line selects the
    // older dialect.
    info.dialect = lines[0] == kBlockDialectTitle ? Dialect::Block : Dialect::Older;
    WarnOfDialectHeader(lines[0], source, report);
    std::int32_t lastContentLine = 0;
    // "chars/20.ini" gives "chars/20.ini, line "; each line number is appended to this prefix.
    std::string where = source + ", line ";

    std::size_t keys = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const auto lineNumber = static_cast<std::int32_t>(n + 1);
        // The place error texts name, built in one buffer that keeps its room from line to line.
        where.resize(source.size() + 7);
        where.append(std::to_string(lineNumber));
        // A line over the limit stops the read with an error, not a warning.
        if (line.size() > kMaxLineBytes) {
            throw Error(kErrOutOfMemory, "Line too long: " + where + " holds " + std::to_string(line.size()) +
                                             " bytes, more than " + std::to_string(kMaxLineBytes));
        }
        const std::string content = StripComment(line);
        const std::string lineKey = KeyOfContent(content, "[");
        // While an animation block is open, lines are not read as part properties.
        if (!state.anim.open) {
            if (info.dialect == Dialect::Older) {
                ApplyOlderDialect(model, state, report, lineKey, line, lineNumber, where);
            } else {
                ApplyBlockDialect(model, state, report, lineKey, line, lineNumber, where);
            }
            // Only at depth 0 does "part.anim" open an animation: outside any block in the block
            // dialect, anywhere in the older one.
            if (state.depth == 0 && lineKey == "part.anim") {
                if (model.Anim.size() >= kMaxAnimations) {
                    throw Error(kErrOutOfMemory, "Too many animations: " + where + " opens one more than " +
                                                     std::to_string(kMaxAnimations));
                }
                OpenAnimBlock(model, state.anim, line);
                state.anim.openedAt = lineNumber;
            }
        } else if (lineKey == "part.anim") {
            // The nested opening line is still handed to the open block below as one of its key
            // lines.
            WarnOfAnimInsideAnim(model, state, report, line, lineNumber, lastContentLine);
        }
        if (state.anim.open) {
            // The opening line itself counts, and the count runs across all animations of the
            // file, not per block.
            if (++keys > kMaxKeys) {
                throw Error(kErrOutOfMemory, "Too many key lines: " + where + " is one more than " +
                                                 std::to_string(kMaxKeys));
            }
            HandleBlockLine(model, state.anim, content, lineNumber, where, &report);
        }
        // Updated after the warning above, so that warning names the previous line with content.
        if (!content.empty()) lastContentLine = lineNumber;
    }

    // Parents are resolved only after every line is read, so a parent may be named before the part
    // that bears the name.
    ResolveParents(model, state, report, source);
    ReportUnclosedBlock(model, state, report, source);

    ResolveAxis(model, state, report, source, info);

    info.partLines = state.partLines;
    info.axisName = Trim(state.axisName);
    WarnOfReadDefinition(model, state.partLines, report);
    // The offsets are taken before PrepareModel runs, as the definition wrote them.
    for (int i = 1; i < kPartSlots; ++i) info.definedOffset[i] = {model.Pose[i].posX, model.Pose[i].posY};
    PrepareModel(model, view, report, source);
    WarnOfPreparedAnimations(model, report);
    return info;
}

DefinitionInfo ReadDefinition(CharacterModel& model, ViewState& view, ErrorReport& report,
                              const std::filesystem::path& appFolder, const std::string& name) {
    // Messages name the file relative to the application folder, as "chars/" followed by the name.
    const std::string source = "chars/" + name;
    report.warnings.clear();
    if (name.empty()) throw Error(kErrBadFileName, "Bad file name: no definition name given");
    // The reset happens before the file is opened, so a missing file leaves the model reset.
    ResetForRead(model);
    const auto path = ResolvePath(appFolder / "chars", name);
    const std::vector<std::string> lines = ReadTextLines(path, source, kMaxDefinitionBytes);
    return ReadDefinitionLines(model, view, report, lines, source);
}

}  // namespace tev::model
