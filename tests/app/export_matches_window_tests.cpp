// tev export writes exactly what the window writes when a user follows the README's procedure:
// "(default)", the list on, Auto Scan on, then each animation in turn, waiting until its frames are
// written. Checked as a property over generated characters whose scan lines cover the awkward
// cases: entries at frame 0 (also right after an animation whose last entry fired at frame 0),
// negative remainders, periods of 0 and below, several entries on one frame, positions no
// remainder reaches, and animations without a group.
#include "app/commands.h"
#include "base/files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

namespace tev::app {
namespace {

namespace fs = std::filesystem;

using testing::FilesIn;

// A two-part character on the sample's part image with 2 to 4 animations of random keys and scan
// lines, drawn from `seed`.
std::string GeneratedDefinition(unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::string animations;
    const int count = pick(2, 4);
    for (int a = 0; a < count; ++a) {
        animations += "part.anim[a" + std::to_string(a) + "]\n";
        animations += "  scannum = " + std::to_string(pick(0, 5) == 0 ? 0 : pick(1, 300)) + "\n";
        // Every other seed has animations whose only entry fires at frame 0: their frames are all
        // written on the first tick.
        const bool onlyFrameZero = seed % 2 == 0 && pick(0, 1) == 0;
        const int entries = onlyFrameZero ? 1 : pick(1, 5);
        for (int e = 0; e < entries; ++e) {
            int from = pick(-3, 6);
            int to = from + pick(-2, 12);
            int at = pick(-3, 12);
            switch (onlyFrameZero ? 0 : pick(0, 5)) {
                case 0: from = 0, to = pick(1, 12), at = 0; break;  // fires at frame 0
                case 1: to = from; break;                           // a period of 0 never fires
                case 2: to = pick(-4, 0); break;                    // neither does to <= 0
                default: break;
            }
            animations += "  scan = " + std::to_string(from) + ", " + std::to_string(to) + ", " + std::to_string(at) + "\n";
        }
        animations += "  1, " + std::to_string(pick(-60, 60)) + ", " + std::to_string(pick(1, 9)) + ", " +
                      std::to_string(pick(1, 7)) + "\n";
        animations += "  2l, " + std::to_string(pick(-90, 90)) + ", " + std::to_string(pick(1, 6)) + ", " +
                      std::to_string(pick(2, 9)) + "\n)\n";
    }
    std::string text = testing::ChainDefinition(2, animations);
    text.replace(text.find("  max = 2\n"), 10, "  max = 2\n  axis = p2\n");
    return text;
}

// The window and the export writing the same generated character.
class WindowAndExport : public testing::WindowTest {
protected:
    // The README's procedure in the window, each animation played long enough for every entry that
    // can fire to fire.
    // With `onion`, the onion skin shows the most frames meanwhile: the files are the same.
    void WriteThroughTheWindow(const std::string& name, bool onion) {
        Load(name);
        if (onion) {
            window.viewer().PicScr1(kSliderOnionFrames).SetValue(kOnionFramesMax);
            Click(window.viewer().C2(kSwitchOnion));
        }
        ClickRow(0);
        Click(window.sff().C2(kSwitchSffList));
        Click(window.output().C2(kSwitchAutoScan));
        for (std::size_t a = 0; a < model().Anim.size(); ++a) {
            ClickRow(static_cast<int>(a) + 1);
            Frames(120);
        }
        Click(window.sff().C2(kSwitchSffList));
    }
    // tev export on a copy of the same chars folder.
    std::map<std::string, std::string> WriteThroughTheExport(const std::string& name) {
        const fs::path home = folder.path() / "export";
        fs::remove_all(home);
        fs::create_directories(home);
        fs::copy(folder.path() / "chars", home / "chars");
        std::ostringstream sink;
        std::streambuf* out = std::cout.rdbuf(sink.rdbuf());
        std::streambuf* err = std::cerr.rdbuf(sink.rdbuf());
        RunExport({"--home", home.string(), name}, "tev");
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
        return FilesIn(home / "pic");
    }
    // Writes the generated character of `seed` through the window into an empty pic folder and
    // through the export, and compares the files.
    void ExpectTheSameFiles(unsigned seed) {
        const std::string name = "g" + std::to_string(seed) + ".ini";
        WriteDefinition(name, GeneratedDefinition(seed));
        fs::remove_all(folder.path() / "pic");
        WriteThroughTheWindow(name, seed % 2 == 1);
        const auto shown = FilesIn(folder.path() / "pic");
        const auto exported = WriteThroughTheExport(name);
        ASSERT_FALSE(shown.empty());
        // Where the window writes only the list, the export writes nothing: an export that writes no
        // frame leaves the list folder as it was.
        if (shown.size() == 1) {
            EXPECT_TRUE(exported.empty());
            return;
        }
        EXPECT_EQ(shown.size(), exported.size());
        for (const auto& [file, bytes] : shown) {
            const auto it = exported.find(file);
            if (it == exported.end()) {
                ADD_FAILURE() << file << " is written by the window only";
            } else if (it->second != bytes) {
                ADD_FAILURE() << file << " differs" << (file.ends_with(".txt") ? ":\n" + bytes + "\n--- export:\n" + it->second : "");
            }
        }
        for (const auto& [file, bytes] : exported) {
            if (!shown.count(file)) ADD_FAILURE() << file << " is written by the export only";
        }
    }
};

// Each seed in a window of its own, as a user starts the program for a character.
class ExportMatchesWindow : public WindowAndExport, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ExportMatchesWindow, OnAGeneratedCharacter) { ExpectTheSameFiles(GetParam()); }

// A character loaded after another was scanned writes what a fresh export of it writes: the
// animation scanned last before the load does not put a separator into the new list.
TEST_F(WindowAndExport, ACharacterLoadedAfterAnotherWritesWhatAFreshExportWrites) {
    for (const unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        ExpectTheSameFiles(seed);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExportMatchesWindow, ::testing::Range(1u, 33u));

}  // namespace
}  // namespace tev::app
