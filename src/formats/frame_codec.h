#pragma once

#include "formats/bmp_reader.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tev::formats {

// A written frame before it is encoded: its palette indices and palette in the 256-colour modes, or
// its colours (0x00BBGGRR) in true colour; either way width x height values, top row first.
struct FrameImage {
    int width = 0;
    int height = 0;
    bool trueColor = false;
    std::vector<std::uint8_t> indices;
    Palette palette{};
    std::vector<std::uint32_t> colors;
};

// One file format written frames can take. Every codec takes the 256-colour frames; `takesTrueColor`
// says whether it also stores true-colour ones. `encode` raises tev::Error for a frame it cannot
// store; `decode` reads a 256-colour frame back, as sprite archives take it, naming `shown` in errors.
// Files are told apart by their first bytes, `signature`, never by their extension.
struct FrameCodec {
    std::string_view name;       // as --format takes it
    std::string_view extension;  // of the written files, with its dot
    std::string_view signature;  // the bytes every file of the format starts with
    bool takesTrueColor = false;
    std::string (*encode)(const FrameImage& image) = nullptr;
    IndexedImage (*decode)(std::string_view bytes, const std::string& shown) = nullptr;
};

// Every frame format, the default first. The output step, the export's --format and the window's
// format switch all choose from this table.
std::span<const FrameCodec> FrameCodecs();

// The first codec of the table: what frames are written in unless another is chosen.
const FrameCodec& DefaultFrameCodec();

// The codec of that name, or null.
const FrameCodec* FindFrameCodec(std::string_view name);

// The first codec of the table whose files start as `bytes` do, or null.
const FrameCodec* FrameCodecOf(std::string_view bytes);

// The codec names joined by `separator`, in table order ("bmp|pcx|png").
std::string FrameCodecNames(std::string_view separator);

}  // namespace tev::formats
