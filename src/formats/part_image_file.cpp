/*
 * Decodes a part image by the codec FrameCodecOf recognises from its leading bytes, falling back
 * to BMP, or reads a file's bytes and then decodes them.
 */
#include "formats/part_image_file.h"

#include "base/files.h"
#include "formats/frame_codec.h"
#include "formats/pcx.h"
#include "formats/png.h"

namespace tev::formats {

IndexedImage DecodePartImage(std::string_view bytes, const std::string& shown) {
    const FrameCodec* codec = FrameCodecOf(bytes);
    const std::string_view kind = codec != nullptr ? codec->name : "bmp";
    if (kind == "png") return DecodePng(bytes, shown);
    // PCX uses the smaller of kMaxPartImageSide and its own 32767 side limit.
    if (kind == "pcx") return DecodePcx(bytes, shown, kMaxPartImageSide);
    return DecodeBmp(bytes, shown);
}

IndexedImage ReadPartImageFile(const std::filesystem::path& path, const std::string& shown) {
    return DecodePartImage(ReadFileBytes(path, shown), shown);
}

}  // namespace tev::formats
