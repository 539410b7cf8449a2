/*
 * Decodes indexed PNGs into IndexedImage and encodes frames as PNG, both through libspng.
 * PngDecoder wraps one spng context over the caller's bytes with chunk limits set. Decode runs the
 * header, palette, pixel and index stages in that order, each relying on the one before. Every
 * library result passes through Check, which maps the end of the data to a truncation error and
 * anything else to a bad-image error. EncodePng flattens the frame into rows of indices or RGB
 * triples and sets the header, plus the palette and transparency for indexed frames. It then
 * encodes into an in-memory buffer and copies that into a string.
 */
#include "formats/png.h"

#include "base/error.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tev::formats {

namespace {

// Ancillary chunks (text, profiles) are read and dropped by the library; these bound what a file can
// make it hold while doing so.
constexpr std::size_t kMaxChunkBytes = std::size_t{1} << 24;
// The per-chunk limit is 2^24 bytes (16 MiB); the total kept while reading is 2^26 bytes (64 MiB).
constexpr std::size_t kMaxChunkCacheBytes = std::size_t{1} << 26;

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// A flags value of 0 makes a decoding context; EncodePng passes SPNG_CTX_ENCODER.
Context NewContext(int flags) {
    Context context(spng_ctx_new(flags));
    if (!context) throw Error(kErrOutOfMemory, "Out of memory: no PNG context");
    return context;
}

// Builds error text only; bit depth is named just for 16, and an unknown type is given by its
// number.
std::string ColourTypeName(const spng_ihdr& header) {
    std::string depth = header.bit_depth == 16 ? "16-bit " : "";
    switch (header.color_type) {
        case SPNG_COLOR_TYPE_GRAYSCALE: return depth + "greyscale";
        case SPNG_COLOR_TYPE_TRUECOLOR: return depth + "RGB";
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return depth + "greyscale with alpha";
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return depth + "RGBA";
        default: return "colour type " + std::to_string(header.color_type);
    }
}

// Reads in three stages as the BMP reader does: the header, checked before anything is sized by it;
// the palette; the pixels, unpacked to one index each and checked against the palette.
class PngDecoder {
public:
    // `shown_` is held by reference, so the caller's string must outlive the decoder. The limits
    // are set before the buffer, so they are in force for every chunk read.
    PngDecoder(std::string_view bytes, const std::string& shown) : shown_(shown), context_(NewContext(0)) {
        Check(spng_set_chunk_limits(context_.get(), kMaxChunkBytes, kMaxChunkCacheBytes));
        Check(spng_set_png_buffer(context_.get(), bytes.data(), bytes.size()));
    }

    IndexedImage Decode() {
        IndexedImage image;
        ReadHeader(image);
        ReadPalette(image);
        ReadPixels(image);
        CheckIndices(image);
        return image;
    }

private:
    // Library errors: the end of the data is a truncated file, everything else a damaged one.
    void Check(int result) const {
        if (result == 0) return;
        // Both end-of-data codes become the truncated-file error 62.
        if (result == SPNG_IO_EOF || result == SPNG_EOF) throw Error(kErrReadPastEnd, shown_ + " is not a valid PNG file: it ends early");
        Fail(spng_strerror(result));
    }
    [[noreturn]] void Fail(const std::string& problem) const {
        throw Error(kErrBadImage, shown_ + " is not a valid PNG file: " + problem);
    }

    void ReadHeader(IndexedImage& image) {
        // The first query parses the signature and header, so a non-PNG fails here.
        Check(spng_get_ihdr(context_.get(), &header_));
        if (header_.color_type != SPNG_COLOR_TYPE_INDEXED) {
            throw Error(kErrBadImage, shown_ + " is not an indexed PNG (its pixels are " + ColourTypeName(header_) +
                                          "): save it as an indexed (256-colour) PNG or an 8-bit BMP");
        }
        // The header sizes are widened to 64 bits before the limit check, so the product cannot
        // overflow and no pixel memory is sized from unchecked values.
        const std::int64_t width = header_.width;
        const std::int64_t height = header_.height;
        if (width > kMaxPartImageSide || height > kMaxPartImageSide || width * height > kMaxPartImagePixels) {
            throw Error(kErrBadImage, shown_ + ": the image of " + std::to_string(width) + " x " +
                                          std::to_string(height) + " pixels is too large; a part image has at most " +
                                          std::to_string(kMaxPartImageSide) + " pixels on a side and " +
                                          std::to_string(kMaxPartImagePixels) + " pixels in all");
        }
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        // An indexed PNG can only have a bit depth of 1, 2, 4 or 8; ReadPixels unpacks by this
        // depth.
        image.bitsPerPixel = header_.bit_depth;
    }

    void ReadPalette(IndexedImage& image) {
        spng_plte palette{};
        const int result = spng_get_plte(context_.get(), &palette);
        // The absence of a palette is reported in words rather than as a library error.
        if (result == SPNG_ECHUNKAVAIL) Fail("it has no palette chunk");
        Check(result);
        image.paletteLength = static_cast<int>(palette.n_entries);
        // The copy stops at 256 so it stays within image.palette whatever n_entries says.
        for (std::uint32_t i = 0; i < palette.n_entries && i < 256; ++i) {
            const spng_plte_entry& e = palette.entries[i];
            // PaletteEntry lists blue first, so the order is reversed from the chunk's.
            image.palette[i] = PaletteEntry{e.blue, e.green, e.red, 0};
        }
    }

    // The library gives the rows as stored, sub-byte depths packed from the high bits down.
    void ReadPixels(IndexedImage& image) {
        std::size_t size = 0;
        // SPNG_FMT_PNG keeps the file's own depth, so rows at depths below 8 arrive packed.
        Check(spng_decoded_image_size(context_.get(), SPNG_FMT_PNG, &size));
        std::vector<std::uint8_t> packed(size);
        Check(spng_decode_image(context_.get(), packed.data(), size, SPNG_FMT_PNG, 0));
        const auto width = static_cast<std::size_t>(image.width);
        const auto height = static_cast<std::size_t>(image.height);
        image.indices.resize(width * height);
        const int depth = header_.bit_depth;
        if (depth == 8) {
            // At depth 8, each row is exactly width bytes, so the rows copy across in one go.
            std::copy(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(width * height), image.indices.begin());
            return;
        }
        // The stride is rounded up to whole bytes: width 5 at depth 2 is 10 bits, so 2 bytes.
        const std::size_t stride = (width * static_cast<std::size_t>(depth) + 7) / 8;
        const int perByte = 8 / depth;
        const auto mask = static_cast<std::uint8_t>((1 << depth) - 1);
        for (std::size_t y = 0; y < height; ++y) {
            const std::uint8_t* row = packed.data() + y * stride;
            std::uint8_t* out = image.indices.data() + y * width;
            for (std::size_t x = 0; x < width; ++x) {
                // Pixels are taken from the high bits down; at depth 2, x = 0, 1, 2, 3 use shifts
                // 6, 4, 2, 0, and x = 5 reads byte 1 with shift 4.
                const int shift = 8 - depth * (1 + static_cast<int>(x % static_cast<std::size_t>(perByte)));
                out[x] = static_cast<std::uint8_t>((row[x / static_cast<std::size_t>(perByte)] >> shift) & mask);
            }
        }
    }

    // Every index must name an entry of the palette the file defines.
    void CheckIndices(const IndexedImage& image) const {
        const auto entries = static_cast<std::size_t>(image.paletteLength);
        for (std::size_t i = 0; i < image.indices.size(); ++i) {
            // Indices below the palette length pass; the first one that does not is reported with
            // its x and y.
            if (image.indices[i] < entries) continue;
            const std::size_t x = i % static_cast<std::size_t>(image.width);
            const std::size_t y = i / static_cast<std::size_t>(image.width);
            Fail("the pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
                 std::to_string(image.indices[i]) + " but the palette has only " + std::to_string(entries) +
                 " entries");
        }
    }

    const std::string& shown_;
    Context context_;
    spng_ihdr header_{};
};

// The pixel rows as the encoder takes them: one index, or red, green and blue, per pixel.
std::vector<std::uint8_t> EncoderRows(const FrameImage& image) {
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (!image.trueColor) {
        if (image.indices.size() != pixels) throw IndexError("the index buffer does not match the image size");
        // An indexed frame is returned as a copy of its indices.
        return image.indices;
    }
    if (image.colors.size() != pixels) throw IndexError("the colour buffer does not match the image size");
    std::vector<std::uint8_t> rows(3 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        // Colours are packed with red in the low byte: 0x00332211 becomes red 0x11, green 0x22,
        // blue 0x33.
        const std::uint32_t c = image.colors[i];
        rows[3 * i] = static_cast<std::uint8_t>(c & 0xFF);
        rows[3 * i + 1] = static_cast<std::uint8_t>((c >> 8) & 0xFF);
        rows[3 * i + 2] = static_cast<std::uint8_t>((c >> 16) & 0xFF);
    }
    return rows;
}

// The palette chunk of all 256 entries and a transparency chunk of one: index 0 fully transparent.
void SetPalette(spng_ctx* context, const Palette& palette) {
    spng_plte plte{};
    // All 256 entries are written whatever the frame uses.
    plte.n_entries = 256;
    for (std::size_t i = 0; i < 256; ++i) {
        plte.entries[i] = spng_plte_entry{palette[i].red, palette[i].green, palette[i].blue, 255};
    }
    spng_set_plte(context, &plte);
    spng_trns trns{};
    // Only index 0 gets a transparency entry, and indices without one stay opaque.
    trns.n_type3_entries = 1;
    trns.type3_alpha[0] = 0;
    spng_set_trns(context, &trns);
}

}  // namespace

std::string EncodePng(const FrameImage& image) {
    if (image.width <= 0 || image.height <= 0) {
        throw Error(kErrFileWrite, "an image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                                       " pixels cannot be written as a PNG file");
    }
    const std::vector<std::uint8_t> rows = EncoderRows(image);
    const Context context = NewContext(SPNG_CTX_ENCODER);
    // The encoder collects its output in memory instead of writing to a stream.
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(image.width);
    header.height = static_cast<std::uint32_t>(image.height);
    header.bit_depth = 8;
    header.color_type = image.trueColor ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_INDEXED;
    spng_set_ihdr(context.get(), &header);
    // The header has to be set before the palette and transparency chunks that depend on its
    // colour type.
    if (!image.trueColor) SetPalette(context.get(), image.palette);
    // SPNG_ENCODE_FINALIZE ends the stream with IEND, so the buffer below is a complete file.
    int result = spng_encode_image(context.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (result != 0) throw Error(kErrFileWrite, std::string("the PNG frame could not be encoded: ") + spng_strerror(result));
    std::size_t length = 0;
    // The caller owns libspng's output buffer and releases it with free; `result` receives the
    // error when no buffer comes back.
    const std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(context.get(), &length, &result), &std::free);
    if (!buffer) throw Error(kErrFileWrite, std::string("the PNG frame could not be encoded: ") + spng_strerror(result));
    return std::string(static_cast<const char*>(buffer.get()), length);
}

IndexedImage DecodePng(std::string_view bytes, const std::string& shown) {
    // The decoder lives only for this call, within which the caller's `bytes` and `shown` stay
    // valid.
    return PngDecoder(bytes, shown).Decode();
}

}  // namespace tev::formats
