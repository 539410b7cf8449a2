#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tev {

// Conversions from a real value to a stored field. Rounding is to nearest with ties to even; a value
// that does not fit the field (or is not a number) raises the overflow error, never a wrap. `where`
// names the file line or the value for the error text.
std::int32_t ToInt32(double value, std::string_view where = {});
std::uint8_t ToByte(double value, std::string_view where = {});
float ToSingle(double value, std::string_view where = {});

// Checked 32-bit integer arithmetic for values that come from files.
std::int32_t AddInt32(std::int32_t a, std::int32_t b, std::string_view where = {});
std::int32_t SubInt32(std::int32_t a, std::int32_t b, std::string_view where = {});
std::int32_t MulInt32(std::int32_t a, std::int32_t b, std::string_view where = {});

// The numeric reading rule of every text file the program reads: blanks, tabs and line feeds are
// skipped anywhere; an optional sign, digits with at most one "." as decimal point and an optional
// exponent ("E" or "D") are read, or "&H"/"&O" introduce a hexadecimal or octal integer; reading stops
// at the first character that cannot continue the number; no number reads as 0. "." is the decimal
// point whatever the locale.
double ReadNumber(std::string_view text);

// The decimal form of a number as the text files use it: integers without a point, other values in
// the shortest form that reads back to the same double.
std::string FormatNumber(double value);

}  // namespace tev
