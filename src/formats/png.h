#pragma once

#include "formats/bmp_reader.h"
#include "formats/frame_codec.h"

#include <string>
#include <string_view>

namespace tev::formats {

// PNG files, read and written through libspng.

// A 256-colour frame becomes an 8-bit indexed PNG with the frame's 256-entry palette and a
// transparency chunk that makes index 0 fully transparent; a true-colour frame becomes an 8-bit RGB
// PNG with the colours as they are. Raises error 75 for an empty image or a buffer of the wrong size.
std::string EncodePng(const FrameImage& image);

// Decodes an indexed PNG of bit depth 1, 2, 4 or 8, interlaced or not, into one index per pixel and
// the colour table of its palette chunk; the transparency chunk is ignored. A PNG of another colour
// type or depth raises error 321 naming `shown` and saying how to save it instead; a corrupt chunk,
// CRC or data stream raises error 321 and a truncated file error 62. Width and height are read
// from the header and checked against the part image limits (kMaxPartImageSide, kMaxPartImagePixels)
// before any pixel memory is allocated, and every index must name an entry of the palette.
IndexedImage DecodePng(std::string_view bytes, const std::string& shown);

}  // namespace tev::formats
