#include "window_fixture.h"

#include "base/error.h"
#include "engine/engine.h"
#include "platform/sdl/inotify_file_watch.h"

#include "engine/engine.h"
#include "render/overlay.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

namespace tev::app {
namespace {

using testing::ChainDefinition;
using widgets::CheckValue;

// Frames enough for a change on disk to be read: the quiet time and a few ticks more.
constexpr int kReloadFrames = MainWindow::kReloadDelay / 15 + 3;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LiveWindowTest : public testing::WindowTest {
public:
    // A definition on the sample's image with `animations` animations "a0", "a1", ..., each turning
    // part 1 and writing two frames of group 7 on the 5-tick cycle of its key (4 ticks and the empty one).
    static std::string Animated(int animations) {
        std::string blocks;
        for (int a = 0; a < animations; ++a) {
            blocks += "part.anim[a" + std::to_string(a) + "]\n1, 10, 4, 1\nscannum = 7\n";
            blocks += "scan = 0, 5, 0\nscan = 0, 5, 2\n)\n";
        }
        return ChainDefinition(3, blocks);
    }

protected:
    // Writes the definition and tells the watch, as an editor's save would.
    void Save(const std::string& name, const std::string& text) {
        WriteDefinition(name, text);
        platform.ChangeFile(folder.path() / "chars" / name);
    }
    std::string status() const { return window.status().Status().text(); }
};

TEST_F(LiveWindowTest, AChangeOnDiskReloadsAndKeepsTheAnimationViewHiddenPartsAndPause) {
    WriteDefinition("live.ini", Animated(2));
    Load("live.ini");
    ASSERT_TRUE(platform.Watched(folder.path() / "chars" / "live.ini"));
    EXPECT_TRUE(platform.Watched(folder.path() / "chars" / "20.bmp"));  // the part image too
    ClickRow(2);
    Click(window.parts().Check1(1));
    Click(window.play().C2(kSwitchPause));
    window.screen().PicScr1(kSliderZoom).SetValue(150);
    window.screen().SliderChange(kSliderZoom);
    window.screen().PicScr1(kSliderOffsetX).SetValue(40);
    window.screen().SliderChange(kSliderOffsetX);
    window.screen().PicScr1(kSliderAngle).SetValue(400);
    window.screen().SliderChange(kSliderAngle);

    Save("live.ini", Animated(3));
    Frames(kReloadFrames - 5);
    EXPECT_EQ(window.actions().List1().ListMax(), 2) << "read only once the file has been quiet for a while";
    Frames(5);
    ASSERT_EQ(window.actions().List1().ListMax(), 3);
    EXPECT_EQ(status(), "reloaded live.ini");
    EXPECT_EQ(model().CurrentAnim, 1);
    EXPECT_EQ(window.actions().List1().ListIndex(), 2);
    EXPECT_FALSE(model().Pose[2].visible);
    EXPECT_TRUE(view().Paused);
    EXPECT_EQ(view().ViewZoom, 150);
    EXPECT_EQ(view().ViewOffsetX, 40);
    EXPECT_EQ(view().ViewAngle, 400.0f);
    EXPECT_EQ(window.screen().PicScr1(kSliderZoom).Value(), 150);

    // Neither the switch off nor another file reloads; F5 does.
    Click(window.data().C2(kSwitchReloadOnChange));
    Save("live.ini", Animated(4));
    Save("20.ini", ReadAll(folder.path() / "chars" / "20.ini"));
    Frames(2 * kReloadFrames);
    EXPECT_EQ(window.actions().List1().ListMax(), 3);
    Key(platform::keys::kF5);
    EXPECT_EQ(window.actions().List1().ListMax(), 4);
}

TEST_F(LiveWindowTest, AFileCaughtHalfWrittenIsReadAgainAndShowsNothing) {
    const std::string whole = Animated(2);
    WriteDefinition("live.ini", whole);
    Load("live.ini");
    // The first half of the file: a part block left open, which a load would report (1040).
    Save("live.ini", whole.substr(0, whole.find("endpart")));
    Frames(kReloadFrames);
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_FALSE(view().EngineHalted);
    EXPECT_EQ(status(), "");
    Save("live.ini", Animated(3));
    Frames(kReloadFrames);
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_EQ(window.actions().List1().ListMax(), 3);
    EXPECT_EQ(status(), "reloaded live.ini");
}

TEST_F(LiveWindowTest, AFailedReloadReportsAsALoadDoesAndTheFixClosesTheReport) {
    WriteDefinition("live.ini", Animated(2));
    Load("live.ini");
    std::string broken = Animated(2);
    broken.replace(broken.find("20.bmp"), 6, "gone.bmp");
    Save("live.ini", broken);
    Frames(2 * kReloadFrames);
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), kErrFileNotFound);
    EXPECT_TRUE(view().EngineHalted);
    EXPECT_FALSE(window.form.window().Enabled());
    EXPECT_TRUE(platform.Watched(folder.path() / "chars" / "live.ini"));

    Save("live.ini", Animated(3));
    Frames(kReloadFrames);
    EXPECT_EQ(window.messageBox(), nullptr);
    EXPECT_TRUE(window.form.window().Enabled());
    EXPECT_FALSE(view().EngineHalted);
    EXPECT_EQ(window.actions().List1().ListMax(), 3);

    // A failed load of another name watches that name alone, not the image of the one before.
    Load("nothere.ini");
    EXPECT_TRUE(platform.Watched(folder.path() / "chars" / "nothere.ini"));
    EXPECT_FALSE(platform.Watched(folder.path() / "chars" / "20.bmp"));
}

TEST_F(LiveWindowTest, AReloadReportsWhatALoadIntoAFreshEngineReports) {
    std::mt19937 random(20);
    std::string garbage(5 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    const std::string sample = ReadAll(folder.path() / "chars" / "20.ini");
    Load("20.ini");
    Save("20.ini", garbage);
    Frames(2 * kReloadFrames);

    // What the load command and tev check meet on these bytes.
    engine::Engine fresh(folder.path());
    std::optional<Error> expected;
    try {
        fresh.Load("20.ini");
    } catch (const Error& e) {
        expected = e;
    }
    ASSERT_TRUE(expected) << "random bytes are no definition";
    ASSERT_NE(window.messageBox(), nullptr) << status();
    EXPECT_EQ(window.messageBox()->number(), expected->number());
    EXPECT_NE(status(), "reloaded 20.ini");
    EXPECT_TRUE(view().EngineHalted);

    // The load button on the same bytes, after a good load, says the same.
    Click(*window.messageBox()->Command1[MessageBox::kContinue]);
    Save("20.ini", sample);
    Frames(kReloadFrames);
    ASSERT_EQ(window.messageBox(), nullptr);
    WriteDefinition("20.ini", garbage);
    Load("20.ini");
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), expected->number());
}

// The live reload with the system's own file watch, on folders made, removed and renamed on disk.
class DiskWatchWindowTest : public testing::WindowTest {
protected:
    class Platform : public platform::HeadlessPlatform {
    public:
        std::unique_ptr<platform::FileWatch> CreateFileWatch() override { return platform::CreateInotifyFileWatch(); }
    };
    DiskWatchWindowTest() : WindowTest(1, std::make_unique<Platform>()) {}
};

TEST_F(DiskWatchWindowTest, AChangedFolderRemovedOrRenamedAwayAndMadeAgainIsWatchedByItsPath) {
    const std::filesystem::path chars = folder.path() / "chars";
    const std::filesystem::path away = folder.path() / "chars.away";
    const std::string image = ReadAll(chars / "20.bmp");
    const auto write = [](const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    };
    std::string broken = LiveWindowTest::Animated(2);
    broken.replace(broken.find("20.bmp"), 6, "gone.bmp");
    write(chars / "live.ini", LiveWindowTest::Animated(2));
    Load("live.ini");
    ASSERT_EQ(window.actions().List1().ListMax(), 2);

    const struct {
        const char* what;
        bool renamed;
    } cases[] = {{"removed", false}, {"renamed away", true}};
    int animations = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.renamed) {
            std::filesystem::rename(chars, away);
        } else {
            std::filesystem::remove_all(chars);
        }
        Frames(2 * kReloadFrames);
        ASSERT_NE(window.messageBox(), nullptr);
        EXPECT_EQ(window.messageBox()->number(), kErrFileNotFound);
        if (c.renamed) {
            // The folder renamed away is no longer the one watched: no reload tries chars/ again.
            const std::int32_t reports = window.reportsShown;
            write(away / "live.ini", LiveWindowTest::Animated(5));
            Frames(2 * kReloadFrames);
            EXPECT_EQ(window.reportsShown, reports);
        }

        // The good files back in a folder made again: the report closes and the reload runs.
        std::filesystem::create_directory(chars);
        write(chars / "20.bmp", image);
        write(chars / "live.ini", LiveWindowTest::Animated(++animations));
        Frames(2 * kReloadFrames);
        EXPECT_EQ(window.messageBox(), nullptr);
        EXPECT_EQ(window.actions().List1().ListMax(), animations);

        // A broken save is reported, and after Continue and F5 the next one too.
        write(chars / "live.ini", broken);
        Frames(2 * kReloadFrames);
        ASSERT_NE(window.messageBox(), nullptr);
        Click(*window.messageBox()->Command1[MessageBox::kContinue]);
        write(chars / "live.ini", LiveWindowTest::Animated(++animations));
        Key(platform::keys::kF5);
        EXPECT_EQ(window.actions().List1().ListMax(), animations);
        write(chars / "live.ini", broken);
        Frames(2 * kReloadFrames);
        ASSERT_NE(window.messageBox(), nullptr);
        EXPECT_EQ(window.messageBox()->number(), kErrFileNotFound);
        Click(*window.messageBox()->Command1[MessageBox::kContinue]);
        write(chars / "live.ini", LiveWindowTest::Animated(++animations));
        Frames(2 * kReloadFrames);
        EXPECT_EQ(window.actions().List1().ListMax(), animations);
        std::filesystem::remove_all(away);
    }
}

TEST_F(LiveWindowTest, TheStatusLineSaysWhatWasWrittenAndClearsAfterAWhile) {
    Load("20.ini");
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(1);
    EXPECT_EQ(status(), "wrote pic/20_stand_s001.bmp (group 1, image 1)");
    ClickRow(0);
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(1);
    EXPECT_EQ(status(), "wrote pic/20_default_0.bmp");
    // A load starts the count again, so the next write replaces the earlier file.
    Load("20.ini");
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(1);
    EXPECT_EQ(status(), "wrote pic/20_default_0.bmp (replaced 1 earlier frame)");
    Frames(StatusLine::kShownFor / 15 + 1);
    EXPECT_EQ(status(), "");
}

TEST_F(LiveWindowTest, AFinishedAutoScanSaysSoUntilTheAnimationChanges) {
    WriteDefinition("live.ini", Animated(2));
    Load("live.ini");
    ClickRow(0);
    Click(window.output().C2(kSwitchAutoScan));
    ClickRow(1);
    Frames(8);
    EXPECT_EQ(status(), "a0: 2 of 2 frames written");
    EXPECT_TRUE(window.status().Status().lasting());
    Frames(StatusLine::kShownFor / 15 + 1);
    EXPECT_EQ(status(), "a0: 2 of 2 frames written");

    // The same animation scanned again, after another, replaces its frames and says how many.
    ClickRow(2);
    EXPECT_EQ(status(), "");
    Frames(8);
    EXPECT_EQ(status(), "a1: 2 of 2 frames written");
    ClickRow(1);
    Frames(8);
    EXPECT_EQ(status(), "a0: 2 of 2 frames written (replaced 2 earlier frames)");
}

TEST_F(LiveWindowTest, TheListSwitchCountsEntriesAndKeepsABackupOfAListWithFrames) {
    const std::filesystem::path list = folder.path() / "pic" / "_20.txt";
    const std::filesystem::path backup = folder.path() / "pic" / "_20.txt.bak";
    Load("20.ini");
    Click(window.sff().C2(kSwitchSffList));
    EXPECT_EQ(status(), "list: 0 entries");
    Click(window.sff().C2(kSwitchSffList));
    // Over a list of the header alone there is nothing to keep.
    Click(window.sff().C2(kSwitchSffList));
    EXPECT_FALSE(std::filesystem::exists(backup));
    for (int i = 0; i < 2; ++i) {
        Click(window.output().Command1(kCommandWriteFrames));
        Frames(1);
    }
    Click(window.sff().C2(kSwitchSffList));
    EXPECT_EQ(status(), "list: 2 entries");
    const std::string withFrames = ReadAll(list);

    Click(window.sff().C2(kSwitchSffList));
    EXPECT_EQ(status(), "list: 0 entries (the earlier list, 2 entries, is kept in pic/_20.txt.bak)");
    EXPECT_EQ(ReadAll(backup), withFrames);
    // The frames the earlier list names count as earlier frames in a later run too.
    Click(window.sff().C2(kSwitchSffList));
    Load("20.ini");
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(1);
    EXPECT_EQ(status(), "wrote pic/20_stand_s001.bmp (group 1, image 1; replaced 1 earlier frame)");
}

TEST_F(LiveWindowTest, ABackupThatCannotBeWrittenLeavesTheListAloneAndTheSwitchOff) {
    const std::filesystem::path list = folder.path() / "pic" / "_20.txt";
    std::ofstream(list, std::ios::binary) << "20_stand_0000.pcx\r\n1\r\n0\r\n10\r\n20\r\n";
    std::filesystem::create_directories(folder.path() / "pic" / "_20.txt.bak" / "in the way");
    Load("20.ini");
    Click(window.sff().C2(kSwitchSffList));
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), kErrFileWrite);
    EXPECT_EQ(window.messageBox()->lines()[1], "The list was not switched on; pic/_20.txt is as it was");
    EXPECT_EQ(window.sff().C2(kSwitchSffList).Value(), CheckValue::Off);
    EXPECT_FALSE(window.engine.ListOn());
    EXPECT_EQ(ReadAll(list), "20_stand_0000.pcx\r\n1\r\n0\r\n10\r\n20\r\n");
}

// A key, and what shows that it did what its control does.
struct KeyCase {
    const char* name;
    int key;            // a key code, or 0 for typed text
    const char* typed;  // typed text
    std::function<bool(MainWindow&)> done;
};

TEST_F(LiveWindowTest, EachKeyDoesWhatItsControlDoes) {
    const KeyCase cases[] = {
        // The focused load button does not take the release of Space as a click: a load would reset
        // the zoom.
        {"Space pauses", platform::keys::kSpace, nullptr,
         [](MainWindow& w) {
             return w.engine.view().Paused && w.play().C2(kSwitchPause).Value() == CheckValue::On &&
                    w.engine.view().ViewZoom == 50;
         }},
        {". steps", 0, ".", [](MainWindow& w) { return w.engine.view().StepPending; }},
        {"Space plays again", platform::keys::kSpace, nullptr, [](MainWindow& w) { return !w.engine.view().Paused; }},
        {"W writes", 'W', nullptr, [](MainWindow& w) { return w.engine.view().OutputRequested; }},
        {"M masks", 'M', nullptr, [](MainWindow& w) { return w.engine.view().ShowMask; }},
        {"O shows the onion skin", 'O', nullptr,
         [](MainWindow& w) { return w.engine.OnionFrames() == 2 && w.viewer().C2(kSwitchOnion).Value() == CheckValue::On; }},
        {"Down selects the next action", platform::keys::kDown, nullptr,
         [](MainWindow& w) { return w.engine.model().CurrentAnim == 1 && w.actions().List1().ListIndex() == 2; }},
        {"Up selects the one before", platform::keys::kUp, nullptr,
         [](MainWindow& w) { return w.engine.model().CurrentAnim == 0; }},
        {"A scans", 'A', nullptr,
         [](MainWindow& w) { return w.engine.view().AutoScan && w.output().C2(kSwitchAutoScan).Value() == CheckValue::On; }},
        {"R resets the view", 'R', nullptr, [](MainWindow& w) { return w.engine.view().ViewZoom == 100; }},
        {"F5 reloads", platform::keys::kF5, nullptr,
         [](MainWindow& w) { return w.status().Status().text() == "reloaded 20.ini"; }},
        {"F1 shows the keys", platform::keys::kF1, nullptr, [](MainWindow& w) { return w.viewer().KeyHelp().Visible(); }},
        {"Esc closes them", platform::keys::kEscape, nullptr, [](MainWindow& w) { return !w.viewer().KeyHelp().Visible(); }},
        {"? shows them", 0, "?", [](MainWindow& w) { return w.viewer().KeyHelp().Visible(); }},
        {"? closes them", 0, "?", [](MainWindow& w) { return !w.viewer().KeyHelp().Visible(); }},
    };
    Load("20.ini");
    window.form.SetFocus(&window.data().Command1(kCommandLoad));
    window.screen().PicScr1(kSliderZoom).SetValue(50);
    window.screen().SliderChange(kSliderZoom);
    for (const KeyCase& c : cases) {
        if (c.key != 0) {
            Key(c.key);
        } else {
            Type(c.typed);
        }
        EXPECT_TRUE(c.done(window)) << c.name;
    }
}

TEST_F(LiveWindowTest, KeysTypeIntoTheNameFieldWhileItHasTheFocusAndEscLeavesIt) {
    Load("20.ini");
    Click(window.data().Text1());
    ASSERT_EQ(window.form.focus(), &window.data().Text1());
    window.data().Text1().SetText("");
    Key(platform::keys::kSpace);
    Type(" ");
    Key('W');
    Type("w");
    Key(platform::keys::kF5);
    Key(platform::keys::kF1);
    Type("?");
    EXPECT_EQ(window.data().Text1().GetText(), " w?");
    EXPECT_FALSE(view().Paused);
    EXPECT_FALSE(view().OutputRequested);
    EXPECT_FALSE(window.viewer().KeyHelp().Visible());
    EXPECT_EQ(status(), "");

    Key(platform::keys::kEscape);
    Key('M');
    EXPECT_TRUE(view().ShowMask);
    EXPECT_EQ(window.data().Text1().GetText(), " w?");
}

// "Boxes" draws the frame's collision boxes over the preview as the animation file gives them, and
// follows the build file as it is saved; frames written meanwhile never show them.
TEST_F(LiveWindowTest, BoxesFollowTheBuildFileAndNeverReachAWrittenFrame) {
    Load("20.ini");
    EXPECT_TRUE(platform.Watched(folder.path() / "chars" / "20.mugen"));
    ClickRow(3);  // punch: an attack box on its third element
    Key(static_cast<int>('B'));
    ASSERT_EQ(window.viewer().C2(kSwitchBoxes).Value(), CheckValue::On);
    EXPECT_EQ(status(), "collision boxes: hurt blue, attack red (chars/20.mugen)");
    const auto& boxes = window.engine.shownBoxes();
    bool attacked = false;
    for (int i = 0; i < 40 && !attacked; ++i) {
        Frames(1);
        ASSERT_FALSE(boxes.hurt.empty());
        EXPECT_LE(boxes.hurt.size(), 3u);
        attacked = !boxes.attack.empty();
    }
    ASSERT_TRUE(attacked) << "no attack box in a round of the punch";
    const render::Picture& preview = window.engine.pictures().P0;
    const auto corner = [&preview](const formats::ClsnBox& b) { return preview.Row(b.top)[b.left]; };
    EXPECT_EQ(corner(boxes.attack[0]), engine::kAttackBoxColour);

    // Paused, a frame written with the boxes shown is the one written without them.
    Click(window.play().C2(kSwitchPause));
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(1);
    Key(static_cast<int>('B'));
    Click(window.output().Command1(kCommandWriteFrames));
    Frames(1);
    EXPECT_TRUE(window.engine.shownBoxes().hurt.empty());
    EXPECT_EQ(ReadAll(folder.path() / "pic" / "20_punch_s001.bmp"), ReadAll(folder.path() / "pic" / "20_punch_s002.bmp"));

    // A build file saved with one hurt box for the punch reloads the character; a broken one is
    // reported with its line.
    Key(static_cast<int>('B'));
    Save("20.mugen", "[punch]\nhurt = torso hips head\n");
    Frames(kReloadFrames);
    EXPECT_EQ(status(), "reloaded 20.ini");
    Frames(1);
    EXPECT_EQ(window.engine.shownBoxes().hurt.size(), 1u);
    Save("20.mugen", "[punch]\nhurt = torsoo\n");
    Frames(kReloadFrames);
    ASSERT_NE(window.messageBox(), nullptr);
    EXPECT_EQ(window.messageBox()->number(), kErrBadFileContent);
    const std::string shown = window.messageBox()->lines()[0] + window.messageBox()->lines()[1];
    EXPECT_NE(shown.find("chars/20.mugen line 2: \"torsoo\" names no part"), std::string::npos) << shown;
}

}  // namespace
}  // namespace tev::app
