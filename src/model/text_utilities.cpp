#include "model/text_utilities.h"

#include "base/numeric.h"
#include "base/text_encoding.h"

namespace tev::model {

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

std::string StripComment(std::string_view s) {
    std::string t(s);
    for (char& c : t) {
        if (c == '\t') c = ' ';
    }
    t = Trim(t);
    const auto semicolon = t.find(';');
    if (semicolon != std::string::npos) t = Trim(std::string_view(t).substr(0, semicolon));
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
    const std::string t = LowerCase(StripComment(s));
    const std::string d = LowerCase(delimiter);
    const auto at = t.find(d);
    if (at == std::string::npos) return {};
    std::string key = t.substr(0, at);
    const auto last = key.find_last_not_of(' ');
    key.erase(last == std::string::npos ? 0 : last + 1);
    return key;
}

double Value::AsNumber() const { return isNumber ? number : ReadNumber(text); }

std::string Value::AsText() const { return isNumber ? FormatNumber(number) : text; }

namespace {

std::string_view TrimView(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace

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

}  // namespace tev::model
