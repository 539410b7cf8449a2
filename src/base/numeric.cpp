#include "base/numeric.h"

#include "base/error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cfloat>
#include <limits>

namespace tev {

namespace {

Error Overflow(std::string_view where) { return OverflowError(std::string(where)); }

// The overflow of a value read into a field: the place, the value and the range the field holds.
Error Overflow(std::string_view where, double value, const char* range) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    const std::string what = std::isnan(value) ? std::string("a value that is not a number")
                                               : std::string("the value ") + text;
    return OverflowError((where.empty() ? std::string() : std::string(where) + ": ") + what + " is outside " + range);
}

double RoundEven(double value, std::string_view where) {
    if (std::isnan(value)) throw Overflow(where, value, "every range");
    // nearbyint honours the current rounding mode, which the program never changes from
    // round-to-nearest-even.
    return std::nearbyint(value);
}

}  // namespace

std::int32_t ToInt32(double value, std::string_view where) {
    const double r = RoundEven(value, where);
    if (r < -2147483648.0 || r > 2147483647.0) throw Overflow(where, value, "-2147483648 to 2147483647");
    return static_cast<std::int32_t>(r);
}

std::uint8_t ToByte(double value, std::string_view where) {
    const double r = RoundEven(value, where);
    if (r < 0.0 || r > 255.0) throw Overflow(where, value, "0 to 255");
    return static_cast<std::uint8_t>(r);
}

float ToSingle(double value, std::string_view where) {
    if (std::isnan(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
        throw Overflow(where, value, "-3.4e38 to 3.4e38");
    }
    return static_cast<float>(value);
}

std::int32_t AddInt32(std::int32_t a, std::int32_t b, std::string_view where) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r)) throw Overflow(where);
    return r;
}

std::int32_t SubInt32(std::int32_t a, std::int32_t b, std::string_view where) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw Overflow(where);
    return r;
}

std::int32_t MulInt32(std::int32_t a, std::int32_t b, std::string_view where) {
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw Overflow(where);
    return r;
}

namespace {

// A cursor over the characters that take part in a number, skipping the blanks the rule ignores;
// reading stops early, so a long text is not scanned past its number.
class NumberCursor {
public:
    explicit NumberCursor(std::string_view text) : text_(text) {}

    char Peek() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    char Take() {
        const char c = Peek();
        ++pos_;
        return c;
    }
    std::size_t Mark() const { return pos_; }
    void Rewind(std::size_t mark) { pos_ = mark; }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

int DigitValue(char c, unsigned base) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < static_cast<int>(base) ? digit : -1;
}

// "&H" or "&O" and the digits that follow, after the "&" has been taken; any other letter reads as 0.
double ReadRadixInteger(NumberCursor& cursor) {
    const char kind = cursor.Peek();
    unsigned base = 0;
    if (kind == 'H' || kind == 'h') base = 16;
    if (kind == 'O' || kind == 'o') base = 8;
    if (base == 0) return 0.0;
    cursor.Take();
    double value = 0.0;
    for (int digit = DigitValue(cursor.Peek(), base); digit >= 0; digit = DigitValue(cursor.Peek(), base)) {
        value = value * base + digit;
        cursor.Take();
    }
    return value;
}

// An exponent letter followed by an optional sign and digits, in the form from_chars reads ("e-12");
// empty, with the cursor left where it was, when no digit follows.
std::string ReadExponent(NumberCursor& cursor) {
    const char letter = cursor.Peek();
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return {};
    const std::size_t mark = cursor.Mark();
    cursor.Take();
    std::string exponent = "e";
    if (cursor.Peek() == '+' || cursor.Peek() == '-') exponent.push_back(cursor.Take());
    bool digits = false;
    while (cursor.Peek() >= '0' && cursor.Peek() <= '9') {
        exponent.push_back(cursor.Take());
        digits = true;
    }
    if (digits) return exponent;
    cursor.Rewind(mark);
    return {};
}

// The value of a decimal number text beyond the double range: too large keeps its sign so that the
// caller's range check reports the overflow; too small rounds to zero. Without an exponent the value
// is tiny only when its integer part is zero.
double OutOfRangeValue(const std::string& number) {
    const bool negative = number[0] == '-';
    const auto e = number.find('e');
    bool tiny;
    if (e != std::string::npos) {
        tiny = e + 1 < number.size() && number[e + 1] == '-';
    } else {
        const std::string integerPart = number.substr(0, number.find('.'));
        tiny = integerPart.find_first_of("123456789") == std::string::npos;
    }
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

// An optional sign, digits with at most one point, and an optional exponent.
double ReadDecimal(NumberCursor& cursor) {
    std::string number;
    if (cursor.Peek() == '+' || cursor.Peek() == '-') number.push_back(cursor.Take());
    bool digits = false;
    bool point = false;
    // A whole number of up to 15 digits is exact in a double: it is summed as it is read, and most
    // numbers of a definition need nothing more.
    std::int64_t whole = 0;
    int wholeDigits = 0;
    for (;;) {
        const char c = cursor.Peek();
        if (c >= '0' && c <= '9') {
            digits = true;
            if (!point && ++wholeDigits <= 15) whole = whole * 10 + (c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number.push_back(cursor.Take());
    }
    if (!digits) return 0.0;
    const std::string exponent = ReadExponent(cursor);
    const bool negative = !number.empty() && number[0] == '-';
    if (!point && exponent.empty() && wholeDigits <= 15) {
        return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    number += exponent;
    double value = 0.0;
    const char* begin = number.data();
    if (*begin == '+') ++begin;
    const auto result = std::from_chars(begin, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) return OutOfRangeValue(number);
    return value;
}

}  // namespace

double ReadNumber(std::string_view text) {
    NumberCursor cursor(text);
    if (cursor.Peek() == '&') {
        cursor.Take();
        return ReadRadixInteger(cursor);
    }
    return ReadDecimal(cursor);
}

std::string FormatNumber(double value) {
    if (value == 0.0) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace tev
