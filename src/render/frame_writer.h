#pragma once

#include "formats/bmp_writer.h"
#include "formats/frame_codec.h"
#include "render/picture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tev::render {

// The pictures of the frame output as the frame codecs take them, and the frame writers built on
// them. Every writer encodes the whole file in memory and writes it to a temporary name in the target
// folder that is renamed into place, so a failed write leaves no partial file and an earlier file of
// that name untouched; failures raise error 75 naming `shown`.

// The colours a frame is written in: 256 matched against a palette, 256 of the system palette, or
// true colour.
enum class FrameColors { Matched, System, TrueColor };

// Per-pixel indices (top row first) of the picture matched against `palette`, or against the system
// palette.
std::vector<std::uint8_t> MatchIndices(const Picture& picture, const formats::Palette& palette);
std::vector<std::uint8_t> SystemIndices(const Picture& picture);

// The picture as a frame codec takes it, in the colours chosen; `palette` is used by Matched only.
formats::FrameImage FrameImageOf(const Picture& picture, FrameColors colors, const formats::Palette& palette);

// Encodes the picture with `codec` and writes it to `path`.
void WriteFrame(const formats::FrameCodec& codec, const Picture& picture, FrameColors colors,
                const formats::Palette& palette, const std::filesystem::path& path, const std::string& shown);

void WriteBmpMatched(const Picture& picture, const formats::Palette& palette, const std::filesystem::path& path,
                     const std::string& shown);
void WriteBmpSystem(const Picture& picture, const std::filesystem::path& path, const std::string& shown);
void WriteBmpTrueColor(const Picture& picture, const std::filesystem::path& path, const std::string& shown);
void WritePcxMatched(const Picture& picture, const formats::Palette& palette, const std::filesystem::path& path,
                     const std::string& shown);
void WritePcxSystem(const Picture& picture, const std::filesystem::path& path, const std::string& shown);

}  // namespace tev::render
