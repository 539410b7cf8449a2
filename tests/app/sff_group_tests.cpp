#include "window_fixture.h"

namespace tev::app {
namespace {

using testing::WindowTest;
using widgets::CheckValue;

// The sample loaded, which shows the "MUGEN SFF" group.
class SffGroupTest : public WindowTest {
protected:
    SffGroupTest() { Load("20.ini"); }

    std::filesystem::path Pic(const std::string& name) const { return folder.path() / "pic" / name; }

    void WriteOneFrame() {
        Click(*window.Command1[kCommandWriteFrames]);
        Frames(1);
    }
};

TEST_F(SffGroupTest, PcxWritesPcxFramesIn256ColoursAndIsGreyedWithout) {
    widgets::CheckButton& pcx = *window.C2[kSwitchPcx];
    Click(pcx);
    WriteOneFrame();
    EXPECT_TRUE(std::filesystem::exists(Pic("20_stand_s001.pcx")));
    EXPECT_FALSE(std::filesystem::exists(Pic("20_stand_s001.bmp")));

    Click(*window.C2[kSwitch256Colors]);
    EXPECT_EQ(pcx.Value(), CheckValue::OnLocked);
    Click(pcx);  // greyed: the click changes nothing
    EXPECT_EQ(pcx.Value(), CheckValue::OnLocked);
    WriteOneFrame();
    EXPECT_TRUE(std::filesystem::exists(Pic("20_stand_s002.bmp")));

    Click(*window.C2[kSwitch256Colors]);
    EXPECT_EQ(pcx.Value(), CheckValue::On);
    WriteOneFrame();
    EXPECT_TRUE(std::filesystem::exists(Pic("20_stand_s003.pcx")));
    Click(pcx);
    WriteOneFrame();
    EXPECT_TRUE(std::filesystem::exists(Pic("20_stand_s004.bmp")));
}

}  // namespace
}  // namespace tev::app
