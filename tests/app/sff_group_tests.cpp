#include "window_fixture.h"

#include "base/files.h"

#include <sstream>

namespace tev::app {
namespace {

using testing::WindowTest;
using widgets::CheckValue;

// The sample loaded, which shows the "MUGEN SFF" group.
class SffGroupTest : public WindowTest {
protected:
    SffGroupTest() { Load("20.ini"); }

    std::filesystem::path Pic(const std::string& name) const { return folder.path() / "pic" / name; }
    std::string ReadPic(const std::string& name) const { return ReadFileBytes(Pic(name), name); }

    // Writes the frames of "stand" (group 1: frames 0 and 16 of its 32) into the list as a user
    // does: "(default)" selected, the list and Auto Scan switched on, then the animation selected.
    void ScanStand() {
        ClickRow(0);
        Click(*window.C2[kSwitchSffList]);
        Click(*window.C2[kSwitchAutoScan]);
        ClickRow(1);
        Frames(40);
        ASSERT_TRUE(std::filesystem::exists(Pic("20_stand_0001.bmp")));
    }
    void WriteOneFrame() {
        Click(*window.Command1[kCommandWriteFrames]);
        Frames(1);
    }
    // Presses Build SFF and runs frames until the build, which runs between them, has ended.
    MessageBox& BuildSff() {
        Click(*window.Command1[kCommandBuildSff]);
        for (int frame = 0; frame < 100000 && window.BuildRunning(); ++frame) Frames(1);
        MessageBox* box = window.messageBox();
        if (box == nullptr) throw std::runtime_error("Build SFF showed no message");
        return *box;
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

TEST_F(SffGroupTest, BuildSffWritesBothFilesFromTheOpenListAndCountsWhatItLeftOut) {
    ScanStand();  // the list stays open
    MessageBox& box = BuildSff();
    EXPECT_EQ(box.kind(), MessageKind::Notice);
    EXPECT_EQ(box.lines()[0], "pic/20.sff: 2 sprites stored, 0 linked");
    // The five other animations name sprites that the list lacks.
    EXPECT_EQ(box.lines()[1], "pic/20.air: 1 action; 5 actions left out, their sprites not all in the list");
    EXPECT_FALSE(ReadPic("20.sff").empty());
    const std::string air = ReadPic("20.air");
    // The sample's build file makes "stand" (scan number 1) action 0, its frames sprite group 0.
    EXPECT_NE(air.find("[Begin Action 0]"), std::string::npos);
    EXPECT_NE(air.find("0, 1, 0, 0, 14"), std::string::npos);
    EXPECT_EQ(air.find("[Begin Action 20]"), std::string::npos);
}

TEST_F(SffGroupTest, AFailedBuildShowsTheErrorAndLeavesEarlierFilesAlone) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::int32_t number;
        const char* named;  // in the error's text
        const char* written;
    };
    const char* nothing = "Nothing was written";
    const Case cases[] = {
        {"no list", [] {}, kErrFileNotFound, "pic/_20.txt",
         "Nothing was written: switch \"MUGEN SFF bat output...\" on and write frames first"},
        {"empty list", [this] { Click(*window.C2[kSwitchSffList]); }, kErrBadImage, "pic/_20.txt lists no sprites",
         nothing},
        {"missing frame",
         [this] {
             ScanStand();
             std::filesystem::remove(Pic("20_stand_0001.bmp"));
         },
         kErrFileNotFound, "pic/20_stand_0001.pcx (list line ", nothing},
        // The archive could be made; the scan of the definition fails (last: the next load needs it).
        {"definition gone",
         [this] {
             ScanStand();
             std::filesystem::remove(folder.path() / "chars" / "20.ini");
         },
         kErrFileNotFound, "chars/20.ini", nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("20.ini");
        std::filesystem::remove(Pic("_20.txt"));
        std::ofstream(Pic("20.sff")) << "earlier sff";
        std::ofstream(Pic("20.air")) << "earlier air";
        c.prepare();
        MessageBox& box = BuildSff();
        EXPECT_EQ(box.kind(), MessageKind::Failure);
        EXPECT_EQ(box.number(), c.number);
        EXPECT_NE(box.lines()[0].find(c.named), std::string::npos) << box.lines()[0];
        EXPECT_EQ(box.lines()[1], c.written);
        EXPECT_EQ(ReadPic("20.sff"), "earlier sff");
        EXPECT_EQ(ReadPic("20.air"), "earlier air");
        Click(*box.Command1[MessageBox::kContinue]);
    }
}

TEST_F(SffGroupTest, AnAnimationFileThatCannotBeWrittenIsReportedAfterTheArchive) {
    ScanStand();
    std::filesystem::create_directory(Pic("20.air"));  // no file can take its name
    MessageBox& box = BuildSff();
    EXPECT_EQ(box.number(), kErrFileWrite);
    EXPECT_NE(box.lines()[0].find("pic/20.air"), std::string::npos) << box.lines()[0];
    EXPECT_EQ(box.lines()[1], "pic/20.sff was written, pic/20.air was not");
}

TEST_F(SffGroupTest, AnActionIsKeptOnlyWhenTheListNamesAllItsSprites) {
    ScanStand();
    Click(*window.C2[kSwitchSffList]);  // the list is closed after its last entry
    const std::string whole = ReadPic("_20.txt");
    // The list names stand's two sprites (group 1), one entry of five lines each; without its last
    // entry it names one of the two.
    std::vector<std::string> lines;
    std::istringstream in(whole);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 10u);
    std::string cut;
    for (std::size_t i = 0; i + 5 < lines.size(); ++i) cut += lines[i] + "\n";
    const struct {
        const char* what;
        std::string list;
        const char* airLine;
    } cases[] = {
        {"all listed", whole, "pic/20.air: 1 action; 5 actions left out, their sprites not all in the list"},
        {"one of two listed", cut, "pic/20.air: 0 actions; 6 actions left out, their sprites not all in the list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileAtomically(Pic("_20.txt"), c.list, "_20.txt");
        MessageBox& box = BuildSff();
        EXPECT_EQ(box.lines()[1], c.airLine);
        EXPECT_EQ(ReadPic("20.air").find("[Begin Action 0]") != std::string::npos, c.list == whole);
        Click(*box.Command1[MessageBox::kContinue]);
    }
}

TEST_F(SffGroupTest, ABuildRunsBetweenFramesAndEscOrTheButtonAgainCancelsIt) {
    ScanStand();
    Click(*window.C2[kSwitchSffList]);
    // Three actions whose single frames lie 98 ticks into their animations: the scan plays some 300
    // ticks, one tick a slice.
    std::string blocks;
    for (int a = 1; a <= 3; ++a) {
        blocks += "part.anim[slow" + std::to_string(a) + "]\n1, 10, 4, 1\nscannum = " + std::to_string(a) +
                  "\nscan = 0, 100, 98\n)\n";
    }
    std::string slow = testing::ChainDefinition(2, blocks);
    slow.insert(slow.find("  max"), "  axis = p1\n");
    WriteDefinition("slow.ini", slow);
    Load("slow.ini");
    window.SetWorkSlice(std::chrono::microseconds(0));
    widgets::Button& build = *window.Command1[kCommandBuildSff];

    // Cancelled by Esc, and by the button pressed again, each while it runs.
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "the button again");
        Click(build);
        const std::int32_t framesBefore = view().FrameCount;
        const bool maskBefore = view().ShowMask;
        Frames(10);
        Key('M');
        // The build reads the list and its frames and loads the definition before it scans; each
        // slice takes it one step at most.
        int frames = 10;
        for (; frames < 1000 && window.Status->text().find("scanning") == std::string::npos; ++frames) Frames(1);
        ASSERT_TRUE(window.BuildRunning());
        EXPECT_EQ(view().FrameCount, framesBefore + frames) << "the window kept ticking";
        EXPECT_NE(view().ShowMask, maskBefore) << "and took events";
        EXPECT_EQ(window.Status->text(), "Build SFF: scanning slow1 (1 of 3) (Esc cancels)");
        if (byEsc) {
            Key(platform::keys::kEscape);
        } else {
            Click(build);
        }
        EXPECT_FALSE(window.BuildRunning());
        EXPECT_EQ(window.Status->text(), "Build SFF cancelled: nothing was written");
        Frames(5);
        EXPECT_EQ(window.messageBox(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(Pic("20.sff")));
        EXPECT_FALSE(std::filesystem::exists(Pic("20.air")));
    }

    // Left to finish, it writes what a build in one go makes.
    const CharacterArchiveFiles files = ArchiveFiles(folder.path(), "20.bmp");
    const std::optional<CharacterArchive> whole =
        BuildCharacterArchive(folder.path(), "slow.ini", files, view().ScreenInfo.width, view().ScreenInfo.height);
    ASSERT_TRUE(whole);
    MessageBox& box = BuildSff();
    EXPECT_EQ(box.kind(), MessageKind::Notice);
    EXPECT_EQ(ReadPic("20.sff"), whole->sff.bytes);
    EXPECT_EQ(ReadPic("20.air"), whole->air);
}

}  // namespace
}  // namespace tev::app
