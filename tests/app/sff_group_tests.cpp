#include "window_fixture.h"

#include "app/commands.h"
#include "base/files.h"
#include "formats/frame_codec.h"
#include "widgets/option_buttons.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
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
        Click(window.sff().C2(kSwitchSffList));
        Click(window.output().C2(kSwitchAutoScan));
        ClickRow(1);
        Frames(40);
        ASSERT_TRUE(std::filesystem::exists(Pic("20_stand_0001.bmp")));
    }
    // Clicks the mark of a frame format's option.
    void ChooseFormat(std::string_view name) {
        widgets::OptionButtons& choice = window.sff().FormatChoice();
        const auto codecs = formats::FrameCodecs();
        const auto at = std::ranges::find(codecs, name, &formats::FrameCodec::name) - codecs.begin();
        ClickAt(choice, static_cast<int>(at * choice.width() / static_cast<int>(codecs.size())) + 7, choice.height() / 2);
    }
    void WriteOneFrame() {
        Click(window.output().Command1(kCommandWriteFrames));
        Frames(1);
    }
    // Presses Build SFF and runs frames until the build, which runs between them, has ended.
    MessageBox& BuildSff() {
        Click(window.sff().Command1(kCommandBuildSff));
        for (int frame = 0; frame < 100000 && window.sff().BuildRunning(); ++frame) Frames(1);
        MessageBox* box = window.messageBox();
        if (box == nullptr) throw std::runtime_error("Build SFF showed no message");
        return *box;
    }
};

// Each option writes frames in its format; in true colour the formats without true colour are
// greyed, one of them that is chosen stays so and the frames are BMP until 256 Color is back.
TEST_F(SffGroupTest, TheFormatChoiceWritesFramesInTheChosenFormatAndGreysWhatTrueColourCannotTake) {
    widgets::OptionButtons& choice = window.sff().FormatChoice();
    EXPECT_EQ(choice.Captions(), (std::vector<std::string>{"BMP", "PCX", "PNG"}));
    const struct {
        const char* format;
        bool trueColour;
        const char* written;  // the extension of the frame written
        const char* chosen;   // the option chosen afterwards
    } steps[] = {
        {"pcx", false, ".pcx", "pcx"}, {"png", false, ".png", "png"}, {"bmp", false, ".bmp", "bmp"},
        {"pcx", false, ".pcx", "pcx"}, {"pcx", true, ".bmp", "pcx"},  {"png", true, ".png", "png"},
        {"pcx", true, ".png", "png"},  {"bmp", true, ".bmp", "bmp"},  {"pcx", false, ".pcx", "pcx"},
    };
    int written = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.format) + (step.trueColour ? " in true colour" : ""));
        if (IsChecked(window.output().C2(kSwitch256Colors).Value()) == step.trueColour) {
            Click(window.output().C2(kSwitch256Colors));
        }
        EXPECT_EQ(choice.Locked(1), step.trueColour);
        ChooseFormat(step.format);
        EXPECT_EQ(formats::FrameCodecs()[static_cast<std::size_t>(choice.Chosen())].name, step.chosen);
        WriteOneFrame();
        char name[32];
        std::snprintf(name, sizeof name, "20_stand_s%03d%s", ++written, step.written);
        EXPECT_TRUE(std::filesystem::exists(Pic(name))) << name;
    }
}

// Build SFF writes what "tev export --sff --air" writes for the loaded character, byte for byte,
// whatever the list switch: off after a load, after a reload, or on with frames written; with PCX
// the frames are PCX as with --format pcx.
TEST_F(SffGroupTest, BuildSffWritesWhatTheExportWritesWhateverTheListSwitch) {
    const struct {
        const char* what;
        std::function<void()> prepare;
        bool pcx;
    } cases[] = {
        {"list off", [] {}, false},
        {"after a reload", [this] { window.ReloadDefinition(); }, false},
        {"list on, frames written", [this] { ScanStand(); }, false},
        {"PCX, after a reload",
         [this] {
             ChooseFormat("pcx");
             window.ReloadDefinition();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.path() / "pic");
        Load("20.ini");
        ChooseFormat("bmp");
        c.prepare();
        // What a build that was killed left behind goes with the next one.
        std::filesystem::create_directories(Pic(std::string(kTemporaryPrefix) + "killed"));
        std::ofstream(Pic(std::string(kTemporaryPrefix) + "killed") / "20_stand_0001.bmp") << "x";
        const bool listWasOn = window.sff().C2(kSwitchSffList).Value() == CheckValue::On;
        MessageBox& box = BuildSff();
        ASSERT_EQ(box.kind(), MessageKind::Notice) << box.lines()[0];
        EXPECT_NE(box.lines()[0].find(" frames and pic/_20.txt; pic/20.sff: "), std::string::npos) << box.lines()[0];
        EXPECT_NE(box.lines()[0].find("; pic/20.air: 6 actions; pic/20_sheet.png"), std::string::npos) << box.lines()[0];
        EXPECT_EQ(box.lines()[1].find("\"MUGEN SFF bat output...\" is now off") == 0, listWasOn) << box.lines()[1];
        EXPECT_EQ(window.sff().C2(kSwitchSffList).Value(), CheckValue::Off);
        Click(*box.Command1[MessageBox::kContinue]);

        const std::filesystem::path home = folder.path() / "export";
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "pic");
        std::filesystem::copy(folder.path() / "chars", home / "chars");
        std::vector<std::string> args{"--home", home.string(), "20.ini", "--sff", (home / "pic" / "20.sff").string(),
                                      "--air", (home / "pic" / "20.air").string()};
        if (c.pcx) args.insert(args.end(), {"--format", "pcx"});
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
        const int status = RunExport(args, "tev");
        // The contact sheet is what tev sheet draws of the character.
        const std::string sheet = (folder.path() / "sheet.png").string();
        const int sheetStatus = RunSheet({"--home", home.string(), "20.ini", "-o", sheet}, "tev");
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        ASSERT_EQ(status, 0) << sink.str();
        ASSERT_EQ(sheetStatus, 0) << sink.str();
        EXPECT_TRUE(ReadPic("20_sheet.png") == ReadFileBytes(sheet, "sheet.png")) << "the contact sheet differs";
        std::filesystem::remove(Pic("20_sheet.png"));

        std::map<std::string, std::string> built, exported;
        for (const auto& e : std::filesystem::directory_iterator(folder.path() / "pic")) {
            if (!e.path().filename().string().ends_with(".bak")) built[e.path().filename().string()] = ReadFileBytes(e.path(), "f");
        }
        for (const auto& e : std::filesystem::directory_iterator(home / "pic")) {
            exported[e.path().filename().string()] = ReadFileBytes(e.path(), "f");
        }
        EXPECT_TRUE(exported.contains(c.pcx ? "20_stand_0001.pcx" : "20_stand_0001.bmp"));
        EXPECT_EQ(built.size(), exported.size());
        for (const auto& [file, bytes] : exported) {
            EXPECT_TRUE(built.contains(file) && built[file] == bytes) << file << " differs or is missing";
        }
    }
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
        {"24-bit frames", [this] { Click(window.output().C2(kSwitch256Colors)); }, kErrBadImage, "256-colour", nothing},
        // The frames, the list and the archive are put in place, the animation file cannot be.
        {"animation file", [this] {
             std::filesystem::remove(Pic("20.air"));
             std::filesystem::create_directory(Pic("20.air"));  // no file can take its name
         }, kErrFileWrite, "pic/20.air",
         "frames were written, pic/_20.txt, pic/20.sff; pic/20.air was not"},
        {"contact sheet", [this] {
             std::filesystem::create_directory(Pic("20_sheet.png"));
             std::ofstream(Pic("20_sheet.png") / "x") << "x";  // a folder in use keeps its name
         }, kErrFileWrite, "pic/20_sheet.png",
         "frames were written, pic/_20.txt, pic/20.sff, pic/20.air; pic/20_sheet.png was not"},
        // Last: the next load needs the definition.
        {"definition gone", [this] { std::filesystem::remove(folder.path() / "chars" / "20.ini"); }, kErrFileNotFound,
         "chars/20.ini", nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("20.ini");
        std::filesystem::remove_all(folder.path() / "pic");
        std::filesystem::create_directory(folder.path() / "pic");
        for (const char* name : {"_20.txt", "20.sff", "20.air", "20_stand_0001.bmp"}) {
            std::ofstream(Pic(name)) << "earlier " << name;
        }
        c.prepare();
        MessageBox& box = BuildSff();
        EXPECT_EQ(box.kind(), MessageKind::Failure);
        EXPECT_EQ(box.number(), c.number);
        EXPECT_NE(box.lines()[0].find(c.named), std::string::npos) << box.lines()[0];
        EXPECT_NE(box.lines()[1].find(c.written), std::string::npos) << box.lines()[1];
        if (c.written == nothing) {
            for (const char* name : {"_20.txt", "20.sff", "20.air", "20_stand_0001.bmp"}) {
                EXPECT_EQ(ReadPic(name), std::string("earlier ") + name);
            }
        }
        for (const auto& e : std::filesystem::directory_iterator(folder.path() / "pic")) {
            EXPECT_FALSE(e.path().filename().string().starts_with(kTemporaryPrefix)) << e.path();
        }
        Click(*box.Command1[MessageBox::kContinue]);
        if (window.output().C2(kSwitch256Colors).Value() == CheckValue::Off) Click(window.output().C2(kSwitch256Colors));
    }
}

TEST_F(SffGroupTest, ABuildRunsBetweenFramesAndEscOrTheButtonAgainCancelsIt) {
    ScanStand();
    Click(window.sff().C2(kSwitchSffList));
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
    window.sff().SetWorkSlice(std::chrono::microseconds(0));
    widgets::Button& build = window.sff().Command1(kCommandBuildSff);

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
        for (; frames < 1000 && window.status().Status().text().find("scanning") == std::string::npos; ++frames) Frames(1);
        ASSERT_TRUE(window.sff().BuildRunning());
        EXPECT_EQ(view().FrameCount, framesBefore + frames) << "the window kept ticking";
        EXPECT_NE(view().ShowMask, maskBefore) << "and took events";
        EXPECT_EQ(window.status().Status().text(), "Build SFF: scanning slow1 (1 of 3) (Esc cancels)");
        if (byEsc) {
            Key(platform::keys::kEscape);
        } else {
            Click(build);
        }
        EXPECT_FALSE(window.sff().BuildRunning());
        EXPECT_EQ(window.status().Status().text(), "Build SFF cancelled: nothing was written");
        Frames(5);
        EXPECT_EQ(window.messageBox(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(Pic("20.sff")));
        EXPECT_FALSE(std::filesystem::exists(Pic("20.air")));
        EXPECT_FALSE(std::filesystem::exists(Pic("20_slow1_0098.bmp")));
    }

    // Left to finish, it writes what a build in one go makes.
    ArchiveSettings settings;
    settings.previewWidth = view().ScreenInfo.width;
    settings.previewHeight = view().ScreenInfo.height;
    const std::optional<CharacterArchive> whole =
        BuildCharacterArchive(folder.path(), "slow.ini", ArchiveFiles(folder.path(), "20.bmp"), settings);
    ASSERT_TRUE(whole);
    MessageBox& box = BuildSff();
    EXPECT_EQ(box.kind(), MessageKind::Notice);
    EXPECT_EQ(ReadPic("20.sff"), whole->sff.bytes);
    EXPECT_EQ(ReadPic("20.air"), whole->air);
}

}  // namespace
}  // namespace tev::app
