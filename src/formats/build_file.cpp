/*
 * Parses a character's build file, line by line, into a BuildFile. ReadBuildFile drops a leading
 * three-byte mark and chooses UTF-8 or Windows-1252. It then strips ";" comments and blanks from
 * each line and tracks whether the current section is [Character] or an animation section. Values
 * are parsed by Reader, which holds the file name and the current line so that every failure
 * throws one error naming both; SetLine must be called before a line's values are parsed. Hurt and
 * hurt boxes fill the file defaults under [Character] and the section otherwise, while every other
 * key needs an animation section.
 */
#include "formats/build_file.h"

#include "base/error.h"
#include "base/text_encoding.h"

#include <charconv>

namespace tev::formats {

namespace {

// At most 80 characters of a word a message quotes, so that a broken file cannot flood the terminal.
std::string Quoted(std::string_view text) {
    // Longer text keeps its first 80 bytes and gets "..." inside the closing quote.
    constexpr std::size_t kShown = 80;
    if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kShown)) + "...\"";
}

// Keeps the file's name and the current line so each parse failure says where it happened; it
// refers to the caller's `shown`, which must outlive it.
class Reader {
public:
    Reader(const std::string& shown) : shown_(shown) {}

    // Never returns, which callers rely on, as YesNo does when it ends without a return after it.
    [[noreturn]] void Fail(const std::string& what) const {
        throw Error(kErrBadFileContent, shown_ + " line " + std::to_string(line_) + ": " + what);
    }

    void SetLine(std::int32_t line) { line_ = line; }
    std::int32_t line() const { return line_; }

    // Reads a whole decimal number from low to high inclusive. from_chars takes no leading blank
    // or plus sign, and the end check refuses trailing text, so "12x" fails; a value too large for
    // 64 bits also fails as not a whole number.
    std::int64_t Number(std::string_view value, const std::string& key, std::int64_t low, std::int64_t high) const {
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
            Fail(key + " = " + Quoted(value) + " is not a whole number");
        }
        if (number < low || number > high) {
            Fail(key + " = " + std::string(value) + " is outside " + std::to_string(low) + " to " + std::to_string(high));
        }
        return number;
    }

    bool YesNo(std::string_view value, const std::string& key) const {
        // Compared in lower case, so "Yes" and "TRUE" both count; any other word fails.
        const std::string lower = LowerCase(value);
        if (lower == "yes" || lower == "1" || lower == "true") return true;
        if (lower == "no" || lower == "0" || lower == "false") return false;
        Fail(key + " = " + Quoted(value) + " is neither yes nor no");
    }

    // Part groups: names separated by blanks, groups by "|"; an empty group is a mistake.
    std::vector<PartNames> Groups(std::string_view value, const std::string& key) const {
        std::vector<PartNames> groups;
        std::size_t start = 0;
        // Each pass takes the text up to the next "|" or the end: "a b | c" gives {a, b} and {c},
        // while "a||b" or a trailing "|" leaves an empty group and fails.
        while (true) {
            const std::size_t bar = value.find('|', start);
            const std::string_view group = value.substr(start, bar == std::string_view::npos ? value.npos : bar - start);
            PartNames names;
            std::size_t at = 0;
            while (at < group.size()) {
                const std::size_t from = group.find_first_not_of(" \t", at);
                if (from == std::string_view::npos) break;
                // A name ends at the next blank or tab, or at the end of the group when there is
                // none.
                const std::size_t to = std::min(group.find_first_of(" \t", from), group.size());
                names.emplace_back(group.substr(from, to - from));
                at = to;
            }
            if (names.empty()) Fail(key + " = " + Quoted(value) + " has a group without a part name");
            groups.push_back(std::move(names));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        return groups;
    }

    HurtSetting Hurt(std::string_view value) const {
        HurtSetting hurt;
        hurt.line = line_;
        const std::string lower = LowerCase(value);
        if (lower == "auto") {
            hurt.kind = HurtSetting::Kind::Auto;
        } else if (lower == "none") {
            hurt.kind = HurtSetting::Kind::None;
        } else {
            hurt.kind = HurtSetting::Kind::Groups;
            hurt.groups = Groups(value, "hurt");
        }
        return hurt;
    }

    // "GROUPS : A-B" or "GROUPS : A".
    AttackSetting Attack(std::string_view value) const {
        // The last colon splits names from elements, so the part names before it may themselves
        // hold colons.
        const std::size_t colon = value.rfind(':');
        if (colon == std::string_view::npos) {
            Fail("attack = " + Quoted(value) + " needs the elements after a colon (attack = parts : 2-3)");
        }
        AttackSetting attack;
        attack.line = line_;
        attack.groups = Groups(TrimBlanksAndTabs(value.substr(0, colon)), "attack");
        const std::string_view range = TrimBlanksAndTabs(value.substr(colon + 1));
        // The dash is searched for from the second character, so a leading "-" is not taken as the
        // separator and "-3" fails as below 0; "2-3" gives first 2 and last 3.
        const std::size_t dash = range.find('-', 1);
        // The limit keeps both ends within int32, so the casts below cannot change a value.
        const std::int64_t limit = 2147483647;
        attack.first = static_cast<std::int32_t>(Number(TrimBlanksAndTabs(range.substr(0, dash)), "attack's first element", 0, limit));
        // Without a dash the attack covers one element: ": 4" gives first and last 4.
        attack.last = dash == std::string_view::npos
                          ? attack.first
                          : static_cast<std::int32_t>(Number(TrimBlanksAndTabs(range.substr(dash + 1)), "attack's last element", 0, limit));
        if (attack.last < attack.first) {
            Fail("attack's elements " + std::string(range) + " run backwards");
        }
        return attack;
    }

private:
    const std::string& shown_;
    std::int32_t line_ = 0;
};

}  // namespace

BuildFile ReadBuildFile(std::string_view bytes, const std::string& shown) {
    // The leading three-byte mark is dropped so that it cannot become part of the first key or
    // section name.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::string text = IsValidUtf8(bytes) ? std::string(bytes) : DecodeWindows1252(bytes);
    BuildFile file;
    file.shown = shown;
    Reader reader(shown);
    bool inCharacter = false;
    bool characterSeen = false;
    BuildSection* section = nullptr;
    std::int32_t number = 0;
    // Lines are counted from 1 in the order SplitLines returns them, and the count reaches the
    // reader before any check, so failures name this line.
    for (const std::string& raw : SplitLines(text)) {
        reader.SetLine(++number);
        std::string_view line = raw;
        // Checked before the comment is cut, so a NUL anywhere on the line fails, even after ";".
        if (line.find('\0') != std::string_view::npos) reader.Fail("the line holds a NUL byte");
        // Everything from the first ";" on is a comment, even inside a value, so no value can hold
        // a semicolon.
        line = TrimBlanksAndTabs(line.substr(0, line.find(';')));
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') reader.Fail("the section line " + Quoted(line) + " does not end in \"]\"");
            const std::string name(TrimBlanksAndTabs(line.substr(1, line.size() - 2)));
            if (name.empty()) reader.Fail("a section needs a name: [Character] or the name of an animation");
            // Cleared at every section line, so keys after [Character] cannot reach the animation
            // section before it.
            section = nullptr;
            inCharacter = LowerCase(name) == "character";
            if (inCharacter) {
                if (characterSeen) reader.Fail("[Character] is given twice");
                characterSeen = true;
                continue;
            }
            // Names are compared in lower case with each earlier section, so [Walk] after [walk]
            // fails, naming the line of the first.
            for (const BuildSection& s : file.sections) {
                if (LowerCase(s.animation) == LowerCase(name)) {
                    reader.Fail("the section " + Quoted(name) + " is given twice (first on line " + std::to_string(s.line) + ")");
                }
            }
            // The pointer is taken after push_back because pushing may move the earlier sections;
            // it is used only until the next section line.
            file.sections.push_back({});
            section = &file.sections.back();
            section->animation = name;
            section->line = number;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) reader.Fail(Quoted(line) + " is neither a section nor key = value");
        const std::string key = LowerCase(TrimBlanksAndTabs(line.substr(0, equals)));
        const std::string_view value = TrimBlanksAndTabs(line.substr(equals + 1));
        // A key before any section line fails; under [Character], `section` is null and
        // `inCharacter` is set.
        if (!inCharacter && section == nullptr) reader.Fail("the key " + Quoted(key) + " comes before any section");

        // Hurt and hurt boxes go to the section when there is one, else to the file's defaults. A
        // repeated key replaces the earlier value, here and for action, loopstart and hold, while
        // each attack line adds one more attack.
        if (key == "hurt") {
            if (section != nullptr) {
                section->hurt = reader.Hurt(value);
            } else {
                file.hurt = reader.Hurt(value);
            }
        } else if (key == "hurt boxes") {
            const auto boxes = static_cast<std::int32_t>(reader.Number(value, key, 1, kMaxHurtBoxes));
            if (section != nullptr) {
                section->hurtBoxes = boxes;
            } else {
                file.hurtBoxes = boxes;
            }
        } else if (section == nullptr) {
            reader.Fail("[Character] takes hurt and hurt boxes, not " + Quoted(key));
        } else if (key == "action") {
            section->action = reader.Number(value, key, 0, kMaxActionNumber);
            section->actionLine = number;
        } else if (key == "loopstart") {
            section->loopStart = static_cast<std::int32_t>(reader.Number(value, key, 0, 2147483647));
            section->loopStartLine = number;
        } else if (key == "hold") {
            section->hold = reader.YesNo(value, key);
        } else if (key == "attack") {
            section->attacks.push_back(reader.Attack(value));
        } else {
            reader.Fail("unknown key " + Quoted(key) + " (known: action, loopstart, hold, hurt, hurt boxes, attack)");
        }
    }
    return file;
}

}  // namespace tev::formats
