#pragma once

#include "model/character_model.h"
#include "render/picture.h"
#include "render/render_state.h"

#include <array>
#include <cstdint>
#include <span>

namespace tev::render {

// One neighbouring frame for the onion skin: its posed parts and drawing order, and how many frames
// it lies before (negative) or after (positive) the frame shown.
struct OnionFrame {
    const std::array<model::PartPose, model::kPartSlots>* parts = nullptr;
    const std::array<std::uint8_t, model::kPartSlots>* drawOrder = nullptr;
    std::int32_t offset = 0;
};

// Earlier frames are tinted cool, later ones warm, and each fades with its distance: the nearest
// at half strength, the furthest of `each` at 1/each of that.
inline constexpr Color kOnionEarlierTint = Rgb(40, 110, 255);
inline constexpr Color kOnionLaterTint = Rgb(255, 120, 30);
inline constexpr int kOnionNearestAlpha = 128;
int OnionAlpha(std::int32_t offset, std::int32_t each);

// The onion skin of the preview: the background with the neighbouring frames blended on it, the
// furthest first, for ComposeFrame to draw the current frame over. It is composed again only when
// what it shows changed: other poses, the view's offset, the background, the preview's size, the
// part image or the parts shown.
class OnionLayer {
public:
    // `posesVersion` names the poses of `frames` (a new number whenever they change); `each` is
    // the number of frames on either side. Returns the picture.
    const Picture& Compose(const RenderState& state, const model::CharacterModel& live, const model::ViewState& view,
                           std::uint64_t posesVersion, std::span<const OnionFrame> frames, std::int32_t each);
    // Gives up the pictures until the next composition.
    void Clear();
    // How many times the picture was composed (not reused).
    std::uint64_t compositions() const { return compositions_; }

private:
    struct Key {
        std::uint64_t posesVersion = 0;
        std::int32_t each = 0;
        std::int32_t bgColor = 0;
        std::int32_t width = 0, height = 0, centerX = 0, centerY = 0;
        std::int32_t offsetX = 0, offsetY = 0;
        std::int32_t canvasWidth = 0, canvasHeight = 0;
        std::uint64_t imageGeneration = 0;
        std::int32_t partCount = 0;
        std::array<bool, model::kPartSlots> shown{};
        friend bool operator==(const Key&, const Key&) = default;
    };

    bool valid_ = false;
    Key key_;
    Picture picture_;
    Picture colours_;
    Picture coverage_;
    PartCache scratch_;
    std::uint64_t compositions_ = 0;
};

}  // namespace tev::render
