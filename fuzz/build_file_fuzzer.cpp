// Feeds raw bytes to the build file reader, then resolves what it reads against a small character of
// three parts and two animations, and works out the boxes of every element from made-up footprints.
// Errors the reader and the resolution raise are expected; crashes, hangs and sanitizer findings are
// not.
#include "base/error.h"
#include "engine/character_build.h"
#include "engine/engine.h"
#include "formats/build_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

const tev::model::CharacterModel& Character() {
    static const tev::model::CharacterModel model = [] {
        tev::engine::Engine engine(".");
        tev::formats::IndexedImage image;
        image.width = 1;
        image.height = 1;
        image.indices = {1};
        image.paletteLength = 2;
        engine.LoadFromMemory("tev v1.00\nbeginpart[0]\n res = x.bmp\n max = 3\n axis = p3\n"
                              " beginpart[1] p1\n layer = 1\n endpart\n beginpart[2] p2\n layer = 1\n endpart\n"
                              " beginpart[3] p3\n endpart\nendpart\n"
                              "part.anim[a]\n scannum = 1\n scan = 0, 4, 0\n)\npart.anim[b]\n scannum = 2\n scan = 0, 4, 1\n)\n",
                              "x.ini", image);
        return engine.model();
    }();
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const tev::formats::BuildFile file = tev::formats::ReadBuildFile(bytes, "x.mugen");
        const tev::engine::CharacterBuild build = tev::engine::CharacterBuild::Resolve(file, Character());
        const tev::render::PartFootprint footprints[] = {{1, -5, -40, 4, -1}, {2, 0, -20, 30, -10}, {3, -1, -1, 0, 0}};
        for (std::int32_t a = -1; a < 3; ++a) {
            const tev::engine::ActionPlan plan = build.Plan(Character(), a);
            for (std::size_t element = 0; element < 4; ++element) {
                tev::engine::BoxesOf(plan, Character(), a, element, footprints, 0, 0);
            }
        }
        build.SpriteGroup(1);
    } catch (const tev::Error&) {
    }
    return 0;
}
