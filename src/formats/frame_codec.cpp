/*
 * Holds the table of frame formats and looks codecs up in it by name or by a file's first bytes,
 * or lists their names. Each entry pairs an encoder that takes a FrameImage with a decoder that
 * returns an IndexedImage. BMP picks its 8-bit or 24-bit encoder by the frame's trueColor flag,
 * and PCX refuses true colour.
 */
#include "formats/frame_codec.h"

#include "base/error.h"
#include "formats/bmp_writer.h"
#include "formats/pcx.h"
#include "formats/png.h"

namespace tev::formats {

namespace {

std::string EncodeBmpFrame(const FrameImage& image) {
    if (image.trueColor) return EncodeBmp24(image.width, image.height, image.colors);
    return EncodeBmp8(image.width, image.height, image.indices, image.palette);
}

std::string EncodePcxFrame(const FrameImage& image) {
    if (image.trueColor) throw Error(kErrFileWrite, "a PCX frame holds 256 colours, not true colour");
    return EncodePcx8(image.width, image.height, image.indices, image.palette);
}

// A new frame format is one entry here, with its encoder and decoder.
constexpr FrameCodec kFrameCodecs[] = {
    {"bmp", ".bmp", "BM", true, EncodeBmpFrame, DecodeBmp},
    {"pcx", ".pcx", "\x0A", false, EncodePcxFrame, DecodePcx},
    {"png", ".png", std::string_view("\x89PNG\r\n\x1A\n", 8), true, EncodePng, DecodePng},
};

}  // namespace

std::span<const FrameCodec> FrameCodecs() { return kFrameCodecs; }

// The default is whichever entry comes first, so reordering the table changes it.
const FrameCodec& DefaultFrameCodec() { return kFrameCodecs[0]; }

// Names are compared exactly, letter case included.
const FrameCodec* FindFrameCodec(std::string_view name) {
    for (const FrameCodec& codec : kFrameCodecs) {
        if (codec.name == name) return &codec;
    }
    return nullptr;
}

// Signatures are tried in table order and the first prefix match wins, so an earlier signature
// that is the start of a later one would take that entry's files.
const FrameCodec* FrameCodecOf(std::string_view bytes) {
    for (const FrameCodec& codec : kFrameCodecs) {
        if (bytes.starts_with(codec.signature)) return &codec;
    }
    return nullptr;
}

std::string FrameCodecNames(std::string_view separator) {
    std::string names;
    for (const FrameCodec& codec : kFrameCodecs) {
        // The separator goes only between names, never before the first one.
        if (!names.empty()) names += separator;
        names += codec.name;
    }
    return names;
}

}  // namespace tev::formats
