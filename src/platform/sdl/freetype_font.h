#pragma once

#include "render/font.h"

#include <memory>
#include <string_view>

namespace tev::platform {

class FontLibrary;

// Opens fonts by family name through fontconfig and renders them with FreeType. One library serves
// every font it opens and outlives them.
class FontLibrary {
public:
    static std::shared_ptr<FontLibrary> Create();
    virtual ~FontLibrary() = default;
    // The installed face closest to the family (charset 128 asks for Japanese coverage), at a size in
    // points at 96 dots per inch. Never null: when nothing matches, a generic sans-serif face is used;
    // when no face can be loaded at all, the font measures text but draws nothing.
    virtual std::shared_ptr<const render::Font> Open(std::string_view family, double points,
                                                     int charset) = 0;
};

}  // namespace tev::platform
