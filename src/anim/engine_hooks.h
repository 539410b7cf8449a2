#pragma once

#include <cstdint>
#include <string_view>

namespace tev::anim {

// What the animation steps reach of the window: the rotation slider and the event pump. A
// headless front end keeps these doing nothing.
class FrontEndHooks {
public:
    FrontEndHooks() = default;
    FrontEndHooks(const FrontEndHooks&) = default;
    FrontEndHooks& operator=(const FrontEndHooks&) = default;
    virtual ~FrontEndHooks() = default;

    // Sets the value of the rotation slider (PicScr1(0)) to `value` after the view turned by itself.
    // The value may lie outside the slider's range; what the slider makes of it is the slider's
    // matter. The engine has already changed ViewAngle itself.
    virtual void SetRotationSlider(std::int32_t value) { static_cast<void>(value); }

    // Delivers every pending window event once, running its handlers, and returns. Handlers may
    // change the view, the flags, the selected animation or even load another character.
    virtual void PumpEvents() {}
};

// The few places where the animation engine reaches outside the model: the window's slider and
// event pump, and the sffmaker list. The steps call these and nothing else of the windows or the
// files, so that they run the same with a window, on the command line and in tests. This base class
// does nothing and has no list; the engine implements it with its front end and its list.
class EngineHooks : public FrontEndHooks {
public:
    // True while the sffmaker list is switched on (C2(8) has value 1) and its file is open.
    virtual bool ListOpen() const { return false; }

    // Appends `line` to the open sffmaker list; the writer ends it with CR LF. Called only while
    // ListOpen() is true. A failure to write is the writer's to report through the error report; an
    // exception thrown here leaves the engine call that made it.
    virtual void WriteListLine(std::string_view line) { static_cast<void>(line); }
};

}  // namespace tev::anim
