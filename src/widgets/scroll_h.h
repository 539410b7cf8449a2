#pragma once

#include "widgets/form.h"

#include <cstdint>
#include <functional>

namespace tev::widgets {

// What the pointer is over or holding on a slider. The values are the ones the slider has always used.
enum class SliderZone : std::int32_t {
    None = 0,
    LeftArrow = 1,  // hovered
    RightArrow = 2,
    Thumb = 3,
    LeftArrowHeld = 10,  // pressed, with the pointer on the arrow (repeating) or off it (paused)
    LeftArrowHeldOff = 11,
    RightArrowHeld = 20,
    RightArrowHeldOff = 21,
    ThumbDragged = 30,
};

// The horizontal slider: an arrow at each end and a narrow thumb between them.
class ScrollH : public Control {
public:
    explicit ScrollH(Form& form, Control* parent = nullptr);

    // Value always lies in [Min, Max] (Min wins when the two cross): SetValue, SetMin and SetMax
    // bring it back into range. Setting a property from code redraws and never raises the change
    // event.
    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t value);
    std::int32_t Min() const { return min_; }
    void SetMin(std::int32_t value);
    std::int32_t Max() const { return max_; }
    void SetMax(std::int32_t value);
    std::int32_t MinC() const { return minC_; }
    void SetMinC(std::int32_t value);
    std::int32_t MaxC() const { return maxC_; }
    void SetMaxC(std::int32_t value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Raised by the user's actions only; read Value.
    std::function<void()> onChange;

    Look look() const { return look_; }
    SliderZone zone() const { return zone_; }
    // Draws the slider in a look and zone without any input, for galleries and screenshots.
    void ShowLook(Look look, SliderZone zone) {
        look_ = look;
        zone_ = zone;
        Redraw();
    }
    const Timer& repeatTimer() const { return repeat_; }
    bool ThumbExists() const { return 2LL * H < W; }
    int ThumbCentre() const;

    void MouseMove(int buttons, int shift, int x, int y) override;
    void MouseDown(int button, int shift, int x, int y) override;
    void MouseUp(int button, int shift, int x, int y) override;
    void Wheel(std::int32_t wheelParam) override;

protected:
    void Paint() override;
    void LeaveTick() override;

private:
    int G() const { return H / 3; }
    std::int32_t ValueAtColumn(int column) const;
    SliderZone HoverZone(int x) const;
    // Repeats while the pointer stays on the held arrow and pauses while it is off.
    void HoldArrow(SliderZone on, SliderZone off, bool pointerOnArrow);
    void Step(long long delta);
    void RepeatTick();
    void Change();
    void ClampValue();

    std::int32_t value_ = 0;
    std::int32_t min_ = 0;
    std::int32_t max_ = 32767;
    std::int32_t minC_ = 1;
    std::int32_t maxC_ = 1;
    bool enabled_ = true;
    Look look_ = Look::Normal;
    SliderZone zone_ = SliderZone::None;
    Timer repeat_;
};

}  // namespace tev::widgets
