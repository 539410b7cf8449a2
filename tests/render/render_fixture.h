#pragma once

#include "anim/engine_state.h"
#include "model/character_model.h"
#include "model/error_report.h"
#include "render/part_image.h"
#include "render/render_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace tev::render::testing {

// The pieces of a scene when no engine owns them.
struct SceneParts {
    explicit SceneParts(const std::filesystem::path&) {}
    RenderState render;
    anim::EngineState anim;
    model::CharacterModel model;
    model::ViewState view;
    model::ErrorReport report;
};
// How a fixture reaches the pieces; an owning engine gives the same functions for its own.
inline RenderState& StateOf(SceneParts& owner) { return owner.render; }
inline model::CharacterModel& ModelOf(SceneParts& owner) { return owner.model; }
inline model::ViewState& ViewOf(SceneParts& owner) { return owner.view; }
inline model::ErrorReport& ReportOf(SceneParts& owner) { return owner.report; }
inline anim::ScanState& ScanOf(SceneParts& owner) { return owner.anim.scanState; }

// A private application folder for the running test.
inline std::filesystem::path TestFolder() {
    return std::filesystem::temp_directory_path() / ("tev-render-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A small scene for compositor and output tests: a part image of 4 x 4 pixels whose index 0 is
// transparent, a preview of W x H, and a model whose parts the test places by hand. `Owner` holds
// the model, the view, the report and the render state: plain parts, or the engine.
template <class Owner>
class SceneFixture : public ::testing::Test {
protected:
    static constexpr Color kRed = 0x0000FFu;
    static constexpr Color kBlue = 0xFF0000u;
    static constexpr Color kGrey = 0x808080u;

    void SetUp() override {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // Rows of indices: 1 red, 2 blue, 0 transparent.
        SetImage({{1, 1, 2, 2}, {1, 0, 2, 2}, {1, 1, 2, 2}, {2, 2, 2, 2}});
        SetPreview(8, 6);
        view.ScreenInfo.bgColor = static_cast<std::int32_t>(kGrey);
        model.ResName = "abc.bmp";
        model.CurrentAnim = -1;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(root, ec);
    }

    void SetImage(const std::vector<std::vector<std::uint8_t>>& rows) {
        formats::IndexedImage image;
        image.height = static_cast<int>(rows.size());
        image.width = static_cast<int>(rows[0].size());
        for (const auto& r : rows) image.indices.insert(image.indices.end(), r.begin(), r.end());
        image.palette[0] = formats::PaletteEntry{0, 255, 0, 0};  // green, as a transparent colour often is
        image.palette[1] = formats::PaletteEntry{0, 0, 255, 0};
        image.palette[2] = formats::PaletteEntry{255, 0, 0, 0};
        image.paletteLength = 3;
        SetPartImage(state, image);
    }

    void SetPreview(int w, int h) {
        view.ScreenInfo.width = w;
        view.ScreenInfo.height = h;
        view.ScreenInfo.centerX = w / 2;
        view.ScreenInfo.centerY = h / 2;
        view.ViewOffsetX = w / 2;
        view.ViewOffsetY = h / 2;
        SetupPictures(state, view);
    }

    // Adds a part cut from (rx, ry, rw, rh) with its pivot at (cx, cy) in the rectangle, placed with its
    // pivot at (x, y) from the character origin.
    int AddPart(int rx, int ry, int rw, int rh, int cx, int cy, int x, int y, int layer = 1) {
        const int p = ++model.PartCount;
        model.Part[static_cast<std::size_t>(p)].name = "p" + std::to_string(p);
        auto& part = model.Pose[static_cast<std::size_t>(p)];
        part.rectX = rx;
        part.rectY = ry;
        part.rectW = rw;
        part.rectH = rh;
        part.centerX = cx;
        part.centerY = cy;
        part.posX = x;
        part.posY = y;
        part.layer = layer;
        part.visible = true;
        model.DrawOrder[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(p);
        return p;
    }

    int AddAnim(const std::string& name, int scanNum) {
        model.Anim.push_back(model::AnimType{});
        model.Anim.back().name = name;
        model.AnimSet.push_back(model::AnimSetType{});
        model.AnimSet.back().scanNum = scanNum;
        return static_cast<int>(model.Anim.size()) - 1;
    }

    std::filesystem::path root = TestFolder();
    Owner owner{root};
    RenderState& state = StateOf(owner);
    model::CharacterModel& model = ModelOf(owner);
    model::ViewState& view = ViewOf(owner);
    model::ErrorReport& report = ReportOf(owner);
    anim::ScanState& scan = ScanOf(owner);
};

using RenderFixture = SceneFixture<SceneParts>;

}  // namespace tev::render::testing
