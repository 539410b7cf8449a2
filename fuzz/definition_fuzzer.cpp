// Feeds raw bytes to the definition reader as if they were a file: any encoding guess, any line
// ends, then preparation. Errors the reader raises are expected; crashes, hangs and sanitizer
// findings are not.
#include "base/error.h"
#include "base/text_encoding.h"
#include "model/definition_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tev::model::CharacterModel model;
    tev::model::ViewState view;
    tev::model::ErrorReport report;
    try {
        tev::model::ReadDefinitionLines(model, view, report, tev::SplitLines(tev::DecodeText(bytes).text),
                                        "chars/fuzz.ini");
    } catch (const tev::Error&) {
    }
    return 0;
}
