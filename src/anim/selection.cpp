/*
 * Puts a pose back to its defined state when an animation is selected, and sets the preview size
 * and the view defaults; ResetView reads the size that SetPreviewSize stores, so the size must be
 * set first.
 */
#include "anim/selection.h"

#include "model/preparation.h"

#include <algorithm>

namespace tev::anim {

void SelectAnim(const model::CharacterDefinition& definition, model::CharacterPose& pose, EngineState& state,
                std::int32_t index) {
    pose.AnimFrame = 0;
    pose.CurrentAnim = index;
    state.placementReported = false;
    // Marks the scan schedule for a rebuild, since its entries belong to the animation selected
    // before.
    state.scanState.schedule.stale = true;
    const int count = std::min<int>(definition.PartCount, model::kMaxParts);
    for (int i = 1; i <= count; ++i) {
        const model::PartType& defined = definition.Part[i];
        model::PartPose& part = pose.Pose[i];
        part.keyScaleX = 0.0f;
        part.keyScaleY = 0.0f;
        part.keyRemain = 0;
        part.keyTicks = 0;
        part.keyIndex = 0;
        part.rotAccum = 0.0f;
        part.baseAngle = 0.0f;
        // The draw order is rebuilt on each layer that changes, while parts later in the loop may
        // still hold their old layers.
        if (part.layer != defined.layerDef) {
            part.layer = defined.layerDef;
            model::SortDrawOrder(definition, pose);
        }
        model::RestoreDefinedRect(defined, part);
        part.scaleX = defined.scaleXDef;
        part.scaleY = defined.scaleYDef;
    }
}

void SetPreviewSize(model::ViewState& view, std::int32_t width, std::int32_t height) {
    view.ScreenInfo.width = width;
    view.ScreenInfo.height = height;
    // Integer division: a width of 641 puts the centre at 320.
    view.ScreenInfo.centerX = width / 2;
    view.ScreenInfo.centerY = height / 2;
}

void ResetView(model::ViewState& view) {
    view.ViewAngle = 360.0f;
    view.ViewZoom = 100;
    view.ViewOffsetY = view.ScreenInfo.height / 2;
    view.ViewOffsetX = view.ScreenInfo.width / 2;
}

}  // namespace tev::anim
