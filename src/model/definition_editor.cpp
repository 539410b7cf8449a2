/*
 * Edits the rig values of parts in a character definition file while every other byte stays as it
 * was. The constructor splits the bytes into lines, each with its own line end, and decodes each
 * line to UTF-8. Scan records, for each part and component, the line and number that give it, and
 * CheckAgainstReader requires those values to equal what the definition reader itself reads.
 * SetRig stores wanted values in current_, and Render rebuilds the whole file from the unchanged
 * lines, replacing numbers in place or adding lines after a part's last line. Save writes the
 * bytes and keeps a .bak copy before the first write.
 */
#include "model/definition_editor.h"

#include "base/error.h"
#include "base/files.h"
#include "base/numeric.h"
#include "base/text_encoding.h"
#include "base/utf8.h"
#include "model/character_model.h"
#include "model/definition_reader.h"
#include "model/error_report.h"
#include "model/text_utilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace tev::model {

namespace {

// The components of a part, in the order of PartRig.
enum Component : int {
    // The order matches kOlderKeys and the order of Components, so a component is also an index
    // into both.
    kRectX, kRectY, kRectW, kRectH, kCenterX, kCenterY, kPosX, kPosY, kAngle, kScaleX, kScaleY, kLayer
};

// An element by a signed index that the caller has checked.
template <typename Container>
auto& At(Container& container, std::int64_t index) {
    return container[static_cast<std::size_t>(index)];
}

// Angle and scales are single-precision reals; every other component is a 32-bit whole number.
bool IsReal(int c) { return c == kAngle || c == kScaleX || c == kScaleY; }

// A component that no line sets reads as 1 for the scales and 0 otherwise; CheckAgainstReader
// requires the reader to agree.
double DefaultOf(int c) { return c == kScaleX || c == kScaleY ? 1.0 : 0.0; }

// The block dialect's keys and the component of each of their numbers (-1: a number not read).
struct BlockKey {
    std::string_view name;
    std::array<int, 4> fields;
    int count;
};
// The "pos" key carries four numbers: x, y, a third that is left as written, and the angle.
constexpr std::array<BlockKey, 5> kBlockKeys = {{
    {"rect", {kRectX, kRectY, kRectW, kRectH}, 4},
    {"center", {kCenterX, kCenterY, -1, -1}, 2},
    {"pos", {kPosX, kPosY, -1, kAngle}, 4},
    {"scale", {kScaleX, kScaleY, -1, -1}, 2},
    {"layer", {kLayer, -1, -1, -1}, 1},
}};

// Gives the index in kBlockKeys of the key whose numbers include component c, e.g. kAngle gives 2
// ("pos"), and -1 when none does. This lets one added line cover every component of its key.
int BlockKeyOf(int c) {
    for (int k = 0; k < static_cast<int>(kBlockKeys.size()); ++k) {
        const auto& fields = At(kBlockKeys, k).fields;
        if (std::find(fields.begin(), fields.end(), c) != fields.end()) return k;
    }
    return -1;
}

// The older dialect's keys, one per component.
constexpr std::array<std::string_view, 12> kOlderKeys = {
    "part.rect.x", "part.rect.y", "part.rect.w", "part.rect.h", "part.center.x", "part.center.y",
    "part.pos.x",  "part.pos.y",  "part.pos.a",  "part.scale.x", "part.scale.y", "part.layer"};

// The older dialect's keys that make a line one of a part's lines (and thus a place to add after).
constexpr std::array<std::string_view, 2> kOlderOtherPartKeys = {"part.name", "part.parent"};

// The properties of the notes and the components each covers.
struct PropertyName {
    std::string_view name;
    int first;
    int count;
};
// Unlike in kBlockKeys, pos and angle are separate properties here, so a change of the angle alone
// gets a note of its own.
constexpr std::array<PropertyName, 6> kProperties = {{
    {"rect", kRectX, 4}, {"center", kCenterX, 2}, {"pos", kPosX, 2},
    {"angle", kAngle, 1}, {"scale", kScaleX, 2}, {"layer", kLayer, 1},
}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text of a line that holds values: without its comment and the blanks around it.
std::pair<std::size_t, std::size_t> ContentOf(std::string_view text) {
    // With no ';' find gives npos, which min turns into the line's length.
    std::size_t end = std::min(text.find(';'), text.size());
    std::size_t begin = 0;
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return {begin, end};
}

// The part count that a max line gives, kept within 1 to kMaxParts: 0 gives 1, and 60 gives 49.
std::int32_t BoundedPartCount(double value) {
    return std::clamp(ToInt32(value), std::int32_t{1}, std::int32_t{kMaxParts});
}

// Whole numbers as they are; reals in the shortest form of at most 4 decimals that reads back as the
// same single-precision value (the nearest 4-decimal form when none does).
std::string FormatReal(float value) {
    // Zero, including -0.0, is written as 0 at once.
    if (value == 0.0f) return "0";
    std::array<char, 80> buffer{};
    std::string text;
    // Example: 0.1f gives "0" at 0 decimals, which reads back as 0, and then "0.1", which reads
    // back as 0.1f and ends the loop.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                          std::chars_format::fixed, decimals);
        text.assign(buffer.data(), result.ptr);
        if (text.find('.') != std::string::npos) {
            // Trailing zeros and a bare point are dropped, so "1.50" becomes "1.5" and "3.0"
            // becomes "3".
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
        }
        if (static_cast<float>(ReadNumber(text)) == value) break;
    }
    // A tiny negative value such as -0.00001 rounds to "-0.0000", which is trimmed to "-0" and is
    // written as "0".
    if (text == "-0") text = "0";
    return text;
}

std::string FormatValue(int c, double value) {
    // Whole components go through a 64-bit cast, so they come out without a point.
    return IsReal(c) ? FormatReal(static_cast<float>(value)) : std::to_string(static_cast<std::int64_t>(value));
}

// The value a number's text gives the reader for the component.
double ReadComponent(int c, std::string_view text) {
    const double number = ReadNumber(text);
    // Reals are narrowed as the reader narrows them and whole numbers are converted as it converts
    // them, so FieldValue compares like with like against the reader's model.
    return IsReal(c) ? static_cast<double>(ToSingle(number)) : static_cast<double>(ToInt32(number));
}

// For every byte of a line's UTF-8 text, the offset of the bytes in the file that give it.
std::vector<std::size_t> RawOffsets(std::string_view raw, TextEncoding encoding) {
    std::vector<std::size_t> offsets;
    offsets.reserve(raw.size() + 1);
    std::string scratch;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t start = i;
        // A trailing single byte of UTF-16 text, which forms no unit, counts as the replacement
        // character.
        char32_t cp = utf8::kReplacement;
        if (encoding == TextEncoding::Utf8) {
            cp = utf8::NextCodePoint(raw, i);
        } else if (raw.size() - i < 2) {
            i = raw.size();
        } else {
            const bool bigEndian = encoding == TextEncoding::Utf16BE;
            const auto unitAt = [&](std::size_t at) -> char32_t {
                const auto a = static_cast<unsigned char>(raw[at]);
                const auto b = static_cast<unsigned char>(raw[at + 1]);
                return bigEndian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
            };
            const char32_t u = unitAt(i);
            i += 2;
            // A high surrogate followed by a low one forms one code point of four UTF-8 bytes,
            // which is all the offsets need.
            if (u >= 0xD800 && u <= 0xDBFF && raw.size() - i >= 2 && unitAt(i) >= 0xDC00 && unitAt(i) <= 0xDFFF) {
                i += 2;
                cp = 0x10000;
            } else {
                cp = u;  // AppendUtf8 writes a lone surrogate as the replacement character
            }
        }
        scratch.clear();
        AppendUtf8(scratch, cp);
        // Each UTF-8 byte of a code point maps to the code point's first raw byte, e.g. "é" at raw
        // offset 6 of UTF-16LE text gives two entries of 6.
        offsets.insert(offsets.end(), scratch.size(), start);
    }
    // The closing entry maps the end of the text to the raw end, so a span that reaches the line's
    // end still has an offset.
    offsets.push_back(raw.size());
    return offsets;
}

}  // namespace

// What Render produces: the file's bytes and where its lines moved, so notes can cite line numbers
// of the rendered file.
struct DefinitionEditor::Rendered {
    std::string bytes;
    std::vector<std::int32_t> lineNumber;                 // the edited file's line of each line read
    std::map<std::pair<std::int32_t, int>, std::int32_t> added;  // (part, key) -> the added line
};

DefinitionEditor::DefinitionEditor(std::string bytes, std::string source)
    : source_(std::move(source)), base_(bytes), bytes_(std::move(bytes)) {
    // The size is checked before any decoding, so an oversized definition is refused without being
    // split.
    if (bytes_.size() > kMaxDefinitionBytes) {
        throw Error(kErrOutOfMemory, "Out of memory: " + source_ + " holds more than " +
                                         std::to_string(kMaxDefinitionBytes) + " bytes");
    }
    const DecodedText decoded = DecodeText(bytes_);
    encoding_ = static_cast<int>(decoded.encoding);
    // Only a UTF-8 file without a mark that fails UTF-8 validation counts as invalid; SetRig then
    // checks that each edit keeps the file's detected encoding.
    validText_ = decoded.encoding != TextEncoding::Utf8 || decoded.byteOrderMark || IsValidUtf8(bytes_);
    const std::size_t unit = decoded.encoding == TextEncoding::Utf8 ? 1 : 2;
    // The mark is 3 bytes in UTF-8 and 2 in UTF-16. It stays in bom_ and is written back unchanged
    // before the lines.
    const std::size_t bomSize = decoded.byteOrderMark ? (unit == 1 ? 3 : 2) : 0;
    bom_ = bytes_.substr(0, bomSize);
    SplitIntoLines(bomSize, unit);
    Scan();
    // The reader gets the decoded text split its own way, so CheckAgainstReader can also compare
    // those lines with lines_.
    CheckAgainstReader(SplitLines(decoded.text));
}

void DefinitionEditor::SplitIntoLines(std::size_t start, std::size_t unit) {
    const auto encoding = static_cast<TextEncoding>(encoding_);
    // Code units are single bytes for UTF-8 and byte pairs in the file's byte order for UTF-16.
    const auto unitAt = [&](std::size_t at) -> unsigned {
        if (unit == 1) return static_cast<unsigned char>(bytes_[at]);
        const auto a = static_cast<unsigned char>(bytes_[at]);
        const auto b = static_cast<unsigned char>(bytes_[at + 1]);
        return encoding == TextEncoding::Utf16BE ? (a << 8 | b) : (b << 8 | a);
    };
    std::map<std::string, int> eolCounts;
    std::size_t lineStart = start;
    std::size_t at = start;
    // A trailing byte that forms no whole UTF-16 unit stops the loop and stays in the last line's
    // raw bytes.
    while (at + unit <= bytes_.size()) {
        const unsigned u = unitAt(at);
        if (u != '\r' && u != '\n') {
            at += unit;
            continue;
        }
        std::size_t next = at + unit;
        // CR LF counts as one line end, and a lone CR or LF as one each; every line keeps its own
        // end bytes.
        if (u == '\r' && next + unit <= bytes_.size() && unitAt(next) == '\n') next += unit;
        lines_.push_back({bytes_.substr(lineStart, at - lineStart), bytes_.substr(at, next - at), {}});
        ++eolCounts[lines_.back().eol];
        lineStart = at = next;
    }
    // Text after the last line end makes a final line with no end; a file that ends with a line
    // end has no empty last line.
    if (lineStart < bytes_.size()) lines_.push_back({bytes_.substr(lineStart), {}, {}});
    for (Line& line : lines_) {
        // Each line is decoded to UTF-8 on its own. Scan reads this text, and RawOffsets maps its
        // offsets back to raw bytes.
        line.text = unit == 1 ? CodePointsToUtf8(Utf8ToCodePoints(line.raw))
                              : DecodeUtf16(line.raw, encoding == TextEncoding::Utf16BE);
    }
    // The most common line end becomes the default for added lines, with CR LF when the file has
    // none. On a tie the end whose bytes sort first wins: LF before CR before CR LF.
    defaultEol_ = Encode("\r\n");
    int most = 0;
    for (const auto& [eol, count] : eolCounts) {
        if (count > most) {
            most = count;
            defaultEol_ = eol;
        }
    }
}

DefinitionEditor DefinitionEditor::Open(const std::filesystem::path& file, std::string source) {
    std::string bytes = ReadFileBytes(file, source, kMaxDefinitionBytes);
    return DefinitionEditor(std::move(bytes), std::move(source));
}

// Walks the lines as the reader does, noting where each part's values stand.
void DefinitionEditor::Scan() {
    // The first line alone decides the dialect: it must be exactly kBlockDialectTitle.
    blockDialect_ = !lines_.empty() && lines_[0].text == kBlockDialectTitle;
    // There is one PartPlaces per slot, so a part number from 1 to kMaxParts indexes it directly.
    places_.assign(kPartSlots, PartPlaces{});
    bool animOpen = false;
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const std::string content = StripComment(lines_[n].text);
        const std::string lineKey = KeyOfContent(content, "[");
        if (!animOpen) {
            if (blockDialect_) {
                ScanBlockLine(content, lineKey, static_cast<std::int32_t>(n));
            } else {
                ScanOlderLine(lineKey, static_cast<std::int32_t>(n));
            }
            // In the block dialect, part.anim opens an animation only outside part blocks. No line
            // is scanned again until one whose content is ")", so key lines inside animations are
            // never taken for part values.
            if (depth_ == 0 && lineKey == "part.anim") animOpen = true;
        }
        if (animOpen && content == ")") animOpen = false;
    }
}

void DefinitionEditor::ScanOlderLine(const std::string& lineKey, std::int32_t n) {
    const std::string& text = At(lines_, n).text;
    // A later part.max replaces the count, and only parts numbered up to the latest count seen so
    // far are recorded. Its line is where Render adds lines for a part that has none.
    if (lineKey == "part.max") {
        scanPartCount_ = BoundedPartCount(ValueAfter(text, "=", ";", ValueKind::Number, 1).number);
        lastMaxLine_ = n;
        return;
    }
    const auto rig = std::find(kOlderKeys.begin(), kOlderKeys.end(), lineKey);
    const bool other = std::find(kOlderOtherPartKeys.begin(), kOlderOtherPartKeys.end(), lineKey) !=
                       kOlderOtherPartKeys.end();
    // part.name and part.parent lines hold no component, but they still mark where the part's
    // lines stand.
    if (rig == kOlderKeys.end() && !other) return;
    const std::int32_t part = ToInt32(ValueAfter(text, "[", "]", ValueKind::Number, 1).number);
    if (part < 1 || part > scanPartCount_) return;
    const auto [begin, end] = ContentOf(text);
    PartPlaces& places = At(places_, part);
    // anchor ends as the part's last line, after which Render adds lines. layout is its last line
    // with an "=" inside its content, and AddedLine copies that line's spacing.
    places.anchor = n;
    const std::size_t equals = text.find('=', begin);
    if (equals < end) places.layout = n;
    if (rig == kOlderKeys.end()) return;
    std::vector<Span> fields;
    // The single number runs from after the "=" and its blanks to the end of the content. A line
    // without "=" has no field, and LineWithEdits then appends " = " and the value at the
    // content's end.
    if (equals < end) {
        std::size_t first = equals + 1;
        while (first < end && IsBlank(text[first])) ++first;
        fields.push_back({first, end});
    }
    AddProperty(part, static_cast<int>(rig - kOlderKeys.begin()), n, std::move(fields), end);
}

void DefinitionEditor::ScanBlockLine(const std::string& content, const std::string& lineKey, std::int32_t n) {
    const std::string& text = At(lines_, n).text;
    // depth_ counts nested beginpart lines, and part values are taken only at depth 2. A beginpart
    // whose number lies outside 1 to the part count leaves the depth at 1.
    if (lineKey == "beginpart") {
        depth_ += 1;
        if (depth_ == 2) {
            const std::int32_t part = ToInt32(ValueAfter(text, "[", "]", ValueKind::Number, 1).number);
            if (part >= 1 && part <= scanPartCount_) {
                currentPart_ = part;
            } else {
                depth_ = 1;
            }
        }
    }
    // An endpart line lowers the depth before the checks below, so it is never a part's anchor and
    // added lines land before it.
    if (depth_ > 0 && LowerCase(content) == "endpart") depth_ -= 1;
    const std::string key = KeyOfContent(content, "=");
    // At depth 1, a max key sets the part count from the first number after its "=".
    if (depth_ == 1 && key == "max") scanPartCount_ = BoundedPartCount(FirstNumberOf(text));
    if (depth_ != 2 || currentPart_ < 1) return;
    PartPlaces& places = At(places_, currentPart_);
    // The beginpart line itself has content, so a part's anchor is at least that line.
    if (!content.empty()) places.anchor = n;
    if (!key.empty()) places.layout = n;
    const auto known = std::find_if(kBlockKeys.begin(), kBlockKeys.end(),
                                    [&](const BlockKey& k) { return k.name == key; });
    if (known == kBlockKeys.end()) return;
    // The numbers: the first after the "=", each further one after the next ",".
    const auto [begin, end] = ContentOf(text);
    std::vector<Span> fields;
    // Each field is trimmed of blanks but keeps an empty span when a number is missing, e.g. "rect
    // = 1,,3" gives three fields, the second one empty.
    std::size_t from = text.find('=', begin) + 1;
    while (true) {
        const std::size_t comma = std::min(text.find(',', from), end);
        Span span{from, comma};
        while (span.begin < span.end && IsBlank(text[span.begin])) ++span.begin;
        while (span.end > span.begin && IsBlank(text[span.end - 1])) --span.end;
        fields.push_back(span);
        if (comma >= end) break;
        from = comma + 1;
    }
    AddProperty(currentPart_, static_cast<int>(known - kBlockKeys.begin()), n, std::move(fields), end);
}

double DefinitionEditor::FirstNumberOf(std::string_view text) {
    return ValueAfter(text, "=", ",", ValueKind::Number, 1).number;
}

void DefinitionEditor::AddProperty(std::int32_t part, int key, std::int32_t n, std::vector<Span> fields,
                                   std::size_t end) {
    const auto index = static_cast<std::int32_t>(properties_.size());
    properties_.push_back({n, part, key, std::move(fields), end});
    // The text between the first two numbers of the first block line with two or more becomes the
    // separator for added lines and appended numbers.
    if (blockDialect_ && separator_.empty() && properties_.back().fields.size() >= 2) {
        const std::string& text = At(lines_, n).text;
        const auto& f = properties_.back().fields;
        separator_ = text.substr(f[0].end, f[1].begin - f[0].end);
    }
    // A later line for the same component replaces the site's property and field, so the last line
    // counts. Every line is kept in `lines` for the note.
    const auto mark = [&](int c, int field) {
        Site& site = At(At(places_, part).sites, c);
        site.property = index;
        site.field = field;
        site.lines.push_back(n);
    };
    if (!blockDialect_) {
        mark(key, 1);
        return;
    }
    const BlockKey& blockKey = At(kBlockKeys, key);
    // A position whose component is -1 (the third number of pos) gets no site but still counts
    // toward the field number.
    for (int f = 0; f < blockKey.count; ++f) {
        if (At(blockKey.fields, f) >= 0) mark(At(blockKey.fields, f), f + 1);
    }
}

// Reads the lines with the reader itself: a definition it refuses is refused here, and the values the
// editor found at its places must be the reader's, or the editor would change the wrong characters.
void DefinitionEditor::CheckAgainstReader(const std::vector<std::string>& decodedLines) {
    auto model = std::make_unique<CharacterModel>();
    ViewState view;
    ErrorReport report;
    const DefinitionInfo info = ReadDefinitionLines(*model, view, report, decodedLines, source_);
    // The ", " separator is used only when no block line has two numbers to take a separator from.
    if (separator_.empty()) separator_ = ", ";
    // The reader's lines must match lines_ one for one, or the places Scan found would not be the
    // lines the reader used.
    bool same = decodedLines.size() == lines_.size();
    for (std::size_t n = 0; same && n < lines_.size(); ++n) same = decodedLines[n] == lines_[n].text;
    // original_ holds the values as read, indexed by part from 1. current_ starts as a copy, and
    // SetRig changes only current_.
    original_.assign(static_cast<std::size_t>(model->PartCount) + 1, Components{});
    for (int i = 1; i <= model->PartCount && same; ++i) {
        const PartType& part = model->Part[i];
        const auto& offset = At(info.definedOffset, i);
        Components& values = At(original_, i);
        values = {double(part.rectXDef),   double(part.rectYDef), double(part.rectWDef), double(part.rectHDef),
                  double(part.centerXDef), double(part.centerYDef), double(offset[0]),    double(offset[1]),
                  double(part.posA),       double(part.scaleXDef), double(part.scaleYDef), double(part.layerDef)};
        partNames_.push_back(part.name);
        // Every component of every part must read the same through its site as through the reader,
        // including the defaults of components that no line sets.
        for (int c = 0; c < kComponents; ++c) same = same && FieldValue(i, c) == At(values, c);
    }
    if (!same) {
        throw Error(kErrInternal, "Internal error: the definition editor cannot place the values of " + source_);
    }
    current_ = original_;
}

double DefinitionEditor::FieldValue(std::int32_t part, int c) const {
    const Site& site = At(At(places_, part).sites, c);
    if (site.property < 0) return DefaultOf(c);
    const PropertyLine& property = At(properties_, site.property);
    // A line with fewer numbers than the field reads the component as ReadComponent of empty text,
    // which the check in the constructor compares against the reader.
    if (static_cast<std::size_t>(site.field) > property.fields.size()) return ReadComponent(c, {});
    const Span span = At(property.fields, site.field - 1);
    return ReadComponent(c, std::string_view(At(lines_, property.line).text)
                                .substr(span.begin, span.end - span.begin));
}

// The count comes from the reader's model as checked, not from the part count Scan saw.
std::int32_t DefinitionEditor::PartCount() const { return static_cast<std::int32_t>(partNames_.size()); }

const std::string& DefinitionEditor::PartName(std::int32_t part) const {
    if (part < 1 || part > PartCount()) throw IndexError("part " + std::to_string(part) + " of " + source_);
    // Part numbers are 1-based, while partNames_ is 0-based.
    return At(partNames_, part - 1);
}

std::int32_t DefinitionEditor::FindPart(std::string_view numberOrName) const {
    const std::string key = LowerCase(Trim(numberOrName));
    // Up to three digits are tried as a number first, so "3" means part 3 even if another part is
    // named "3". A number outside the parts falls back to matching names.
    if (!key.empty() && key.size() < 4 && key.find_first_not_of("0123456789") == std::string::npos) {
        const int number = std::stoi(key);
        if (number >= 1 && number <= PartCount()) return number;
    }
    if (key == "0") return 0;
    for (std::int32_t i = 1; i <= PartCount(); ++i) {
        // Names compare without letter case and without surrounding blanks.
        if (LowerCase(Trim(At(partNames_, i - 1))) == key) return i;
    }
    return 0;
}

PartRig DefinitionEditor::Rig(std::int32_t part) const {
    if (part < 1 || part > PartCount()) throw IndexError("part " + std::to_string(part) + " of " + source_);
    const Components& v = At(current_, part);
    // Values are cast back to the types of the rig; they were stored from such types, so nothing
    // is lost.
    const auto i = [&](int c) { return static_cast<std::int32_t>(At(v, c)); };
    const auto f = [&](int c) { return static_cast<float>(At(v, c)); };
    PartRig rig;
    rig.rect = {i(kRectX), i(kRectY), i(kRectW), i(kRectH)};
    rig.center = {i(kCenterX), i(kCenterY)};
    rig.pos = {i(kPosX), i(kPosY)};
    rig.angle = f(kAngle);
    rig.scale = {f(kScaleX), f(kScaleY)};
    rig.layer = i(kLayer);
    return rig;
}

namespace {

// The components of a rig; reals as the file will read them back once written.
std::array<double, 12> ComponentsOf(const PartRig& rig) {
    // Each real goes through FormatReal and back. current_ thus holds the value the written file
    // will read as, and a value that writes to the same text as before counts as no change.
    const auto real = [](float value) {
        return static_cast<double>(static_cast<float>(ReadNumber(FormatReal(value))));
    };
    return {double(rig.rect[0]),   double(rig.rect[1]),   double(rig.rect[2]), double(rig.rect[3]),
            double(rig.center[0]), double(rig.center[1]), double(rig.pos[0]),  double(rig.pos[1]),
            real(rig.angle),       real(rig.scale[0]),    real(rig.scale[1]),  double(rig.layer)};
}

}  // namespace

// Raises the error SetRig raises for values it cannot write for the part.
void DefinitionEditor::CheckSetRig(std::int32_t part, const Components& wanted) const {
    const auto k = static_cast<std::size_t>(part);
    const Components& read = original_[k];
    // In the block dialect, a part with no block line has no anchor, and a line for a component
    // that no line sets could not be placed inside its block. Changing such a component is
    // refused.
    for (int c = 0; c < kComponents && blockDialect_ && places_[k].anchor < 0; ++c) {
        const auto n = static_cast<std::size_t>(c);
        if (places_[k].sites[n].property < 0 && wanted[n] != read[n]) {
            throw Error(kErrBadFileContent, "Part " + std::to_string(part) + " has no block in " + source_ +
                                                " that a line could be added to");
        }
    }
    // A rectangle the file gives with a negative size may stay or come back; no other may have one.
    const auto rectOf = [](const Components& v) { return std::array<double, 4>{v[0], v[1], v[2], v[3]}; };
    // Example: the file gives a width of -5. Keeping that rectangle, or restoring it after another
    // change, passes; any new rectangle with a negative width or height raises.
    if ((wanted[kRectW] < 0 || wanted[kRectH] < 0) && rectOf(wanted) != rectOf(current_[k]) &&
        rectOf(wanted) != rectOf(read)) {
        throw Error(kErrOverflow, "Overflow: the rectangle of part " + std::to_string(part) + " (" + source_ +
                                      ") cannot have a negative size (" + FormatValue(kRectW, wanted[kRectW]) +
                                      " by " + FormatValue(kRectH, wanted[kRectH]) + ")");
    }
}

std::vector<EditNote> DefinitionEditor::SetRig(std::int32_t part, const PartRig& rig) {
    if (part < 1 || part > PartCount()) {
        throw IndexError("part " + std::to_string(part) + " does not exist: " + source_ + " has parts 1 to " +
                         std::to_string(PartCount()));
    }
    // Only the three reals are checked here, before anything changes.
    for (const float value : {rig.angle, rig.scale[0], rig.scale[1]}) {
        if (!std::isfinite(value)) {
            throw Error(kErrOverflow, "Overflow: an angle or scale of part " + std::to_string(part) + " (" + source_ +
                                          ") must be a finite number");
        }
    }
    const Components wanted = ComponentsOf(rig);
    CheckSetRig(part, wanted);
    Components& values = At(current_, part);
    const Components before = values;
    // Values that are equal after rounding through the file's format change nothing and give no
    // notes.
    if (wanted == before) return {};
    values = wanted;
    // Render starts from the lines as opened and from all of current_. Each SetRig therefore
    // rewrites every edit so far, and a value set back to its original restores its line's bytes.
    Rendered rendered = Render();
    // UTF-8 without a mark that is not valid UTF-8 reads as UTF-16 once its length is even: such a
    // file cannot take every edit.
    if (!validText_ && DecodeText(rendered.bytes).encoding != static_cast<TextEncoding>(encoding_)) {
        // The values are restored and bytes_ is replaced only after this check, so a refused edit
        // leaves the editor as it was.
        values = before;
        throw Error(kErrBadFileContent, source_ + " holds bytes that are not UTF-8: this change would make it read "
                                                  "as UTF-16. Save it as UTF-8 with a mark, or as UTF-16.");
    }
    bytes_ = std::move(rendered.bytes);
    std::vector<EditNote> notes;
    // One note is made per property with any changed component, in the order of kProperties.
    for (int p = 0; p < static_cast<int>(kProperties.size()); ++p) {
        const PropertyName& property = At(kProperties, p);
        if (!std::equal(before.begin() + property.first, before.begin() + property.first + property.count,
                        wanted.begin() + property.first)) {
            notes.push_back(Note(part, p, before, rendered));
        }
    }
    return notes;
}

EditNote DefinitionEditor::Note(std::int32_t part, int p, const Components& before, const Rendered& rendered) const {
    const PropertyName& property = At(kProperties, p);
    const Components& after = At(current_, part);
    // The property's values as a comma-separated list, e.g. "0, 0, 32, 16" for a rect.
    const auto values = [&](const Components& v) {
        std::string text;
        for (int c = property.first; c < property.first + property.count; ++c) {
            if (!text.empty()) text += ", ";
            text += FormatValue(c, At(v, c));
        }
        return text;
    };
    EditNote note;
    std::string remark;
    // The note cites the line of the property's first changed component; the loop stops once a
    // line is found.
    for (int c = property.first; c < property.first + property.count && note.line == 0; ++c) {
        if (At(before, c) == At(after, c)) continue;
        const Site& site = At(At(places_, part).sites, c);
        // A component with no site was added by Render, which files its line under the part and
        // the key: the component itself in the older dialect, and the block key holding it
        // otherwise.
        if (site.property < 0) {
            const int key = blockDialect_ ? BlockKeyOf(c) : c;
            const auto added = rendered.added.find({part, key});
            note.line = added != rendered.added.end() ? added->second : 0;
            remark = " (a line added)";
            continue;
        }
        // The number is the line's place in the rendered file, after any lines added above it.
        note.line = At(rendered.lineNumber, 
            properties_[static_cast<std::size_t>(site.property)].line);
        if (site.lines.size() > 1) {
            note.repeatedProperty = true;
            std::string others;
            for (std::size_t k = 0; k + 1 < site.lines.size(); ++k) {
                others += (k == 0 ? "" : ", ") + std::to_string(At(rendered.lineNumber, site.lines[k]));
            }
            remark = std::string(" (") + std::string(property.name) + " is set on more than one line: also on line" +
                     (site.lines.size() > 2 ? "s " : " ") + others + "; the later line counts, so it was changed)";
        }
    }
    note.text = "line " + std::to_string(note.line) + ": " + std::string(property.name) + " " + values(before) +
                " -> " + values(after) + remark;
    return note;
}

DefinitionEditor::Rendered DefinitionEditor::Render() const {
    // Edits collect per property line. Additions collect per line they go after, as (part, key)
    // pairs.
    std::vector<std::vector<std::pair<int, std::string>>> edits(properties_.size());
    std::vector<std::vector<std::pair<std::int32_t, int>>> additions(lines_.size());
    for (std::int32_t part = 1; part <= PartCount(); ++part) {
        const PartPlaces& places = At(places_, part);
        for (int c = 0; c < kComponents; ++c) {
            const auto k = static_cast<std::size_t>(c);
            const double value = At(current_, part)[k];
            // Only components that differ from the file as opened are written, so unchanged lines
            // keep their bytes exactly.
            if (value == At(original_, part)[k]) continue;
            const Site& site = places.sites[k];
            if (site.property >= 0) {
                At(edits, site.property).emplace_back(site.field, FormatValue(c, value));
                continue;
            }
            // In the block dialect a line is added per key, so changing both x and y of a missing
            // center adds a single center line.
            const std::pair<std::int32_t, int> added{part, blockDialect_ ? BlockKeyOf(c) : c};
            const std::int32_t anchor = places.anchor >= 0 ? places.anchor : lastMaxLine_;
            auto& list = At(additions, std::max(anchor, 0));
            // A pair is added once even when several of its components changed.
            if (std::find(list.begin(), list.end(), added) == list.end()) list.push_back(added);
        }
    }
    std::vector<std::string> edited(lines_.size());
    std::vector<bool> isEdited(lines_.size(), false);
    for (std::size_t p = 0; p < properties_.size(); ++p) {
        if (edits[p].empty()) continue;
        const auto line = static_cast<std::size_t>(properties_[p].line);
        edited[line] = LineWithEdits(properties_[p], edits[p]);
        isEdited[line] = true;
    }
    Rendered rendered;
    rendered.bytes = bom_;
    rendered.lineNumber.resize(lines_.size());
    std::int32_t number = 0;
    // lineNumber maps each original line to its 1-based number in the output, counting the lines
    // added before it.
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        rendered.lineNumber[n] = ++number;
        rendered.bytes += isEdited[n] ? edited[n] : line.raw;
        auto& list = additions[n];
        if (list.empty()) {
            rendered.bytes += line.eol;
            continue;
        }
        // Lines added after one line follow part number, then key order.
        std::sort(list.begin(), list.end());
        // Added lines go between the line and its own end. After a last line without an end they
        // use the file's common end, and the file still ends without one.
        const std::string& eol = line.eol.empty() ? defaultEol_ : line.eol;
        for (const auto& added : list) {
            rendered.bytes += eol;
            rendered.bytes += Encode(AddedLine(added.first, added.second));
            rendered.added[added] = ++number;
        }
        rendered.bytes += line.eol;
    }
    return rendered;
}

// The line with the numbers of `edits` (1-based number, new text) replaced; numbers the line lacks are
// appended after its last one, with those between them written as they read now.
std::string DefinitionEditor::LineWithEdits(const PropertyLine& property,
                                            const std::vector<std::pair<int, std::string>>& edits) const {
    const Line& line = At(lines_, property.line);
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> pieces;  // where, length, text
    // `last` is the highest field edited, including fields the line does not have yet.
    int last = 0;
    for (const auto& [field, text] : edits) {
        last = std::max(last, field);
        if (static_cast<std::size_t>(field) > property.fields.size()) continue;
        const Span span = At(property.fields, field - 1);
        pieces.emplace_back(span.begin, span.end - span.begin, text);
    }
    const auto present = static_cast<int>(property.fields.size());
    if (last > present) {
        // Appended numbers use this line's own separator when it has two numbers, and the file's
        // separator otherwise.
        std::string separator = separator_;
        if (present >= 2) {
            separator = line.text.substr(property.fields[0].end, property.fields[1].begin - property.fields[0].end);
        }
        std::string tail;
        for (int field = present + 1; field <= last; ++field) {
            // Field 1 is missing only on an older-dialect line without "=", which gets " = "
            // before its number.
            tail += field == 1 ? " = " : separator;
            // Numbers between the last present one and the edited one are written with their
            // current values, and "0" for a position that no component reads.
            const int c = blockDialect_ ? At(At(kBlockKeys, property.key).fields, field - 1)
                                        : property.key;
            tail += c < 0 ? "0" : FormatValue(c, At(current_, property.part)[static_cast<std::size_t>(c)]);
        }
        // The tail goes right after the last number, or at the end of the content, before blanks
        // and a comment.
        pieces.emplace_back(present > 0 ? property.fields.back().end : property.contentEnd, 0, tail);
    }
    // A stable sort by position puts the pieces in line order for the single pass below. A
    // replacement of an empty last field, which starts where the tail does, stays before it.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    // Spans are positions in the UTF-8 text, and offsets turns them into raw byte positions, so
    // the untouched bytes between pieces are copied as they stand in the file.
    const std::vector<std::size_t> offsets = RawOffsets(line.raw, static_cast<TextEncoding>(encoding_));
    std::string out;
    std::size_t cursor = 0;
    for (const auto& [where, length, text] : pieces) {
        out.append(line.raw, cursor, offsets[where] - cursor);
        out += Encode(text);
        cursor = offsets[where + length];
    }
    out.append(line.raw, cursor, std::string::npos);
    return out;
}

// How the file spells a key: as it writes the same key elsewhere, else in the letter case of its
// other keys.
std::string DefinitionEditor::KeySpelling(int key) const {
    const std::string canonical(blockDialect_ ? At(kBlockKeys, key).name
                                              : At(kOlderKeys, key));
    std::string style;
    for (const PropertyLine& property : properties_) {
        const std::string& text = At(lines_, property.line).text;
        const std::size_t begin = ContentOf(text).first;
        // The key as written runs from the content start to "=" in the block dialect and to "[" in
        // the older one, with blanks trimmed.
        const std::size_t end = text.find(blockDialect_ ? '=' : '[', begin);
        std::string written(TrimBlanksAndTabs(std::string_view(text).substr(begin, end - begin)));
        if (property.key == key) return written;
        // Without a line of the same key, the file's first property line sets the letter case.
        if (style.empty()) style = written;
    }
    // With no capitals in the style the lower-case name stays; with no small letters it becomes
    // all capitals. A mix capitalizes each dot-separated word, e.g. the style "Part.Rect.X" turns
    // "part.pos.a" into "Part.Pos.A". An empty style keeps the name as it is.
    const bool lower = std::none_of(style.begin(), style.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool upper = std::none_of(style.begin(), style.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    std::string spelled = canonical;
    for (std::size_t k = 0; k < spelled.size(); ++k) {
        const bool wordStart = k == 0 || spelled[k - 1] == '.';
        if (!lower && (upper || wordStart) && spelled[k] >= 'a' && spelled[k] <= 'z') {
            spelled[k] = static_cast<char>(spelled[k] - 'a' + 'A');
        }
    }
    return spelled;
}

// An added line for the part's key in the indentation and spacing of a line near it.
std::string DefinitionEditor::AddedLine(std::int32_t part, int key) const {
    const PartPlaces& places = At(places_, part);
    std::int32_t layout = places.layout;
    // Without a line of the part's own, the file's first property line lends its layout.
    if (layout < 0 && !properties_.empty()) layout = properties_.front().line;
    std::string spelled = KeySpelling(key);
    // Older-dialect keys carry the part number in brackets, e.g. "part.layer[3]".
    if (!blockDialect_) spelled += "[" + std::to_string(part) + "]";
    std::string values;
    if (blockDialect_) {
        const BlockKey& blockKey = At(kBlockKeys, key);
        // A block line writes every number of its key: the current values, and "0" for the unread
        // third number of pos, e.g. "pos = 10, -4, 0, 1.5" with a ", " separator.
        for (int f = 0; f < blockKey.count; ++f) {
            const int c = At(blockKey.fields, f);
            if (f > 0) values += separator_;
            values += c < 0 ? "0" : FormatValue(c, At(current_, part)[static_cast<std::size_t>(c)]);
        }
    } else {
        values = FormatValue(key, At(current_, part)[static_cast<std::size_t>(key)]);
    }
    // With no line to copy, the line is the key, " = " and the values.
    if (layout < 0) return spelled + " = " + values;
    const std::string& text = At(lines_, layout).text;
    const std::size_t indent = ContentOf(text).first;
    const std::size_t equals = text.find('=', indent);
    std::size_t keyEnd = equals;
    while (keyEnd > indent && IsBlank(text[keyEnd - 1])) --keyEnd;
    std::size_t valueStart = equals + 1;
    while (valueStart < text.size() && IsBlank(text[valueStart])) ++valueStart;
    std::string gap = text.substr(keyEnd, equals - keyEnd);
    // A gap wider than one blank aligns the "=" signs: keep the column.
    if (gap.size() > 1 && gap.find('\t') == std::string::npos) {
        // Example: "  rect   = ..." has its "=" at column 9. "layer" after an indent of 2 ends at
        // column 7, so the gap becomes 2 blanks and the "=" stays at column 9.
        const std::size_t taken = indent + spelled.size();
        gap.assign(equals > taken ? equals - taken : 1, ' ');
    }
    // The indentation, and the text between "=" and the first value, are copied from the layout
    // line.
    return text.substr(0, indent) + spelled + gap + "=" + text.substr(equals + 1, valueStart - equals - 1) + values;
}

std::string DefinitionEditor::Encode(std::string_view utf8) const {
    const auto encoding = static_cast<TextEncoding>(encoding_);
    // UTF-8 text passes through unchanged. For UTF-16, the little-endian form has each byte pair
    // swapped for big-endian files.
    if (encoding == TextEncoding::Utf8) return std::string(utf8);
    std::string le = EncodeUtf16LE(utf8, false);
    if (encoding == TextEncoding::Utf16BE) {
        for (std::size_t k = 0; k + 1 < le.size(); k += 2) std::swap(le[k], le[k + 1]);
    }
    return le;
}

const std::string& DefinitionEditor::Bytes() const { return bytes_; }

// This compares bytes rather than tracking edits, so setting the values back to those of the last
// save or open gives false.
bool DefinitionEditor::Changed() const { return bytes_ != base_; }

void DefinitionEditor::Save(const std::filesystem::path& file) {
    // Only the first save of an editor makes a backup, and only when the file exists as a regular
    // file. The backup copies the file's bytes on disk, not the bytes this editor opened.
    if (!saved_) {
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            const std::string previous = ReadFileBytes(file, source_, kMaxReadBytes);
            std::filesystem::path backup = file;
            backup.replace_extension(".bak");
            // The backup's name in messages is the source name with its extension replaced, e.g.
            // "chars/20.bak".
            const std::string shown = std::filesystem::path(source_).replace_extension(".bak").generic_string();
            WriteFileAtomically(backup, previous, shown);
        }
    }
    WriteFileAtomically(file, bytes_, source_);
    saved_ = true;
    // The saved bytes become the base that Changed compares with. lines_ and original_ stay those
    // of the file as opened, so later edits are still rendered from them.
    base_ = bytes_;
}

}  // namespace tev::model
