/*
 * Writes frames as 8-bit or 24-bit uncompressed BMP files and maps colours onto palettes for the
 * 256-colour modes. Both encoders first reject empty sizes and mismatched buffers. Headers then
 * lays out the 14-byte file header and the 40-byte bitmap header with the pixel-data offset and
 * the file size, and the encoders append the rows bottom row first, each padded to a multiple of 4
 * bytes. MatchPaletteIndex looks a colour up in a frame's own palette, while NearestSystemIndex
 * searches the fixed palette that SystemPalette builds once, on first use.
 */
#include "formats/bmp_writer.h"

#include "base/error.h"
#include "formats/little_endian.h"

#include <algorithm>
#include <array>

namespace tev::formats {

namespace {

// Sizes of the two headers; the colour table, when there is one, starts at their sum, byte 54.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

// Store the low 2 or 4 bytes of `v` at byte `at`, least significant first, as every BMP field is
// stored.
void PutU16(std::string& out, std::size_t at, std::uint32_t v) { PutLittleEndian(out, at, v, 2); }

void PutU32(std::string& out, std::size_t at, std::uint32_t v) { PutLittleEndian(out, at, v, 4); }

// The file header and the 40-byte bitmap header; the fields the writers leave to the platform
// (resolutions, colours used, important colours) are 0.
std::string Headers(int width, int height, int bits, std::size_t paletteBytes, std::size_t imageSize) {
    // The pixel data follows both headers and the colour table: 14 + 40 + 1024 = 1078 for an 8-bit
    // image, 54 for a 24-bit one.
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + paletteBytes;
    const std::size_t fileSize = offset + imageSize;
    // The file size field has only 32 bits, so a larger total is refused here rather than wrapped
    // by the cast below.
    if (fileSize > 0xFFFFFFFFu) throw OverflowError("the image is too large for a BMP file");
    // Zero-filled, so every field left unset reads 0, among them the compression field
    // (uncompressed) and the colour table until the caller fills it.
    std::string out(offset, '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out, 2, static_cast<std::uint32_t>(fileSize));
    PutU32(out, 10, static_cast<std::uint32_t>(offset));
    PutU32(out, 14, static_cast<std::uint32_t>(kInfoHeaderSize));
    PutU32(out, 18, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as stored bottom first, which is how both encoders write
    // them.
    PutU32(out, 22, static_cast<std::uint32_t>(height));
    PutU16(out, 26, 1);
    PutU16(out, 28, static_cast<std::uint32_t>(bits));
    PutU32(out, 34, static_cast<std::uint32_t>(imageSize));
    return out;
}

void CheckNotEmpty(int width, int height) {
    // Checked before any size is computed: a zero or negative side would become an empty or huge
    // size_t below.
    if (width <= 0 || height <= 0) {
        throw Error(kErrFileWrite, "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                                       " pixels cannot be written as a BMP file");
    }
}

Palette BuildSystemPalette() {
    Palette p{};
    const auto set = [&p](int i, int r, int g, int b) {
        p[static_cast<std::size_t>(i)] =
            PaletteEntry{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r), 0};
    };
    // The twenty static colours (red, green, blue).
    const int low[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                            {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    const int high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                             {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        set(i, low[i][0], low[i][1], low[i][2]);
        set(246 + i, high[i][0], high[i][1], high[i][2]);
    }
    // The cube fills 10 to 225, entry 10 + r + 6 g + 36 b, so the greys that follow start at 226.
    int i = 10;
    for (int b = 0; b < 6; ++b) {
        for (int g = 0; g < 6; ++g) {
            for (int r = 0; r < 6; ++r) set(i++, 51 * r, 51 * g, 51 * b);
        }
    }
    for (int k = 0; k < 20; ++k) {
        // Adding 21 before dividing by 42 rounds halves up; k = 0 gives 531 / 42 = 12.
        const int level = (255 * (k + 1) * 2 + 21) / 42;  // round(255 (k + 1) / 21)
        set(i++, level, level, level);
    }
    return p;
}

}  // namespace

std::string EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices, const Palette& palette) {
    CheckNotEmpty(width, height);
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    if (indices.size() != w * h) throw IndexError("the index buffer does not match the image size");
    // Bytes that bring each row to a multiple of 4: width 3 gives pad 1, width 4 gives 0.
    const std::size_t pad = (4 - w % 4) % 4;
    const std::size_t imageSize = (w + pad) * h;
    // The 1024 bytes are 256 four-byte entries, and all of them are written even when the image
    // uses fewer colours.
    std::string out = Headers(width, height, 8, 1024, imageSize);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t at = kFileHeaderSize + kInfoHeaderSize + 4 * i;
        out[at] = static_cast<char>(palette[i].blue);
        out[at + 1] = static_cast<char>(palette[i].green);
        out[at + 2] = static_cast<char>(palette[i].red);
        out[at + 3] = static_cast<char>(palette[i].reserved);
    }
    out.reserve(out.size() + imageSize);
    for (std::size_t row = 0; row < h; ++row) {
        // File row 0 is the bottom row, so the source row runs from h - 1 down to 0.
        const std::uint8_t* in = indices.data() + (h - 1 - row) * w;
        out.append(reinterpret_cast<const char*>(in), w);
        out.append(pad, '\0');
    }
    return out;
}

std::string EncodeBmp24(int width, int height, std::span<const std::uint32_t> colors) {
    CheckNotEmpty(width, height);
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    if (colors.size() != w * h) throw IndexError("the colour buffer does not match the image size");
    // Each row holds 3 bytes a pixel, rounded up to 4: width 5 gives 15 bytes, stored in 16.
    const std::size_t stride = (3 * w + 3) / 4 * 4;
    std::string out = Headers(width, height, 24, 0, stride * h);
    // One row buffer is reused for every row; its padding bytes are never written, so they stay 0.
    std::string row(stride, '\0');
    out.reserve(out.size() + stride * h);
    for (std::size_t r = 0; r < h; ++r) {
        const std::uint32_t* in = colors.data() + (h - 1 - r) * w;
        for (std::size_t x = 0; x < w; ++x) {
            // Colours are 0x00BBGGRR and BMP stores blue, green, red, so the first byte takes bits
            // 16 to 23.
            row[3 * x] = static_cast<char>((in[x] >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<char>((in[x] >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<char>(in[x] & 0xFF);
        }
        out += row;
    }
    return out;
}

std::uint8_t MatchPaletteIndex(std::uint32_t color, const Palette& palette) {
    const unsigned r = color & 0xFF;
    const unsigned g = (color >> 8) & 0xFF;
    const unsigned b = (color >> 16) & 0xFF;
    // An entry found at tolerance t is one whose largest exclusive-or difference is t; the first
    // tolerance that finds any entry is the smallest such difference, and its lowest index wins.
    unsigned best = 9;
    std::uint8_t bestIndex = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const PaletteEntry& e = palette[i];
        // The exclusive-or difference is not the arithmetic one: 127 and 128 differ by 255 here,
        // while 254 and 255 differ by 1.
        const unsigned d = std::max({r ^ e.red, g ^ e.green, b ^ e.blue});
        // Only a strictly smaller difference replaces the best, so ties keep the lowest index;
        // starting at 9 admits differences up to 8, and an exact match ends the search.
        if (d < best) {
            best = d;
            bestIndex = static_cast<std::uint8_t>(i);
            if (d == 0) break;
        }
    }
    // A best still at 9 means no entry came within 8, which gives index 0.
    return best <= 8 ? bestIndex : 0;
}

const Palette& SystemPalette() {
    // Built on the first call and kept; the language runs this initialiser once, even when first
    // calls overlap.
    static const Palette palette = BuildSystemPalette();
    return palette;
}

std::uint8_t NearestSystemIndex(std::uint32_t color) {
    const Palette& palette = SystemPalette();
    const int r = static_cast<int>(color & 0xFF);
    const int g = static_cast<int>((color >> 8) & 0xFF);
    const int b = static_cast<int>((color >> 16) & 0xFF);
    // Larger than any reachable distance, 3 x 255 x 255 = 195075, so entry 0 always sets the first
    // best.
    int best = 1 << 30;
    std::uint8_t bestIndex = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = r - palette[i].red;
        const int dg = g - palette[i].green;
        const int db = b - palette[i].blue;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries.
        if (d < best) {
            best = d;
            bestIndex = static_cast<std::uint8_t>(i);
        }
    }
    return bestIndex;
}

}  // namespace tev::formats
