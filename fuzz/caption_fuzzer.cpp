// Feeds raw bytes to the caption file reader.
#include "app/caption_file.h"
#include "base/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The bytes are decoded to text and split into lines, then read as caption lines under the
    // name "Window Font".
    const auto table = tev::app::ReadCaptionLines(tev::SplitLines(tev::DecodeText(bytes).text), "Window Font");
    // A table whose UiText count differs from kCaptionCount yields 1; any other yields 0.
    return table.UiText.size() == tev::app::kCaptionCount ? 0 : 1;
}
