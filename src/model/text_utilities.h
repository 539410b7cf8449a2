#pragma once

#include "model/character_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::model {

// The small text functions that carry the parsing of the definition and caption files. Their exact
// behaviour defines the file formats: which blank is trimmed, what a missing value reads as and where
// a comment starts.

// Leading and trailing blanks removed (only the space character counts as a blank).
std::string Trim(std::string_view s);
// The same as a view into `s`.
std::string_view TrimView(std::string_view s);

// Tabs become blanks, the text is trimmed, and from the first ";" on it is a comment.
std::string StripComment(std::string_view s);

// Every occurrence of `find` replaced by `replacement`, searching from the start after each
// replacement. Callers never pass an empty `find` nor a replacement that contains it.
std::string ReplaceAll(std::string_view s, std::string_view find, std::string_view replacement);

// The key of a line: the comment-free text before the first `delimiter`, trailing blanks removed,
// lower-cased; empty when the delimiter does not occur.
std::string KeyBefore(std::string_view s, std::string_view delimiter);
// The same for a line's content, already without its comment (StripComment).
std::string KeyOfContent(std::string_view content, std::string_view delimiter);

enum class ValueKind { Number, Text };

// The result of ValueAfter: a number or a text. A number read as text gives its decimal form (so a
// missing value reads as "0"); a text read as a number follows the numeric reading rule.
struct Value {
    bool isNumber = true;
    double number = 0.0;
    std::string text;

    double AsNumber() const;
    std::string AsText() const;
};

// The value after the n-th occurrence of `open` and before the following `close`.
Value ValueAfter(std::string_view s, std::string_view open, std::string_view close, ValueKind kind,
                 std::int32_t n);

bool PartValid(const CharacterModel& model, std::int64_t i);

// Looks a part up by name among parts 1 to PartCount, trimmed and without regard to case; "0" stands
// for no name and finds nothing. On success `index` receives the lowest matching index.
bool FindPart(const CharacterModel& model, std::string_view name, std::int32_t& index);

// Of `names`, the one nearest to `word` by edit distance (without regard to case), for a "did you
// mean" hint; empty when none is near enough to be a likely typing slip.
std::string NearestName(std::string_view word, const std::vector<std::string>& names);

// The names of parts 1 to PartCount that are not empty.
std::vector<std::string> PartNames(const CharacterModel& model);

}  // namespace tev::model
