#pragma once

#include "formats/bmp_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::formats {

// 8-bit PCX files, the frame format sprite archives take: a 128-byte header (manufacturer 10,
// version 5, RLE encoding, 8 bits, 1 plane, bytes per line rounded up to even), each line encoded on
// its own, and the 256-colour palette after a 0x0C marker at the end.

// `indices` holds width x height bytes, top row first. A run never crosses a line; a single pixel of
// 0xC0 or above is written as a run of one; the pad byte of an odd width is 0.
std::string EncodePcx8(int width, int height, const std::vector<std::uint8_t>& indices, const Palette& palette);

// Decodes an 8-bit, one-plane, RLE PCX with its 256-colour palette. Files of another kind raise
// error 321 naming `shown` and what is wrong, truncated ones error 62; sizes are checked against the
// picture limits (32767 pixels on a side, or `maxSide` when smaller; 2^26 pixels in all) before
// anything is allocated.
IndexedImage DecodePcx(std::string_view bytes, const std::string& shown);
IndexedImage DecodePcx(std::string_view bytes, const std::string& shown, int maxSide);

}  // namespace tev::formats
