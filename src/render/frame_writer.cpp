/*
 * Turns the trimmed output picture into the image a frame codec encodes, in one of three colour
 * modes, and writes the encoded file in one step. Indices for the 256-colour modes come from
 * IndicesOf, which walks the pixels top row first and asks an IndexCache for each one, so the
 * palette search runs once per distinct colour of a frame. FrameImageOf picks the mode, WriteFrame
 * encodes the image and hands the bytes to WriteFileAtomically, and the named BMP and PCX writers
 * only fix the codec and the mode.
 */
#include "render/frame_writer.h"

#include "base/error.h"
#include "base/files.h"

namespace tev::render {

namespace {

// Remembers the index found for each colour of one frame, so that the search runs once per colour.
// The result is the same as searching for every pixel.
class IndexCache {
public:
    // Gives the index for `color` with its top byte dropped; `find` runs only for a colour this
    // cache has not stored, or when that colour's probe run is full.
    template <typename Find>
    std::uint8_t Get(Color color, Find&& find) {
        // Only the low 24 bits count, so pixels that differ only in the top byte share one index;
        // the mask also keeps key = color + 1 from wrapping to 0.
        color &= 0x00FFFFFFu;
        // Runs of one colour skip the table; kNoColor lies outside the 24-bit range, so the first
        // call always misses here.
        if (color == lastColor_) return lastIndex_;
        const std::uint32_t key = color + 1;  // 0 marks an empty slot
        // Multiplicative hash: the top kBits bits of the wrapped 32-bit product pick one of the
        // 4096 slots.
        std::size_t slot = (key * 2654435761u) >> (32 - kBits);
        // Linear probing over at most kMaxProbes slots, wrapping at the table's end; slots are
        // never cleared, so a cache serves one picture's pass only.
        for (int probe = 0; probe < kMaxProbes; ++probe) {
            Slot& s = slots_[slot];
            if (s.key == key) return Remember(color, s.index);
            if (s.key == 0) {
                s.key = key;
                s.index = find(color);
                return Remember(color, s.index);
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        // All probed slots hold other colours: the index is searched again without being stored,
        // so the result stays the same and only the speed suffers.
        return Remember(color, find(color));
    }

private:
    static constexpr int kBits = 12;
    static constexpr std::size_t kSlots = std::size_t{1} << kBits;
    static constexpr int kMaxProbes = 16;
    struct Slot {
        std::uint32_t key = 0;
        std::uint8_t index = 0;
    };

    std::uint8_t Remember(Color color, std::uint8_t index) {
        lastColor_ = color;
        lastIndex_ = index;
        return index;
    }

    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
    Color lastColor_ = kNoColor;
    std::uint8_t lastIndex_ = 0;
    static constexpr Color kNoColor = 0xFFFFFFFFu;
};

template <typename Find>
std::vector<std::uint8_t> IndicesOf(const Picture& picture, Find&& find) {
    // One index per pixel in the picture's own pixel order, with a fresh cache per call so indices
    // found for one palette are never reused for another.
    std::vector<std::uint8_t> indices(picture.pixels().size());
    IndexCache cache;
    const auto& pixels = picture.pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) indices[i] = cache.Get(pixels[i], find);
    return indices;
}

const formats::FrameCodec& CodecNamed(std::string_view name) {
    const formats::FrameCodec* codec = formats::FindFrameCodec(name);
    // An unknown codec name is raised as the file-write error before anything is encoded.
    if (codec == nullptr) throw Error(kErrFileWrite, "no frame codec named " + std::string(name));
    return *codec;
}

}  // namespace

std::vector<std::uint8_t> MatchIndices(const Picture& picture, const formats::Palette& palette) {
    return IndicesOf(picture, [&palette](Color c) { return formats::MatchPaletteIndex(c, palette); });
}

std::vector<std::uint8_t> SystemIndices(const Picture& picture) {
    return IndicesOf(picture, [](Color c) { return formats::NearestSystemIndex(c); });
}

formats::FrameImage FrameImageOf(const Picture& picture, FrameColors colors, const formats::Palette& palette) {
    formats::FrameImage image;
    image.width = picture.width();
    image.height = picture.height();
    // Matched copies `palette` into the image, System ignores it and takes the system palette, and
    // TrueColor copies the pixels and leaves indices and palette empty.
    switch (colors) {
        case FrameColors::Matched:
            image.indices = MatchIndices(picture, palette);
            image.palette = palette;
            break;
        case FrameColors::System:
            image.indices = SystemIndices(picture);
            image.palette = formats::SystemPalette();
            break;
        case FrameColors::TrueColor:
            image.trueColor = true;
            image.colors = picture.pixels();
            break;
    }
    return image;
}

void WriteFrame(const formats::FrameCodec& codec, const Picture& picture, FrameColors colors,
                const formats::Palette& palette, const std::filesystem::path& path, const std::string& shown) {
    // The whole file is encoded in memory first; WriteFileAtomically then writes it, and its
    // failures name `shown`.
    WriteFileAtomically(path, codec.encode(FrameImageOf(picture, colors, palette)), shown);
}

void WriteBmpMatched(const Picture& picture, const formats::Palette& palette, const std::filesystem::path& path,
                     const std::string& shown) {
    // Each wrapper looks its codec up by name on every call, so a missing codec surfaces as
    // CodecNamed's error.
    WriteFrame(CodecNamed("bmp"), picture, FrameColors::Matched, palette, path, shown);
}

void WriteBmpSystem(const Picture& picture, const std::filesystem::path& path, const std::string& shown) {
    // The palette passed is empty, since System mode does not read it.
    WriteFrame(CodecNamed("bmp"), picture, FrameColors::System, {}, path, shown);
}

void WriteBmpTrueColor(const Picture& picture, const std::filesystem::path& path, const std::string& shown) {
    WriteFrame(CodecNamed("bmp"), picture, FrameColors::TrueColor, {}, path, shown);
}

void WritePcxMatched(const Picture& picture, const formats::Palette& palette, const std::filesystem::path& path,
                     const std::string& shown) {
    WriteFrame(CodecNamed("pcx"), picture, FrameColors::Matched, palette, path, shown);
}

void WritePcxSystem(const Picture& picture, const std::filesystem::path& path, const std::string& shown) {
    WriteFrame(CodecNamed("pcx"), picture, FrameColors::System, {}, path, shown);
}

}  // namespace tev::render
