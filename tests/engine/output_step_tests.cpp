/*
 * Tests the frame-output step in two layers. The name helpers (ResBase, ZeroPadded, ListFileName,
 * FrameBaseName, FrameTag) are called directly with worked inputs. The OutputTest fixture builds a
 * 2x3 part scene in 256 colours and drives WriteFrame, the list switch and the frame format
 * through the engine. Tests then check the files in the pic folder, the output axis and flags in
 * the state, the error numbers the report handler collected and the exact bytes of the list.
 * Listen must run before a write for its reports to be recorded, and the fixture's root starts
 * without a pic folder.
 */
#include "render/frame_output.h"

#include "base/error.h"
#include "base/files.h"
#include "image_check.h"
#include "pixel_grid.h"
#include "formats/bmp_writer.h"
#include "render/overlay.h"
#include "formats/sff_list.h"
#include "render/raster.h"
#include "output_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tev::render {
namespace {

namespace fs = std::filesystem;
using Grid = std::vector<std::string>;

// ResBase drops leading blanks, a ";" note and everything from the first dot ("\t my char.v2.bmp ;
// note" gives "my char"), and turns an empty name into "0". ZeroPadded pads to the width but never
// cuts (12345 stays whole) and puts the sign before the zeros. ListFileName prefixes "_" and ends
// in ".txt".
TEST(FrameNameTest, BaseNamesAndTags) {
    EXPECT_EQ(ResBase("abc.bmp"), "abc");
    EXPECT_EQ(ResBase("\t my char.v2.bmp ; note"), "my char");
    EXPECT_EQ(ResBase("noext"), "noext");
    EXPECT_EQ(ResBase(""), "0");
    EXPECT_EQ(ZeroPadded(7, 3), "007");
    EXPECT_EQ(ZeroPadded(12345, 4), "12345");
    EXPECT_EQ(ZeroPadded(-5, 4), "-0005");
    EXPECT_EQ(ListFileName("20.bmp"), "_20.txt");

    model::CharacterModel model;
    model::ViewState view;
    model.ResName = "abc.bmp";
    model.Anim.resize(1);
    model.Anim[0].name = "walk";
    RenderState counts;
    counts.AnimOutCount = {1};
    anim::ScanState scan;
    scan.AnimScanPos = {12};
    // The base name is the resource base joined to "default" for animation -1, else to the
    // animation's name.
    EXPECT_EQ(FrameBaseName(model, -1), "abc_default");
    EXPECT_EQ(FrameBaseName(model, 0), "abc_walk");
    // The default pose is tagged "0". Otherwise, without AutoScan the tag is "s" plus that
    // animation's out count in three digits (1 gives "s001"); with AutoScan it is the scan
    // position in four digits (12 gives "0012").
    EXPECT_EQ(FrameTag(counts, scan, view, -1), "0");
    EXPECT_EQ(FrameTag(counts, scan, view, 0), "s001");
    view.AutoScan = true;
    EXPECT_EQ(FrameTag(counts, scan, view, 0), "0012");
}

// Both slash kinds and the NUL byte become "_", so a name from the definition can't point outside
// the pic folder. Dots are kept, so "x/../../evil\a" + NUL + "b" gives "x_.._.._evil_a_b".
TEST(FrameNameTest, NamesFromTheDefinitionNeverLeaveThePicFolder) {
    EXPECT_EQ(ResBase("sub\\20.bmp"), "sub_20");
    EXPECT_EQ(ListFileName("parts/20.bmp"), "_parts_20.txt");
    model::CharacterModel model;
    model.ResName = "20.bmp";
    model.Anim.resize(1);
    model.Anim[0].name = std::string("x/../../evil\\a") + '\0' + "b";
    EXPECT_EQ(FrameBaseName(model, 0), "20_x_.._.._evil_a_b");
}

// Fixture with one 2x3 part. Listen makes the report handler push each shown report's number into
// reports.
class OutputTest : public engine::testing::OutputFixture {
protected:
    void SetUp() override {
        OutputFixture::SetUp();
        SetUpPart(2, 3);
    }
    // Reads the list file at the owner's current list path as raw bytes, CRLF included.
    std::string ListText() { return ReadFileBytes(owner.ListPath(), "list"); }
    std::vector<std::int32_t> reports;
    void Listen() {
        report.onShow = [this](const model::ErrorReport& r) { reports.push_back(r.ErrNumber); };
    }
};

// The watcher records whether the frame file was still absent when the marked frame was presented,
// so the test proves presenting comes before writing.
TEST_F(OutputTest, DefaultPoseFrameIsWrittenTrimmedIntoACreatedPicFolder) {
    ASSERT_FALSE(fs::exists(root / "pic"));
    struct Watcher : engine::FrontEnd {
        fs::path file;
        bool presentedBeforeWriting = false;
        void PresentMarkedFrame(const Picture&) override { presentedBeforeWriting = !fs::exists(file); }
    } watcher;
    watcher.file = root / "pic" / "abc_default_0.bmp";
    owner.SetFrontEnd(&watcher);
    WriteFrame();
    // Cleared before the watcher, a local, goes out of scope.
    owner.SetFrontEnd(nullptr);
    EXPECT_TRUE(watcher.presentedBeforeWriting);
    const fs::path file = root / "pic" / "abc_default_0.bmp";
    ASSERT_TRUE(fs::exists(file));
    const formats::IndexedImage image = formats::ReadBmpFile(file, "f");
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    // The transparent hole is background green, which no palette entry but 0 matches.
    EXPECT_EQ(image.indices, (std::vector<std::uint8_t>{1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(state.OutAxisX, 0);
    EXPECT_EQ(state.OutAxisY, 0);
    EXPECT_FALSE(view.OutputRequested);
    EXPECT_FALSE(view.EngineHalted);
    EXPECT_EQ(owner.FramesWritten(), 1);
    // The identity check runs only when Identify returns a result.
    if (auto seen = testing::Identify(file)) {
        EXPECT_EQ(*seen, "2 3 8");
    }
}

// Without AutoScan each write of walk counts its tag up (s001, s002). With AutoScan and position
// 12 the tag is "0012", and the list entry holds the .pcx name, the group given to AddAnim (3),
// the position in three digits and two further lines, here 0 and 0.
TEST_F(OutputTest, FramesOfAnAnimationCountUpAndAutoScanNamesThemByEntry) {
    const int walk = AddAnim("walk", 3);
    model.CurrentAnim = walk;
    WriteFrame();
    WriteFrame();
    EXPECT_TRUE(fs::exists(root / "pic" / "abc_walk_s001.bmp"));
    EXPECT_TRUE(fs::exists(root / "pic" / "abc_walk_s002.bmp"));
    view.AutoScan = true;
    // Resized so the walk index exists before its position is set.
    scan.AnimScanPos.resize(static_cast<std::size_t>(walk) + 1);
    scan.AnimScanPos[static_cast<std::size_t>(walk)] = 12;
    ASSERT_TRUE(owner.SwitchListOn());
    WriteFrame();
    EXPECT_TRUE(fs::exists(root / "pic" / "abc_walk_0012.bmp"));
    EXPECT_EQ(ListText(),
              ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n"
              "abc_walk_0012.pcx\r\n3\r\n012\r\n0\r\n0\r\n");
}

// The default pose and an animation of group 0 still write their frame files but add nothing to
// the list, which keeps only its header.
TEST_F(OutputTest, NoListLinesWithoutAnAnimationOrAGroupNumber) {
    ASSERT_TRUE(owner.SwitchListOn());
    WriteFrame();  // default pose
    model.CurrentAnim = AddAnim("idle", 0);
    WriteFrame();  // scanNum 0
    EXPECT_TRUE(fs::exists(root / "pic" / "abc_idle_s001.bmp"));
    EXPECT_EQ(ListText(), ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n");
}

TEST_F(OutputTest, TheAxisComesFromTheScanAxisPartInTheTrimmedImage) {
    const int arm = AddPart(2, 0, 2, 2, 1, 1, 5, -4);  // box from (4, -5) to (6, -3)
    const int a = AddAnim("walk", 1);
    // scanAxis selects the arm as the axis part for this animation in place of model.AxisPart.
    model.Anim[static_cast<std::size_t>(a)].scanAxis = static_cast<std::uint8_t>(arm);
    model.CurrentAnim = a;
    WriteFrame();
    // Bounds (0, -5)-(6, 3); the arm's pivot (5, -4) lies at (5, 1) in the trimmed image.
    EXPECT_EQ(state.P2PicSave.width(), 6);
    EXPECT_EQ(state.P2PicSave.height(), 8);
    EXPECT_EQ(state.OutAxisX, 5);
    EXPECT_EQ(state.OutAxisY, 1);
    // Without any valid axis part the axis keeps its value.
    model.Anim[static_cast<std::size_t>(a)].scanAxis = 0;
    model.AxisPart = 0;
    // Moving the arm would shift its pivot, so an unchanged OutAxisX shows the axis was not
    // recomputed.
    model.Pose[static_cast<std::size_t>(arm)].posX = 6;
    WriteFrame();
    EXPECT_EQ(state.OutAxisX, 5);
}

TEST_F(OutputTest, AnAllGreenFrameKeepsAOnePixelBorder) {
    Picture canvas(10, 10, kCanvasGreen);
    Picture out;
    std::int32_t ax = 77, ay = 77;
    // The axis starts at 77 so the check shows TrimOutput overwrote it.
    TrimOutput(out, canvas, 2, 2, 4, 4, 0, 0, -1, model, "f.bmp", ax, ay);
    EXPECT_EQ(out.width(), 5);
    EXPECT_EQ(out.height(), 5);
    EXPECT_EQ(ax, 0 - 0 - (-1));  // the axis part's pivot (0, 0), one pixel in from the border
    // The bounds of a frame without parts are inverted (W - 1 > 0): the frame is still three wider.
    TrimOutput(out, canvas, -7, -5, 9, 7, 7, 5, -1, model, "f.bmp", ax, ay);
    EXPECT_EQ(out.width(), 3);
    EXPECT_EQ(out.height(), 3);
}

// The non-green pixels span columns 1 to 4 and rows 1 to 3 of the 6x5 grid, so exactly that 4x3
// block remains, with the green inside it kept.
TEST_F(OutputTest, TrimmingCutsTheGreenBorderExactly) {
    Picture canvas = testing::FromGrid({"GGGGGG", "GGGRGG", "GRGGGG", "GGGGBG", "GGGGGG"});
    Picture out;
    std::int32_t ax = 0, ay = 0;
    TrimOutput(out, canvas, 6, 5, 0, 0, 0, 0, -1, model, "f.bmp", ax, ay);
    EXPECT_EQ(testing::ToGrid(out), (Grid{"GGRG", "RGGG", "GGGB"}));
}

TEST_F(OutputTest, BoundsBeyondThePictureLimitAreWrittenWhenTheTrimmedFrameFits) {
    // A second part 40000 px away stretches the bounds past 32767 while the canvas holds only the
    // first part; once the first part leaves the canvas too, the all-green frame keeps the whole
    // block plus its border, and that is too wide.
    AddPart(0, 0, 2, 2, 0, 0, 40000, 0);
    struct Case {
        int firstX;
        bool written;
    };
    // With the first part at x 0 the trimmed frame fits; at -40000 both parts are off the canvas
    // and the kept block overflows.
    for (const Case& c : {Case{0, true}, Case{-40000, false}}) {
        SCOPED_TRACE(c.firstX);
        model.Pose[1].posX = c.firstX;
        const fs::path file = root / "pic" / "abc_default_0.bmp";
        // Removed first, so each case starts without the file and the failing case can show
        // nothing was written.
        fs::remove(file);
        if (c.written) {
            WriteFrame();
            const formats::IndexedImage image = formats::ReadBmpFile(file, "f");
            EXPECT_EQ(image.width, 2);
            EXPECT_EQ(image.height, 3);
            EXPECT_EQ(state.OutAxisX, 0);
            EXPECT_FALSE(view.EngineHalted);
            continue;
        }
        // The overflow leaves WriteFrame as an Error with kErrOverflow naming the frame file, not
        // as a report.
        try {
            WriteFrame();
            ADD_FAILURE() << "an overlong frame was trimmed";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrOverflow);
            EXPECT_NE(e.description().find("abc_default_0.bmp"), std::string::npos) << e.description();
        }
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(OutputTest, AFailedWriteIsReportedAndTheStepStillEndsNormally) {
    Listen();
    // A regular file where the pic folder should be: nothing can be written there.
    { std::ofstream(root / "pic") << "not a folder"; }
    WriteFrame();
    // A write failure goes through the report handler as a single kErrFileWrite rather than
    // throwing. The request flag is still cleared and the written count stays 0.
    ASSERT_EQ(reports, (std::vector<std::int32_t>{kErrFileWrite}));
    EXPECT_NE(report.ErrText[0].find("pic/abc_default_0.bmp"), std::string::npos);
    EXPECT_FALSE(view.OutputRequested);
    EXPECT_FALSE(view.EngineHalted);
    EXPECT_EQ(owner.FramesWritten(), 0);
}

// The pic folder is made again when a write finds it gone (removed while the window runs); a file in
// its place fails the frame with the system's reason.
TEST_F(OutputTest, APicFolderRemovedBetweenFramesIsMadeAgain) {
    Listen();
    model.CurrentAnim = AddAnim("walk", 3);
    WriteFrame();
    fs::remove_all(root / "pic");
    WriteFrame();
    // No report: the missing folder was created again for the second frame.
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(fs::exists(root / "pic" / "abc_walk_s002.bmp"));
    fs::remove_all(root / "pic");
    { std::ofstream(root / "pic") << "not a folder"; }
    WriteFrame();
    ASSERT_EQ(reports, (std::vector<std::int32_t>{kErrFileWrite}));
    // The text joins the display path and the system's reason. The tag s003 shows the failed write
    // still advanced the animation's count, while FramesWritten counts only the two frames that
    // reached disk.
    EXPECT_EQ(report.ErrText[0], "Cannot write pic/abc_walk_s003.bmp: Not a directory");
    EXPECT_EQ(owner.FramesWritten(), 2);
}

// Names are compared with letter case, so the uppercase leftover keeps its bytes and a separate
// lowercase file is written.
TEST_F(OutputTest, AFileNamedLikeTheFrameButForLetterCaseIsAnotherFile) {
    fs::create_directories(root / "pic");
    { std::ofstream(root / "pic" / "ABC_default_0.bmp") << "leftover"; }
    WriteFrame();
    EXPECT_EQ(ReadFileBytes(root / "pic" / "ABC_default_0.bmp", "f"), "leftover");
    EXPECT_EQ(formats::ReadBmpFile(root / "pic" / "abc_default_0.bmp", "f").width, 2);
}

// When the list file can't be created, SwitchListOn returns false and the list stays off. The
// report names "_abc.txt", built from the resource base "abc".
TEST_F(OutputTest, AListThatCannotBeOpenedIsReportedAndStaysOff) {
    Listen();
    { std::ofstream(root / "pic") << "not a folder"; }
    EXPECT_FALSE(owner.SwitchListOn());
    EXPECT_FALSE(owner.ListOn());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(report.ErrText[0].find("pic/_abc.txt"), std::string::npos);
}

// A frame name as long as the file system allows (255 bytes) is written: the temporary file it goes
// through has a short name of its own.
TEST_F(OutputTest, TheLongestFrameNameIsWritten) {
    // "abc__s001.bmp" is 13 bytes, so the name is 242 bytes and "abc_" + name + "_s001.bmp" totals
    // 255.
    const std::string name(255 - std::string("abc__s001.bmp").size(), 'w');
    model.CurrentAnim = AddAnim(name, 1);
    Listen();
    WriteFrame();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(fs::exists(root / "pic" / ("abc_" + name + "_s001.bmp")));
    // Exactly one entry means no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "pic"), fs::directory_iterator{}), 1);
}

// A name the code page can't hold gives kErrBadFileName and adds no list entry.
TEST_F(OutputTest, NamesOutsideWindows1252AreReportedNotMangled) {
    Listen();
    const int a = AddAnim("\xE6\xAD\xA9\xE3\x81\x8F", 4);  // Japanese for "walk"
    model.CurrentAnim = a;
    ASSERT_TRUE(owner.SwitchListOn());
    WriteFrame();
    EXPECT_EQ(reports, (std::vector<std::int32_t>{kErrBadFileName}));
    EXPECT_EQ(ListText(), ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n");
    // Latin names go through in the code page.
    model.Anim[static_cast<std::size_t>(a)].name = "s\xC3\xA9quence";
    WriteFrame();
    // The tag is s002 because the refused write still advanced the count.
    EXPECT_NE(ListText().find("abc_s\xE9quence_s002.pcx\r\n"), std::string::npos);
}

// The run animation gets one scan entry, so running it under AutoScan writes a ";--------"
// separator into the list. Switching the list on again truncates it back to the header.
TEST_F(OutputTest, TheListIsRewrittenOnEverySwitchOnAndTheSeparatorComesFromTheScan) {
    AddAnim("walk", 1);
    const int run = AddAnim("run", 2);
    model.AnimSet[static_cast<std::size_t>(run)].track.resize(model::kPartSlots);
    model.AnimSet[static_cast<std::size_t>(run)].scanCount = 1;
    model.AnimSet[static_cast<std::size_t>(run)].scan = {model::ScanType{0, 0, 0}};
    ASSERT_TRUE(owner.SwitchListOn());
    view.AutoScan = true;
    // The frame is driven by SelectAnim and RunFrame rather than by WriteFrame.
    owner.SelectAnim(run);
    owner.RunFrame();
    owner.SwitchListOff();
    EXPECT_FALSE(owner.ListOn());
    EXPECT_EQ(ReadFileBytes(root / "pic" / "_abc.txt", "l"),
              ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n;--------\r\n");
    ASSERT_TRUE(owner.SwitchListOn());
    owner.SwitchListOff();
    EXPECT_EQ(ReadFileBytes(root / "pic" / "_abc.txt", "l"), ";========\r\n;sff bat for MUGEN sffmaker\r\n;========\r\n");
}

// A listed 256-colour frame hands over the sprite its file holds, so that an archive is built without
// reading the file back; a true-colour frame hands over none.
TEST_F(OutputTest, AListedFrameCarriesTheSpriteItsFileHolds) {
    model.CurrentAnim = AddAnim("walk", 3);
    ASSERT_TRUE(owner.SwitchListOn());
    std::vector<FrameOutput> outputs;
    owner.onFrameOutput = [&outputs](const FrameOutput& frame) { outputs.push_back(frame); };
    // Every codec is tried with both palette modes. sprite.image equals outputs.size(), so image
    // numbers count up from 1 across all writes.
    for (const formats::FrameCodec& codec : formats::FrameCodecs()) {
        for (const bool system : {false, true}) {
            SCOPED_TRACE(std::string(codec.name) + (system ? " system" : " matched"));
            owner.SetFrameFormat(codec);
            view.UseSystemPalette = system;
            WriteFrame();
            ASSERT_TRUE(outputs.back().sprite.has_value());
            const formats::SpriteFrame& sprite = *outputs.back().sprite;
            // The written file is decoded with the same codec, so the sprite is compared with
            // exactly what is on disk.
            const formats::IndexedImage file = codec.decode(ReadFileBytes(outputs.back().path, "f"), "f");
            EXPECT_EQ(sprite.width, file.width);
            EXPECT_EQ(sprite.height, file.height);
            EXPECT_EQ(sprite.indices, file.indices);
            EXPECT_EQ(sprite.palette, file.palette);
            EXPECT_EQ(sprite.group, 3);
            EXPECT_EQ(sprite.image, static_cast<std::int32_t>(outputs.size()));
        }
    }
    view.Use256Colors = false;
    WriteFrame();
    EXPECT_FALSE(outputs.back().sprite.has_value());
}

// In true colour the BMP header's bit-count field reads 24. With the system palette the canvas
// green maps to its nearest system index.
TEST_F(OutputTest, ColourModesWriteTheirFormats) {
    view.Use256Colors = false;
    WriteFrame();
    const std::string truecolour = ReadFileBytes(root / "pic" / "abc_default_0.bmp", "f");
    EXPECT_EQ(truecolour[28], 24);
    view.Use256Colors = true;
    view.UseSystemPalette = true;
    WriteFrame();
    const formats::IndexedImage system = formats::ReadBmpFile(root / "pic" / "abc_default_0.bmp", "f");
    EXPECT_EQ(system.palette[250], (formats::PaletteEntry{0, 255, 0, 0}));
    EXPECT_EQ(system.At(1, 1), formats::NearestSystemIndex(kCanvasGreen));
}

}  // namespace
}  // namespace tev::render
