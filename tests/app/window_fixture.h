#pragma once

#include "anim/tick_loop.h"
#include "app/caption_file.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "base/error.h"
#include "base/files.h"
#include "platform/none/headless_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace tev::app::testing {

// Every file of `folder` by name, with its bytes (none when the folder is missing).
inline std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFileBytes(entry.path(), "f");
    }
    return files;
}

// A scratch copy of the shipped application folder, removed again at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("tev-window-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::copy(std::filesystem::path(TEV_SOURCE_DIR) / "data", path_,
                              std::filesystem::copy_options::recursive);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The main window on the headless platform, loaded as at start-up, with the tick loop on the fake
// clock and helpers that act as a user does: pointer moves, presses and releases at a control's
// place in its window.
class WindowTest : public ::testing::Test {
protected:
    // The window drawn at `scale`, on `own` (a headless platform, or one that changes a part of it).
    explicit WindowTest(int scale = 1,
                        std::unique_ptr<platform::HeadlessPlatform> own =
                            std::make_unique<platform::HeadlessPlatform>())
        : ownPlatform(std::move(own)),
          platform(*ownPlatform),
          window(platform, folder.path(), ReadCaptionFile(folder.path(), kWindowFontName), scale),
          loop(window.engine.MakeTickLoop(window.LoopCalls())) {
        window.Load();
        window.Pump();
    }

    const model::CharacterModel& model() { return window.engine.model(); }
    const model::ViewState& view() { return window.engine.view(); }

    // Writes a definition into the chars folder (UTF-8 is read like the format's own UTF-16).
    void WriteDefinition(const std::string& name, const std::string& text) {
        std::ofstream(folder.path() / "chars" / name, std::ios::binary) << text;
    }

    void Post(widgets::Form& form, platform::EventType type, int x, int y, int button = 0) {
        platform::Event e;
        e.type = type;
        e.windowId = form.window().Id();
        e.x = x;
        e.y = y;
        e.button = button;
        platform.Post(e);
        window.Pump();
    }
    // Pointer actions at a point of a control, in the control's own coordinates.
    void MoveOver(widgets::Control& c, int x, int y) {
        Post(c.form(), platform::EventType::MouseMove, c.AbsoluteLeft() + x, c.AbsoluteTop() + y);
    }
    void Press(widgets::Control& c, int x, int y, int button = platform::kLeftButton) {
        Post(c.form(), platform::EventType::MouseDown, c.AbsoluteLeft() + x, c.AbsoluteTop() + y, button);
    }
    void Release(widgets::Control& c, int x, int y, int button = platform::kLeftButton) {
        Post(c.form(), platform::EventType::MouseUp, c.AbsoluteLeft() + x, c.AbsoluteTop() + y, button);
    }
    void ClickAt(widgets::Control& c, int x, int y) {
        MoveOver(c, x, y);
        Press(c, x, y);
        Release(c, x, y);
    }
    void Click(widgets::Control& c) { ClickAt(c, c.width() / 2, c.height() / 2); }
    // Clicks row `row` of the action list.
    void ClickRow(int row) {
        const int rowHeight = window.List1->model().rowHeight;
        ClickAt(*window.List1, 10, 2 + row * rowHeight + rowHeight / 2);
    }

    // A key pressed and released, and text typed, in the main window.
    void Key(int key, int shift = 0) {
        for (const auto type : {platform::EventType::KeyDown, platform::EventType::KeyUp}) {
            platform::Event e;
            e.type = type;
            e.windowId = window.form.window().Id();
            e.key = key;
            e.shift = shift;
            platform.Post(e);
        }
        window.Pump();
    }
    void Type(const std::string& text) {
        platform::Event e;
        e.type = platform::EventType::TextInput;
        e.windowId = window.form.window().Id();
        e.text = text;
        platform.Post(e);
        window.Pump();
    }

    // Types a name into the name field and presses the load button.
    void Load(const std::string& name) {
        window.Text1->SetText(name);
        Click(*window.Command1[kCommandLoad]);
    }
    // Runs `n` due frames of the tick loop.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform.AdvanceClock(15);
            loop.RunPass();
        }
    }

    std::unique_ptr<platform::HeadlessPlatform> ownPlatform;
    platform::HeadlessPlatform& platform;
    ScratchFolder folder;
    MainWindow window;
    anim::TickLoop loop;
};

// A small character on the sample's part image: `parts` parts in a chain, each named, and the
// given animation blocks.
inline std::string ChainDefinition(int parts, const std::string& animations = "") {
    std::string text = "tev v1.00\nbeginpart[0]\n  res = 20.bmp\n  max = " + std::to_string(parts) + "\n";
    for (int p = 1; p <= parts; ++p) {
        text += "  beginpart[" + std::to_string(p) + "] p" + std::to_string(p) + "\n";
        text += "    layer = 1\n    parent = " + std::to_string(p - 1) + "\n";
        text += "    rect = 4, 4, 30, 40\n    center = 15, 37\n    pos = 0, -2, 0, 0\n  endpart\n";
    }
    return text + "endpart\n" + animations;
}

}  // namespace tev::app::testing
