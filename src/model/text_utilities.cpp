#include "model/text_utilities.h"

#include "base/numeric.h"
#include "base/text_encoding.h"

#include <algorithm>

namespace tev::model {

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string StripComment(std::string_view s) {
    // Tabs are blanks, so they never move the first ";": cut there, then trim once.
    std::string t(s.substr(0, s.find(';')));
    std::replace(t.begin(), t.end(), '\t', ' ');
    const auto first = t.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    t.erase(t.find_last_not_of(' ') + 1);
    t.erase(0, first);
    return t;
}

std::string ReplaceAll(std::string_view s, std::string_view find, std::string_view replacement) {
    std::string t(s);
    if (t.empty() || find.empty() || find == replacement) return t;
    if (replacement.find(find) != std::string_view::npos) {
        // Restarting would never end here; replace each original occurrence once instead.
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = t.find(find); at != std::string::npos; at = t.find(find, from)) {
            out.append(t, from, at - from).append(replacement);
            from = at + find.size();
        }
        return out.append(t, from);
    }
    // Each search behaves as one from the start: no occurrence can begin earlier than
    // find.size() - 1 characters before the last replacement, since the text before it held none.
    std::size_t at = t.find(find);
    while (at != std::string::npos) {
        t.replace(at, find.size(), replacement);
        at = t.find(find, at >= find.size() - 1 ? at - (find.size() - 1) : 0);
    }
    return t;
}

std::string KeyBefore(std::string_view s, std::string_view delimiter) {
    if (s.empty()) return {};
    return KeyOfContent(StripComment(s), delimiter);
}

std::string KeyOfContent(std::string_view t, std::string_view delimiter) {
    // Lower-casing touches only the letters A to Z, so a delimiter without letters is found in the
    // text as it is, and only the key before it needs lower-casing.
    const bool letters = std::any_of(delimiter.begin(), delimiter.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    const auto at = letters ? LowerCase(t).find(LowerCase(delimiter)) : t.find(delimiter);
    if (at == std::string::npos) return {};
    std::string_view key = t.substr(0, at);
    const auto last = key.find_last_not_of(' ');
    return LowerCase(key.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

double Value::AsNumber() const { return isNumber ? number : ReadNumber(text); }

std::string Value::AsText() const { return isNumber ? FormatNumber(number) : text; }

std::string_view TrimView(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

Value ValueAfter(std::string_view s, std::string_view open, std::string_view close, ValueKind kind,
                 std::int32_t n) {
    if (s.empty() || open.empty()) return Value{};
    const std::string stripped = StripComment(s);
    const std::string o = LowerCase(open);
    const std::string c = LowerCase(close);
    // Views into the stripped line: long lines are scanned, not copied, once per occurrence.
    std::string_view t = stripped;
    std::int32_t i = 0;
    while (i < n) {
        const auto at = t.find(o);
        if (at == std::string_view::npos) break;
        t = TrimView(t.substr(at + o.size()));
        ++i;
    }
    if (i < n) return Value{};
    if (!c.empty()) {
        const auto at = t.find(c);
        if (at != std::string_view::npos) t = TrimView(t.substr(0, at));
    }
    if (kind == ValueKind::Number) return Value{true, ReadNumber(t), {}};
    return Value{false, 0.0, std::string(t)};
}

bool PartValid(const CharacterModel& model, std::int64_t i) { return i >= 1 && i <= model.PartCount; }

bool FindPart(const CharacterModel& model, std::string_view name, std::int32_t& index) {
    const std::string key = LowerCase(Trim(name));
    if (key == "0") return false;
    for (int i = 1; i <= model.PartCount; ++i) {
        if (LowerCase(Trim(model.Part[i].name)) == key) {
            index = i;
            return true;
        }
    }
    return false;
}

namespace {

std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NearestName(std::string_view word, const std::vector<std::string>& names) {
    const std::string key = LowerCase(Trim(word));
    // A slip is a letter or two, or a third of a long name.
    const std::size_t allowed = std::max<std::size_t>(2, key.size() / 3);
    std::string nearest;
    std::size_t best = allowed + 1;
    for (const std::string& name : names) {
        const std::size_t d = EditDistance(key, LowerCase(Trim(name)));
        if (d < best && d < std::max(key.size(), name.size())) {
            best = d;
            nearest = name;
        }
    }
    return nearest;
}

std::vector<std::string> PartNames(const CharacterModel& model) {
    std::vector<std::string> names;
    for (int i = 1; i <= model.PartCount; ++i) {
        if (!model.Part[i].name.empty()) names.push_back(model.Part[i].name);
    }
    return names;
}

}  // namespace tev::model
