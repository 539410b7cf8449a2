/*
 * Decodes a BMP file into an IndexedImage of 1, 2, 4 or 8 bits per pixel, reading the headers,
 * then the colour table, then the pixels. BmpDecoder holds a view of the bytes and the name used
 * in messages. ReadHeaders fills a BmpHeader that the later stages read, and ReadPixels picks
 * either an uncompressed row decoder or an RLE decoder. Each check throws at the first problem,
 * with error kinds that tell damaged, truncated and non-indexed files apart. Indices are stored
 * top row first whatever order the file uses, and each is finally checked against the palette
 * length.
 */
#include "formats/bmp_reader.h"

#include "base/error.h"
#include "base/files.h"

#include <algorithm>
#include <limits>

namespace tev::formats {

namespace {

// Densities beyond this (25,400 dots per inch) are taken as a damaged header, not as a real value.
constexpr std::int64_t kMaxPixelsPerMetre = 1000000;

// The fields of the file header and of the bitmap header that decoding uses. Core headers store
// 16-bit sizes and no compression, size or colour count; those read as 0 here.
struct BmpHeader {
    std::uint32_t dataOffset = 0;
    // It tells the 12-byte core header from the longer ones, and whether the fields from offset 30
    // on exist.
    std::uint32_t headerSize = 0;
    std::size_t headerEnd = 0;  // where the colour table starts
    bool core = false;  // the 12-byte header
    // Signed for the longer headers; core headers give 0 to 65535.
    std::int64_t width = 0;
    std::int64_t height = 0;  // made positive once checked; the file stores top-down images negative
    bool topDown = false;
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    // Accepted values are 0 (none), 1 (RLE8) and 2 (RLE4).
    std::uint32_t compression = 0;
    // 0 means not given; RLE decoding then runs to the end of the file.
    std::uint32_t imageSize = 0;
    std::int64_t xDensity = 0;
    std::int64_t yDensity = 0;
    // 0 means the table size follows from the bit count and the room before the pixel data.
    std::uint32_t coloursUsed = 0;

    // OS/2 headers number their compressions differently; only the three shared ones are read.
    bool Rle8() const { return compression == 1; }
    bool Rle4() const { return compression == 2; }
    bool Compressed() const { return Rle8() || Rle4(); }
};

// Decodes in three stages: the headers, each field checked before it is used; the colour table;
// the pixels. Every problem raises the error at the point it is found.
class BmpDecoder {
public:
    // Both members refer to the caller's objects, so the bytes and the name must outlive the
    // decoder.
    BmpDecoder(std::string_view bytes, const std::string& shown) : bytes_(bytes), shown_(shown) {}

    IndexedImage Decode();

private:
    [[noreturn]] void Fail(const std::string& problem) const {
        throw Error(kErrBadImage, shown_ + " is not a valid BMP file: " + problem);
    }
    // A file that ends before the data its headers promise.
    [[noreturn]] void Truncated(const std::string& problem) const {
        // kErrReadPastEnd instead of kErrBadImage, so a short file can be told apart from a
        // malformed one.
        throw Error(kErrReadPastEnd, shown_ + " is not a valid BMP file: " + problem);
    }
    // Raised for BMPs with true-colour bit counts, or with bit count 0 and embedded JPEG or PNG
    // data (compression 4 or 5).
    [[noreturn]] void NotIndexed() const {
        throw Error(kErrBadImage, "part image must be a 256-colour indexed bitmap: " + shown_);
    }

    // Little-endian and unchecked; callers first make sure at + 3 lies inside the file.
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(Byte(at)) | static_cast<std::uint32_t>(Byte(at + 1)) << 8 |
               static_cast<std::uint32_t>(Byte(at + 2)) << 16 | static_cast<std::uint32_t>(Byte(at + 3)) << 24;
    }
    // Reads the 32 bits as two's complement, so a stored height of 0xFFFFFF00 gives -256.
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::uint16_t U16(std::size_t at) const {
        // Byte(at + 1) is promoted to int before the shift, so the high byte is kept.
        return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
    }
    std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }

    BmpHeader ReadHeaders() const;
    void ReadFileHeader(BmpHeader& header) const;
    void ReadBitmapHeader(BmpHeader& header) const;
    void CheckPixelFormat(const BmpHeader& header) const;
    void CheckDimensions(BmpHeader& header) const;
    void ReadColourTable(const BmpHeader& header, IndexedImage& image) const;
    void ReadPixels(const BmpHeader& header, IndexedImage& image);
    void CheckIndices(const IndexedImage& image) const;

    void DecodeUncompressed(IndexedImage& image, std::size_t offset, bool topDown);
    void DecodeRle(IndexedImage& image, std::size_t offset, std::size_t length, int bits);

    std::string_view bytes_;
    const std::string& shown_;
};

IndexedImage BmpDecoder::Decode() {
    const BmpHeader header = ReadHeaders();
    IndexedImage image;
    // The casts come after CheckDimensions has bounded width and height.
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.bitsPerPixel = static_cast<int>(header.bits);
    // This must run first: it checks that dataOffset lies inside the file, which ReadPixels relies
    // on when it subtracts it from the file size.
    ReadColourTable(header, image);
    ReadPixels(header, image);
    CheckIndices(image);
    return image;
}

// The headers with every field checked; the height comes back made positive.
BmpHeader BmpDecoder::ReadHeaders() const {
    BmpHeader header;
    // ReadFileHeader ensures the whole bitmap header lies in the file, which the unchecked reads
    // in ReadBitmapHeader rely on.
    ReadFileHeader(header);
    ReadBitmapHeader(header);
    CheckPixelFormat(header);
    CheckDimensions(header);
    return header;
}

// The 14-byte file header and the size of the bitmap header that follows it.
void BmpDecoder::ReadFileHeader(BmpHeader& header) const {
    const std::size_t size = bytes_.size();
    // 18 bytes cover the 14-byte file header plus the 4-byte header size at offset 14.
    if (size < 18) Truncated("the file is truncated inside its header (" + std::to_string(size) + " bytes)");
    if (bytes_[0] != 'B' || bytes_[1] != 'M') Fail("it does not start with the signature \"BM\"");
    const std::uint32_t fileSize = U32(2);
    // A stored size smaller than the file passes; only one larger than the file fails.
    if (fileSize > size) {
        Truncated("the header gives a file size of " + std::to_string(fileSize) + " bytes but the file has " +
             std::to_string(size) + " (truncated or damaged)");
    }
    header.dataOffset = U32(10);
    const std::uint32_t headerSize = U32(14);
    header.headerSize = headerSize;
    header.core = headerSize == 12;
    const bool knownSize = header.core || headerSize == 16 || headerSize == 40 || headerSize == 52 ||
                           headerSize == 56 || headerSize == 64 || headerSize == 108 || headerSize == 124;
    if (!knownSize) Fail("the bitmap header size " + std::to_string(headerSize) + " is not a known BMP header");
    // For example, a 40-byte header gives headerEnd 54, where the colour table starts.
    header.headerEnd = 14 + static_cast<std::size_t>(headerSize);
    if (header.headerEnd > size) Truncated("the file is truncated inside its bitmap header");
}

void BmpDecoder::ReadBitmapHeader(BmpHeader& header) const {
    // Core width and height are unsigned 16-bit, so a core file cannot mark itself top-down.
    if (header.core) {
        header.width = U16(18);
        header.height = U16(20);
        header.planes = U16(22);
        header.bits = U16(24);
        return;
    }
    // A 16-byte header ends after the bit count, so compression, size, densities and colour count
    // stay 0.
    header.width = I32(18);
    header.height = I32(22);
    header.planes = U16(26);
    header.bits = U16(28);
    if (header.headerSize >= 40) {
        header.compression = U32(30);
        header.imageSize = U32(34);
        header.xDensity = I32(38);
        header.yDensity = I32(42);
        header.coloursUsed = U32(46);
    }
}

void BmpDecoder::CheckPixelFormat(const BmpHeader& header) const {
    const std::uint32_t bits = header.bits;
    const std::uint32_t compression = header.compression;
    // NotIndexed is raised before the bit-count check, so true-colour files get that message
    // rather than "not valid".
    if (header.planes != 1) Fail("the plane count is " + std::to_string(header.planes) + ", not 1");
    if (bits == 16 || bits == 24 || bits == 32 || (bits == 0 && (compression == 4 || compression == 5))) {
        NotIndexed();
    }
    // Only 1, 2, 4 and 8 pass, so 1 << bits later gives at most 256 palette entries.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) Fail("the bit count " + std::to_string(bits) + " is not valid");
    if (compression > 2) Fail("the compression " + std::to_string(compression) + " is not supported for an indexed image");
    if ((header.Rle8() && bits != 8) || (header.Rle4() && bits != 4)) {
        Fail("the compression " + std::to_string(compression) + " does not fit " + std::to_string(bits) + " bits per pixel");
    }
}

void BmpDecoder::CheckDimensions(BmpHeader& header) const {
    const std::int64_t width = header.width;
    // Width comes from I32 for the longer headers and can be negative.
    if (width <= 0) Fail("the width " + std::to_string(width) + " is not positive");
    if (header.height == 0) Fail("the height is 0");
    // For example, -100 sets topDown and stores 100.
    header.topDown = header.height < 0;
    if (header.topDown && header.Compressed()) Fail("a compressed image cannot be stored top-down");
    const std::int64_t height = header.topDown ? -header.height : header.height;
    header.height = height;
    // Both sides are positive 64-bit values from 32-bit fields, so the product cannot overflow.
    if (width > kMaxPartImageSide || height > kMaxPartImageSide || width * height > kMaxPartImagePixels) {
        throw Error(kErrBadImage, shown_ + ": the image of " + std::to_string(width) + " x " + std::to_string(height) +
                                      " pixels is too large; a part image has at most " +
                                      std::to_string(kMaxPartImageSide) + " pixels on a side and " +
                                      std::to_string(kMaxPartImagePixels) + " pixels in all");
    }
    const std::int64_t xDensity = header.xDensity;
    const std::int64_t yDensity = header.yDensity;
    // Zero densities, meaning not given, pass.
    if (xDensity < 0 || yDensity < 0 || xDensity > kMaxPixelsPerMetre || yDensity > kMaxPixelsPerMetre) {
        Fail("the pixel densities " + std::to_string(xDensity) + " x " + std::to_string(yDensity) +
             " per metre are not plausible");
    }
}

// The colour table lies between the headers and the pixel data.
void BmpDecoder::ReadColourTable(const BmpHeader& header, IndexedImage& image) const {
    const std::size_t dataOffset = header.dataOffset;
    // The lower bound keeps the table's room non-negative; the upper bound leaves at least one
    // byte for ReadPixels.
    if (dataOffset < header.headerEnd || dataOffset >= bytes_.size()) {
        Fail("the pixel data offset " + std::to_string(dataOffset) + " lies outside the file's data area");
    }
    // Core entries are 3 bytes; later ones are 4, with a pad byte that is not read.
    const std::size_t entrySize = header.core ? 3 : 4;
    // For example, headerEnd 54 and dataOffset 1078 leave room for (1078 - 54) / 4 = 256 entries.
    const std::size_t room = (dataOffset - header.headerEnd) / entrySize;
    const std::size_t maxEntries = std::size_t{1} << header.bits;
    std::size_t entries = 0;
    if (header.core || header.coloursUsed == 0) {
        // Without a count the table has one entry per possible index, or as many as fit before the data.
        entries = std::min(maxEntries, room);
    } else {
        // A stated count that does not fit before the data fails, while one above 1 << bits is cut
        // down to it.
        if (header.coloursUsed > room) {
            Fail("the colour table of " + std::to_string(header.coloursUsed) + " entries overlaps the pixel data");
        }
        entries = std::min<std::size_t>(header.coloursUsed, maxEntries);
    }
    // Reached when the pixel data starts right at headerEnd.
    if (entries == 0) Fail("it has no colour table");

    image.paletteLength = static_cast<int>(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = header.headerEnd + i * entrySize;
        // Bytes are copied in file order, which in BMP is blue, green, red; the fourth component
        // is 0.
        image.palette[i] = PaletteEntry{Byte(at), Byte(at + 1), Byte(at + 2), 0};
    }
}

void BmpDecoder::ReadPixels(const BmpHeader& header, IndexedImage& image) {
    // Filled with 0, so pixels the RLE data skips or never reaches keep index 0, which is always a
    // valid entry.
    image.indices.assign(static_cast<std::size_t>(header.width * header.height), 0);
    const std::size_t available = bytes_.size() - header.dataOffset;
    if (header.Compressed()) {
        // For RLE, imageSize bounds the bytes decoded; 0 means it is not given, so everything
        // after the offset is used.
        if (header.imageSize > available) {
            Truncated("the compressed data of " + std::to_string(header.imageSize) + " bytes runs past the end of the file");
        }
        DecodeRle(image, header.dataOffset, header.imageSize == 0 ? available : header.imageSize,
                  static_cast<int>(header.bits));
    } else {
        // Here imageSize is only checked for fitting; DecodeUncompressed works out the length it
        // needs from the stride.
        if (header.imageSize > available) {
            Fail("the image size field gives " + std::to_string(header.imageSize) + " bytes but only " +
                 std::to_string(available) + " follow the pixel data offset");
        }
        DecodeUncompressed(image, header.dataOffset, header.topDown);
    }
}

// Every index must name an entry of the colour table the file defines.
void BmpDecoder::CheckIndices(const IndexedImage& image) const {
    const std::size_t entries = static_cast<std::size_t>(image.paletteLength);
    for (std::size_t i = 0; i < image.indices.size(); ++i) {
        if (image.indices[i] >= entries) {
            // Coordinates count from the top-left, matching the stored order.
            const std::size_t x = i % static_cast<std::size_t>(image.width);
            const std::size_t y = i / static_cast<std::size_t>(image.width);
            Fail("the pixel at (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
                 std::to_string(image.indices[i]) + " but the colour table has only " + std::to_string(entries) +
                 " entries");
        }
    }
}

void BmpDecoder::DecodeUncompressed(IndexedImage& image, std::size_t offset, bool topDown) {
    const int bits = image.bitsPerPixel;
    // Rows are padded to whole 32-bit words: 10 pixels at 4 bits take 40 bits, rounded up to 64,
    // so 8 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(image.width) * bits + 31) / 32) * 4;
    const std::size_t needed = stride * static_cast<std::size_t>(image.height);
    if (needed > bytes_.size() - offset) {
        Truncated("the pixel data is truncated: " + std::to_string(needed) + " bytes are needed, " +
             std::to_string(bytes_.size() - offset) + " are there");
    }
    // Pixels sit high bits first within each byte: at 2 bits, x = 1 uses shift 8 - 2 * 2 = 4.
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1u;
    for (int row = 0; row < image.height; ++row) {
        // A bottom-up file stores the bottom row first, so file row 0 goes to image row height -
        // 1.
        const int y = topDown ? row : image.height - 1 - row;
        const std::size_t rowStart = offset + static_cast<std::size_t>(row) * stride;
        std::uint8_t* out = image.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t b = Byte(rowStart + static_cast<std::size_t>(x / perByte));
            const int shift = 8 - bits * (x % perByte + 1);
            out[x] = static_cast<std::uint8_t>((b >> shift) & mask);
        }
    }
}

void BmpDecoder::DecodeRle(IndexedImage& image, std::size_t offset, std::size_t length, int bits) {
    std::size_t at = offset;
    // ReadPixels has checked that length fits after offset, so end lies inside the file.
    const std::size_t end = offset + length;
    std::int64_t x = 0;
    std::int64_t row = 0;  // counted from the bottom
    const auto put = [&](std::uint8_t index) {
        // Each pixel is bounds-checked, so a run past a row's end fails instead of wrapping onto
        // the next row.
        if (x >= image.width || row >= image.height) {
            Fail("the compressed data writes past the end of a row or of the image");
        }
        const std::int64_t y = image.height - 1 - row;
        image.indices[static_cast<std::size_t>(y * image.width + x)] = index;
        ++x;
    };
    const auto need = [&](std::size_t count) {
        // Written as a subtraction so it cannot overflow; at never passes end, because each
        // advance follows a need of the same size.
        if (end - at < count) Fail("the compressed data ends without an end-of-bitmap code");
    };
    for (;;) {
        need(2);
        const std::uint8_t count = Byte(at);
        const std::uint8_t value = Byte(at + 1);
        at += 2;
        if (count > 0) {
            // At 4 bits the two nibbles alternate, high first: count 5 with value 0x12 gives 1, 2,
            // 1, 2, 1.
            for (int i = 0; i < count; ++i) {
                if (bits == 8) {
                    put(value);
                } else {
                    put(static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F));
                }
            }
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            // No bound here; put rejects any write below the last row, and an end-of-bitmap code
            // may still follow.
            ++row;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // move right and up
            need(2);
            // The offsets are unsigned bytes, so moves only go right and up. Landing exactly on
            // the width or height passes, but the next pixel written there fails in put.
            x += Byte(at);
            row += Byte(at + 1);
            at += 2;
            if (x > image.width || row > image.height) Fail("a move in the compressed data leaves the image");
        } else {  // a literal run of `value` pixels, padded to a whole 16-bit word
            // For example, 5 pixels at 4 bits take 3 bytes, padded to 4; at 8 bits they take 5,
            // padded to 6.
            const std::size_t literalBytes = bits == 8 ? value : (static_cast<std::size_t>(value) + 1) / 2;
            const std::size_t padded = literalBytes + (literalBytes % 2);
            need(padded);
            for (int i = 0; i < value; ++i) {
                if (bits == 8) {
                    put(Byte(at + static_cast<std::size_t>(i)));
                } else {
                    const std::uint8_t b = Byte(at + static_cast<std::size_t>(i / 2));
                    put(static_cast<std::uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F));
                }
            }
            at += padded;
        }
    }
}

}  // namespace

IndexedImage DecodeBmp(std::string_view bytes, const std::string& shown) {
    // The decoder is built and used within one expression, so bytes and shown only need to live
    // for the call.
    return BmpDecoder(bytes, shown).Decode();
}

IndexedImage ReadBmpFile(const std::filesystem::path& path, const std::string& shown) {
    return DecodeBmp(ReadFileBytes(path, shown), shown);
}

}  // namespace tev::formats
