#pragma once

#include "engine/engine.h"
#include "engine/engine_test_access.h"
#include "render_fixture.h"

namespace tev::engine::testing {

// The small scene of the render tests, owned by an engine: one part of `width` x `height` pixels
// from the top left of the part image, which is also the axis part, written in 256 colours.
class OutputFixture : public render::testing::SceneFixture<Engine> {
protected:
    void SetUpPart(int width, int height) {
        AddPart(0, 0, width, height, 0, 0, 0, 0);
        model.AxisPart = 1;
        view.Use256Colors = true;
    }
    void TearDown() override {
        owner.SwitchListOff();
        SceneFixture::TearDown();
    }
    // The write-frames button: the next frame drawn is written.
    void WriteFrame() {
        owner.RequestFrame();
        owner.DrawFrame();
    }
};

}  // namespace tev::engine::testing
