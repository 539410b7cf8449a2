#pragma once

#include "platform/none/headless_platform.h"
#include "render/raster.h"
#include "widgets/form.h"

#include <gtest/gtest.h>

#include <string>

namespace tev::widgets::testing {

// A headless window with a fake clock and helpers that post pointer and key events the way a user
// makes them, then run one pump pass.
class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() : toolkit(platform), form(toolkit, "test", 400, 300) {}

    std::uint32_t windowId() { return form.window().Id(); }

    void Post(platform::Event e) {
        e.windowId = windowId();
        platform.Post(std::move(e));
    }
    void MoveTo(int x, int y, int buttons = 0) {
        platform::Event e;
        e.type = platform::EventType::MouseMove;
        e.x = x;
        e.y = y;
        e.buttons = buttons;
        Post(e);
        Pump();
    }
    void Press(int x, int y, int button = platform::kLeftButton, int clicks = 1) {
        platform::Event e;
        e.type = platform::EventType::MouseDown;
        e.x = x;
        e.y = y;
        e.button = button;
        e.clicks = clicks;
        Post(e);
        Pump();
    }
    void Release(int x, int y, int button = platform::kLeftButton) {
        platform::Event e;
        e.type = platform::EventType::MouseUp;
        e.x = x;
        e.y = y;
        e.button = button;
        Post(e);
        Pump();
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        Press(x, y);
        Release(x, y);
    }
    // The pointer leaves the window: the window system says so, with no move inside the window.
    void Leave() {
        platform::Event e;
        e.type = platform::EventType::PointerLeft;
        Post(e);
        Pump();
    }
    void WheelAt(int x, int y, int delta) {
        platform::Event e;
        e.type = platform::EventType::MouseWheel;
        e.x = x;
        e.y = y;
        e.wheelDelta = delta;
        Post(e);
        Pump();
    }
    void Key(platform::EventType type, int key, int shift = 0) {
        platform::Event e;
        e.type = type;
        e.key = key;
        e.shift = shift;
        Post(e);
        Pump();
    }
    void KeyDown(int key, int shift = 0) { Key(platform::EventType::KeyDown, key, shift); }
    void KeyUp(int key, int shift = 0) { Key(platform::EventType::KeyUp, key, shift); }
    void Type(const std::string& text) {
        platform::Event e;
        e.type = platform::EventType::TextInput;
        e.text = text;
        Post(e);
        Pump();
    }
    void Pump() { toolkit.Pump(); }
    // Lets `ms` milliseconds pass one at a time, pumping after each, as the main loop does.
    void Wait(int ms) {
        for (int i = 0; i < ms; ++i) {
            platform.AdvanceClock(1);
            Pump();
        }
    }

    platform::HeadlessPlatform platform;
    Toolkit toolkit;
    Form form;
};

}  // namespace tev::widgets::testing
