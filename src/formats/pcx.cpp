/*
 * Writes and reads 8-bit, one-plane, run-length-encoded PCX images with a 256-colour palette at
 * the end. EncodePcx8 fills a 128-byte header, pads each row to an even byte count, encodes it on
 * its own with EncodeLine, then appends the marker and the palette. DecodePcx checks the header
 * and the size limits, then finds the palette at a fixed distance from the end of the data. It
 * expands each line's runs up to bytesPerLine and keeps the first width bytes. Both share
 * PictureSizeAllowed and the little-endian 16-bit helpers.
 */
#include "formats/pcx.h"

#include "base/error.h"
#include "base/files.h"
#include "formats/bmp_writer.h"
#include "formats/little_endian.h"

#include <algorithm>

namespace tev::formats {

namespace {

// The largest frame read or written: what the raster layer makes a picture of (32767 a side, 2^26
// pixels).
constexpr int kMaxPcxSide = 32767;
constexpr std::int64_t kMaxPcxPixels = std::int64_t{1} << 26;

bool PictureSizeAllowed(std::int64_t width, std::int64_t height, std::int64_t maxSide = kMaxPcxSide) {
    // The product is taken in 64 bits, so 32767 × 32767 cannot overflow.
    return width <= maxSide && height <= maxSide && width * height <= kMaxPcxPixels;
}

constexpr std::size_t kHeaderSize = 128;
// The marker byte followed by 256 red, green and blue triples: 769 bytes.
constexpr std::size_t kTrailerSize = 1 + 256 * 3;
constexpr std::uint8_t kPaletteMarker = 0x0C;
// A byte with both top bits set is a run count in its low six bits, so a run holds 1 to 63 pixels.
constexpr std::uint8_t kRunFlag = 0xC0;
constexpr int kLongestRun = 63;

void PutU16(std::string& out, std::size_t at, int value) {
    PutLittleEndian(out, at, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), 2);
}

int U16(std::string_view bytes, std::size_t at) {
    // Each byte is made unsigned before shifting so that a char of 0x80 or above does not
    // sign-extend.
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

// Groups up to 63 equal bytes. A lone byte below 0xC0 is written as it is, while a longer run, or
// a byte that would read as a count, is written as a count then the value; for example 5, 5, 5,
// 200 becomes C3 05 C1 C8.
void EncodeLine(std::string& out, const std::uint8_t* line, int length) {
    for (int x = 0; x < length;) {
        int run = 1;
        while (x + run < length && run < kLongestRun && line[x + run] == line[x]) ++run;
        if (run > 1 || line[x] >= kRunFlag) out += static_cast<char>(kRunFlag | run);
        out += static_cast<char>(line[x]);
        x += run;
    }
}

}  // namespace

std::string EncodePcx8(int width, int height, const std::vector<std::uint8_t>& indices, const Palette& palette) {
    if (width < 1 || height < 1 || !PictureSizeAllowed(width, height)) {
        throw Error(kErrOverflow, "Overflow: a PCX frame of " + std::to_string(width) + " x " + std::to_string(height) +
                                      " pixels");
    }
    // Lines are rounded up to an even byte count: a width of 5 gives 6.
    const int bytesPerLine = width + (width % 2);
    // The header starts zeroed, so the window's minimum corner at bytes 4 and 6 is (0, 0) and
    // unset fields are 0.
    std::string out(kHeaderSize, '\0');
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version with a 256-colour palette
    out[2] = 1;   // RLE
    out[3] = 8;   // bits per pixel and plane
    // PCX stores the window's last coordinate, not its size.
    PutU16(out, 8, width - 1);
    PutU16(out, 10, height - 1);
    PutU16(out, 12, 72);
    PutU16(out, 14, 72);
    out[65] = 1;  // planes
    PutU16(out, 66, bytesPerLine);
    PutU16(out, 68, 1);  // colour palette
    // Zeroed once, and only the first width bytes are overwritten per row, so the pad byte of an
    // odd width stays 0.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        const auto row = indices.begin() + static_cast<std::ptrdiff_t>(y) * width;
        std::copy(row, row + width, line.begin());
        // Each line is encoded on its own, so no run crosses into the next row.
        EncodeLine(out, line.data(), bytesPerLine);
    }
    out += static_cast<char>(kPaletteMarker);
    for (const PaletteEntry& entry : palette) {
        out += static_cast<char>(entry.red);
        out += static_cast<char>(entry.green);
        out += static_cast<char>(entry.blue);
    }
    return out;
}

IndexedImage DecodePcx(std::string_view bytes, const std::string& shown) { return DecodePcx(bytes, shown, kMaxPcxSide); }

IndexedImage DecodePcx(std::string_view bytes, const std::string& shown, int maxSide) {
    const auto bad = [&shown](const std::string& problem) {
        return Error(kErrBadImage, shown + " is not a valid 256-colour PCX file: " + problem);
    };
    if (bytes.size() < kHeaderSize) throw Error(kErrReadPastEnd, shown + " ends inside its PCX header");
    if (bytes[0] != 10) throw bad("the first byte is not 10");
    if (bytes[2] != 1) throw bad("its pixels are not run-length encoded");
    if (bytes[3] != 8 || bytes[65] != 1) throw bad("it is not 8 bits in one plane");
    // The window is inclusive: xMin 0 and xMax 319 give a width of 320.
    const int xMin = U16(bytes, 4), yMin = U16(bytes, 6), xMax = U16(bytes, 8), yMax = U16(bytes, 10);
    if (xMax < xMin || yMax < yMin) throw bad("its window is empty");
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    const int bytesPerLine = U16(bytes, 66);
    // A longer line is decoded whole and its extra bytes dropped.
    if (bytesPerLine < width) throw bad("its lines are shorter than its width");
    // The size is checked before the index buffer is allocated.
    if (!PictureSizeAllowed(width, height, std::min(maxSide, kMaxPcxSide))) {
        throw Error(kErrBadImage, shown + ": the image of " + std::to_string(width) + " x " + std::to_string(height) +
                                      " pixels is larger than tev reads here: at most " +
                                      std::to_string(std::min(maxSide, kMaxPcxSide)) + " pixels on a side and " +
                                      std::to_string(kMaxPcxPixels) + " pixels in all");
    }
    if (bytes.size() < kHeaderSize + kTrailerSize) throw Error(kErrReadPastEnd, shown + " ends before its palette");
    // The palette is located by counting back from the end of the data, so the pixel data must
    // stop before `trailer`, which the reads below enforce.
    const std::size_t trailer = bytes.size() - kTrailerSize;
    if (static_cast<std::uint8_t>(bytes[trailer]) != kPaletteMarker) throw bad("it has no 256-colour palette");

    IndexedImage image;
    image.width = width;
    image.height = height;
    image.paletteLength = 256;
    image.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::size_t at = kHeaderSize;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < bytesPerLine;) {
            if (at >= trailer) throw Error(kErrReadPastEnd, shown + " ends inside line " + std::to_string(y));
            auto value = static_cast<std::uint8_t>(bytes[at++]);
            int run = 1;
            if (value >= kRunFlag) {
                // A count of 0 (the byte 0xC0) still consumes its value byte but writes no pixel.
                run = value & 0x3F;
                if (at >= trailer) throw Error(kErrReadPastEnd, shown + " ends inside line " + std::to_string(y));
                value = static_cast<std::uint8_t>(bytes[at++]);
            }
            // A run that reaches past the end of its line is cut there, as sprite readers do.
            for (; run > 0 && x < bytesPerLine; --run) line[static_cast<std::size_t>(x++)] = value;
        }
        // Only the first width bytes of each decoded line are kept.
        std::copy(line.begin(), line.begin() + width,
                  image.indices.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t c = trailer + 1 + 3 * i;
        // The file stores red, green, blue, while PaletteEntry lists blue first, so the bytes are
        // taken in reverse.
        image.palette[i] = PaletteEntry{static_cast<std::uint8_t>(bytes[c + 2]), static_cast<std::uint8_t>(bytes[c + 1]),
                                        static_cast<std::uint8_t>(bytes[c]), 0};
    }
    return image;
}

}  // namespace tev::formats
