#include "platform/sdl/freetype_font.h"

#include "base/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tev::platform {

namespace {

// A rendered glyph: coverage bytes, placement relative to the pen on the baseline, and advance.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
    // Per row, the columns [first, last) outside which the coverage is 0: drawing skips them.
    std::vector<std::pair<int, int>> inked;
};

// The FreeType library, shared by every face made from it so that it is released after the last one.
struct FtLibrary {
    FT_Library handle = nullptr;
    FtLibrary() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~FtLibrary() {
        if (handle != nullptr) FT_Done_FreeType(handle);
    }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
};

// One FreeType face at one pixel size.
class Face {
public:
    Face(std::shared_ptr<FtLibrary> library, const std::string& file, int index, double points)
        : library_(std::move(library)) {
        if (library_->handle == nullptr || file.empty() ||
            FT_New_Face(library_->handle, file.c_str(), index, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        const auto size = static_cast<FT_F26Dot6>(std::lround(points * 64.0));
        if (FT_Set_Char_Size(face_, 0, size, 96, 96) != 0) {
            // Bitmap-only faces offer fixed sizes; take the first.
            if (face_->num_fixed_sizes > 0) FT_Select_Size(face_, 0);
        }
        ascender_ = static_cast<int>((face_->size->metrics.ascender + 63) >> 6);
        const int descender = static_cast<int>((-face_->size->metrics.descender + 63) >> 6);
        height_ = ascender_ + descender;
    }
    ~Face() {
        if (face_ != nullptr) FT_Done_Face(face_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool ok() const { return face_ != nullptr; }
    bool Has(char32_t cp) const { return face_ != nullptr && FT_Get_Char_Index(face_, cp) != 0; }
    int ascender() const { return ascender_; }
    int height() const { return height_; }

    const Glyph& Render(char32_t cp) const {
        auto it = cache_.find(cp);
        if (it != cache_.end()) return it->second;
        Glyph g;
        if (FT_Load_Char(face_, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            const FT_GlyphSlot slot = face_->glyph;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(slot->bitmap.width);
            g.rows = static_cast<int>(slot->bitmap.rows);
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
            const bool mono = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
            for (int r = 0; r < g.rows; ++r) {
                const unsigned char* src = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(r) * slot->bitmap.pitch;
                for (int c = 0; c < g.width; ++c) {
                    std::uint8_t v;
                    if (mono) {
                        v = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
                    } else {
                        v = src[c];
                    }
                    g.coverage[static_cast<std::size_t>(r) * static_cast<std::size_t>(g.width) +
                               static_cast<std::size_t>(c)] = v;
                }
            }
            g.inked.assign(static_cast<std::size_t>(g.rows), {0, 0});
            for (int r = 0; r < g.rows; ++r) {
                const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(g.width);
                int first = 0;
                int last = g.width;
                while (first < last && row[first] == 0) ++first;
                while (last > first && row[last - 1] == 0) --last;
                g.inked[static_cast<std::size_t>(r)] = {first, last};
            }
        }
        return cache_.emplace(cp, std::move(g)).first->second;
    }

private:
    std::shared_ptr<FtLibrary> library_;
    FT_Face face_ = nullptr;
    int ascender_ = 0;
    int height_ = 0;
    mutable std::unordered_map<char32_t, Glyph> cache_;
};

// A face with a fallback face for characters the first one lacks (a Latin face asked for by name
// still shows Japanese captions).
class FreeTypeFont : public render::Font {
public:
    FreeTypeFont(std::shared_ptr<const Face> primary, std::shared_ptr<const Face> fallback)
        : primary_(std::move(primary)), fallback_(std::move(fallback)) {}

    void DrawText(render::Picture& target, int x, int y, std::string_view text,
                  render::Color color) const override {
        if (!primary_->ok()) return;
        if (DrawOverBlank(target, x, y, text, color)) return;
        Blend(target, x, y, text, color);
    }

    // The ink mixed over the old pixel by the coverage a, rounded to nearest; no coverage keeps the
    // old pixel and full coverage gives the ink, so no pixel needs a branch. (s + 1 + (s >> 8)) >> 8 is
    // s / 255 for s below 65535.
    static render::Color Mix(render::Color old, std::uint32_t a, render::Color ink) {
        const std::uint32_t rest = 255u - a;
        const auto mix = [a, rest, old, ink](int shift) {
            const std::uint32_t sum = ((ink >> shift) & 0xFFu) * a + ((old >> shift) & 0xFFu) * rest + 127u;
            return ((sum + 1u + (sum >> 8)) >> 8) << shift;
        };
        return (old & 0xFF000000u) | mix(0) | mix(8) | mix(16);
    }

    // Blends the glyphs over the picture's pixels. With `overBlank` every pixel the text may change has
    // the picture's blank colour: a glyph whose columns no glyph before it reached then takes its
    // pixels from a table of the ink mixed over the blank by each coverage.
    void Blend(render::Picture& target, int x, int y, std::string_view text, render::Color color,
               bool overBlank = false) const {
        const long long baseline = static_cast<long long>(y) + primary_->ascender();
        long long pen = x;
        long long reached = std::numeric_limits<long long>::min();  // right of every glyph drawn
        const render::Color* blankTable = overBlank ? MixTable(color, target.Blank()) : nullptr;
        for (std::size_t i = 0; i < text.size();) {
            const char32_t cp = utf8::NextCodePoint(text, i);
            const Glyph& g = GlyphOf(cp);
            // The rows and columns of the glyph that fall inside the picture.
            const long long left = pen + g.left;
            const long long top = baseline - g.top;
            const int c0 = static_cast<int>(std::clamp<long long>(-left, 0, g.width));
            const int c1 = static_cast<int>(std::clamp<long long>(target.pixelWidth() - left, 0, g.width));
            const int r0 = static_cast<int>(std::clamp<long long>(-top, 0, g.rows));
            const int r1 = static_cast<int>(std::clamp<long long>(target.pixelHeight() - top, 0, g.rows));
            const render::Color* table = left >= reached ? blankTable : nullptr;
            for (int r = r0; r < r1; ++r) {
                render::Color* row = target.Row(static_cast<int>(top + r));
                const std::uint8_t* coverage = g.coverage.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(g.width);
                const auto [first, last] = g.inked[static_cast<std::size_t>(r)];
                const int from = std::max(c0, first);
                const int to = std::min(c1, last);
                if (table != nullptr) {
                    for (int c = from; c < to; ++c) row[left + c] = table[coverage[c]];
                } else {
                    for (int c = from; c < to; ++c) row[left + c] = Mix(row[left + c], coverage[c], color);
                }
            }
            if (g.width > 0 && g.rows > 0) reached = std::max(reached, left + g.width);
            pen += g.advance;
        }
    }

    // Text drawn where every pixel of its ink box has the picture's blank colour (see Picture) comes
    // out the same wherever it is drawn: such a text is kept as drawn, and the same text in the same
    // colour over the same blank is copied in again instead of blended. The readouts over the
    // preview draw the same texts on every frame. False when the text is not drawn this way.
    bool DrawOverBlank(render::Picture& target, int x, int y, std::string_view text, render::Color color) const {
        if (!target.DrawnKnown() || text.empty()) return false;
        const render::Color blank = target.Blank();
        KeptText* found = nullptr;
        KeptText* oldest = &kept_[0];
        for (KeptText& k : kept_) {
            if (k.lastUse != 0 && k.color == color && k.blank == blank && k.text == text) found = &k;
            if (k.lastUse < oldest->lastUse) oldest = &k;
        }
        const render::TextBox box = found != nullptr ? found->box : *InkBox(text);
        const long long left = x + box.left;
        const long long top = y + box.top;
        const long long right = x + box.right;
        const long long bottom = y + box.bottom;
        if (left >= right || top >= bottom || left < 0 || top < 0 || right > target.pixelWidth() ||
            bottom > target.pixelHeight()) {
            return false;
        }
        for (long long row = top; row < bottom; ++row) {
            const render::Picture::DrawnSpan span = target.DrawnRow(static_cast<int>(row));
            if (span.left < span.right && span.left < right && span.right > left) return false;
        }
        const auto width = static_cast<std::size_t>(right - left);
        if (found != nullptr) {
            for (long long row = top; row < bottom; ++row) {
                const auto from = found->pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row - top) * width);
                std::copy(from, from + static_cast<std::ptrdiff_t>(width), target.Row(static_cast<int>(row)) + left);
            }
            found->lastUse = ++uses_;
            return true;
        }
        Blend(target, x, y, text, color, true);
        // The oldest kept text makes room; its memory is reused.
        oldest->text.assign(text);
        oldest->color = color;
        oldest->blank = blank;
        oldest->box = box;
        oldest->pixels.clear();
        const render::Picture& drawn = target;
        for (long long row = top; row < bottom; ++row) {
            const render::Color* at = drawn.Row(static_cast<int>(row)) + left;
            oldest->pixels.insert(oldest->pixels.end(), at, at + width);
        }
        oldest->lastUse = ++uses_;
        return true;
    }

    // The ink mixed over the blank by each coverage, made when first asked for.
    const render::Color* MixTable(render::Color ink, render::Color blank) const {
        if (!mixKnown_ || mixInk_ != ink || mixBlank_ != blank) {
            for (std::uint32_t a = 0; a < 256; ++a) mixTable_[a] = Mix(blank, a, ink);
            mixInk_ = ink;
            mixBlank_ = blank;
            mixKnown_ = true;
        }
        return mixTable_.data();
    }

    std::optional<render::TextBox> InkBox(std::string_view text) const override {
        // The bitmaps of the glyphs as DrawText places them.
        render::TextBox box;
        if (!primary_->ok()) return box;
        bool any = false;
        long long pen = 0;
        for (std::size_t i = 0; i < text.size();) {
            const char32_t cp = utf8::NextCodePoint(text, i);
            const Glyph& g = GlyphOf(cp);
            if (g.width > 0 && g.rows > 0) {
                const render::TextBox glyph{pen + g.left, std::int64_t{primary_->ascender()} - g.top,
                                            pen + g.left + g.width,
                                            std::int64_t{primary_->ascender()} - g.top + g.rows};
                box = any ? render::TextBox{std::min(box.left, glyph.left), std::min(box.top, glyph.top),
                                            std::max(box.right, glyph.right), std::max(box.bottom, glyph.bottom)}
                          : glyph;
                any = true;
            }
            pen += g.advance;
        }
        return box;
    }

    render::TextSize Measure(std::string_view text) const override {
        if (!primary_->ok()) return {0, 0};
        long long width = 0;
        for (std::size_t i = 0; i < text.size();) {
            const char32_t cp = utf8::NextCodePoint(text, i);
            width += GlyphOf(cp).advance;
        }
        return {static_cast<int>(std::min<long long>(width, 1 << 30)), primary_->height()};
    }

private:
    const Face& FaceFor(char32_t cp) const {
        if (fallback_ && fallback_->ok() && !primary_->Has(cp) && fallback_->Has(cp)) return *fallback_;
        return *primary_;
    }

    // The glyph of a character from the face that has it; the choice of face is looked up once.
    const Glyph& GlyphOf(char32_t cp) const {
        if (cp < ascii_.size()) {
            const Glyph*& known = ascii_[cp];
            if (known == nullptr) known = &FaceFor(cp).Render(cp);
            return *known;
        }
        auto it = glyphs_.find(cp);
        if (it == glyphs_.end()) it = glyphs_.emplace(cp, &FaceFor(cp).Render(cp)).first;
        return *it->second;
    }

    // A text drawn over blank pixels: its ink box (relative to its top-left corner) as drawn.
    struct KeptText {
        std::string text;
        render::Color color = 0;
        render::Color blank = 0;
        render::TextBox box;
        std::vector<render::Color> pixels;
        std::uint64_t lastUse = 0;  // 0: holds nothing
    };
    static constexpr std::size_t kKeptTexts = 4;

    std::shared_ptr<const Face> primary_;
    std::shared_ptr<const Face> fallback_;
    mutable std::array<KeptText, kKeptTexts> kept_{};
    mutable std::uint64_t uses_ = 0;
    mutable std::array<render::Color, 256> mixTable_{};
    mutable render::Color mixInk_ = 0;
    mutable render::Color mixBlank_ = 0;
    mutable bool mixKnown_ = false;
    // Glyphs stay where the faces' caches put them (the nodes of an unordered map do not move).
    mutable std::array<const Glyph*, 128> ascii_{};
    mutable std::unordered_map<char32_t, const Glyph*> glyphs_;
};

class FontLibraryImpl : public FontLibrary {
public:
    FontLibraryImpl() : library_(std::make_shared<FtLibrary>()), config_(FcInitLoadConfigAndFonts()) {}
    ~FontLibraryImpl() override {
        if (config_ != nullptr) FcConfigDestroy(config_);
    }

    std::shared_ptr<const render::Font> Open(std::string_view family, double points, int charset) override {
        const auto key = std::make_tuple(std::string(family), points, charset);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        auto primary = LoadFace(Match(std::string(family), charset == 128), points);
        auto fallback = LoadFace(Match("sans-serif", true), points);
        if (!primary->ok()) {
            std::cerr << "tev: no usable font face for \"" << family << "\"; text is not drawn\n";
        }
        auto font = std::make_shared<FreeTypeFont>(primary, fallback);
        fonts_.emplace(key, font);
        return font;
    }

private:
    // The file and face index fontconfig picks for a family, with Japanese coverage when asked.
    std::pair<std::string, int> Match(const std::string& family, bool japanese) {
        if (config_ == nullptr) return {};
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        if (japanese) {
            FcLangSet* langs = FcLangSetCreate();
            FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
            FcPatternAddLangSet(pattern, FC_LANG, langs);
            FcLangSetDestroy(langs);
        }
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config_, pattern, &result);
        std::pair<std::string, int> found;
        if (match != nullptr) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                found.first = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.second = index;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return found;
    }

    std::shared_ptr<const Face> LoadFace(const std::pair<std::string, int>& file, double points) {
        const auto key = std::make_tuple(file.first, file.second, points);
        if (auto it = faces_.find(key); it != faces_.end()) return it->second;
        auto face = std::make_shared<const Face>(library_, file.first, file.second, points);
        faces_.emplace(key, face);
        return face;
    }

    std::shared_ptr<FtLibrary> library_;
    FcConfig* config_ = nullptr;
    std::map<std::tuple<std::string, int, double>, std::shared_ptr<const Face>> faces_;
    std::map<std::tuple<std::string, double, int>, std::shared_ptr<const render::Font>> fonts_;
};

}  // namespace

std::shared_ptr<FontLibrary> FontLibrary::Create() { return std::make_shared<FontLibraryImpl>(); }

}  // namespace tev::platform
