#include "base/numeric.h"

#include "base/error.h"

#include <charconv>
#include <cmath>
#include <cfloat>
#include <limits>

namespace tev {

namespace {

Error Overflow(std::string_view where) { return OverflowError(std::string(where)); }

double RoundEven(double value, std::string_view where) {
    if (std::isnan(value)) throw Overflow(where);
    // nearbyint honours the current rounding mode, which the program never changes from
    // round-to-nearest-even.
    return std::nearbyint(value);
}

}  // namespace

std::int32_t ToInt32(double value, std::string_view where) {
    const double r = RoundEven(value, where);
    if (r < -2147483648.0 || r > 2147483647.0) throw Overflow(where);
    return static_cast<std::int32_t>(r);
}

std::uint8_t ToByte(double value, std::string_view where) {
    const double r = RoundEven(value, where);
    if (r < 0.0 || r > 255.0) throw Overflow(where);
    return static_cast<std::uint8_t>(r);
}

float ToSingle(double value, std::string_view where) {
    if (std::isnan(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) throw Overflow(where);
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

double ReadNumber(std::string_view text) {
    // A cursor over the characters that take part, skipping the blanks the rule ignores; reading
    // stops early, so a long text is not scanned past its number.
    std::size_t pos = 0;
    const auto skip = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) {
            ++pos;
        }
    };
    const auto peek = [&]() -> char {
        skip();
        return pos < text.size() ? text[pos] : '\0';
    };

    if (peek() == '&') {
        ++pos;
        const char kind = peek();
        unsigned base = 0;
        if (kind == 'H' || kind == 'h') base = 16;
        if (kind == 'O' || kind == 'o') base = 8;
        if (base == 0) return 0.0;
        ++pos;
        double value = 0.0;
        for (;;) {
            const char c = peek();
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0 || digit >= static_cast<int>(base)) break;
            value = value * base + digit;
            ++pos;
        }
        return value;
    }

    std::string number;
    if (peek() == '+' || peek() == '-') number.push_back(text[pos++]);
    bool digits = false;
    bool point = false;
    for (;;) {
        const char c = peek();
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number.push_back(c);
        ++pos;
    }
    if (!digits) return 0.0;
    // An exponent counts only when at least one digit follows its letter and sign.
    const char letter = peek();
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
        const std::size_t mark = pos;
        ++pos;
        std::string exponent = "e";
        if (peek() == '+' || peek() == '-') exponent.push_back(text[pos++]);
        bool exponentDigits = false;
        while (peek() >= '0' && peek() <= '9') {
            exponent.push_back(text[pos++]);
            exponentDigits = true;
        }
        if (exponentDigits) {
            number += exponent;
        } else {
            pos = mark;
        }
    }
    double value = 0.0;
    const char* begin = number.data();
    if (*begin == '+') ++begin;
    const auto result = std::from_chars(begin, number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large keeps its sign so that the caller's range check reports the overflow; too small
        // rounds to zero. Without an exponent the value is tiny only when its integer part is zero.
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
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

std::string FormatNumber(double value) {
    if (value == 0.0) return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace tev
