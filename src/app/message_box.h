#pragma once

#include "render/font.h"
#include "render/picture.h"
#include "widgets/button.h"
#include "widgets/form.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tev::app {

class MainWindow;

// The hint that replaces the second line of a report about a bad or missing file.
inline constexpr const char* kCharsFolderHint = "ensure data exists in \"chars\"";

// What a message box shows, and what showing it does to the main window.
enum class MessageKind {
    Report,   // the engine's error report: playback and output stop until the next load
    Failure,  // a command that works on finished files failed; the main window is left as it is
    Notice,   // a command's result: no number, no warning, only the continue button
};

struct Message {
    MessageKind kind = MessageKind::Report;
    std::int32_t number = 0;  // shown as "Error (number)", except in a notice
    std::string title;        // a notice's title line
    std::array<std::string, 2> lines;
};

// frm_Msg: the program's message window, a dialog of the main window (kept above it, with the
// keyboard while it shows). Loading it (building this object) disables the main window until it is
// dismissed; Enter presses the focused button, else Continue, and Esc is Continue. For a report the
// main window also stops playback and output and locks its switches until the next load; for a report or a failure it draws a panel with the exclamation sign, a red title
// line with the number and the two lines, for a notice the information sign, its title and the two
// lines. It keeps what it drew: a second message while it is loaded only brings it to the front.
class MessageBox {
public:
    static constexpr int kWidth = 316;
    static constexpr int kHeight = 114;
    // The indices of Command1.
    static constexpr int kContinue = 0;
    static constexpr int kQuit = 1;

    MessageBox(MainWindow& main, Message message);
    ~MessageBox();
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

    // Command1(kContinue): unloads the box and enables the main window again. Closing the box by its
    // frame does the same.
    void Continue();
    // Command1(kQuit): unloads the main window, which ends the program, then the box.
    void Quit();
    // Brings the loaded box to the front without drawing it again.
    void Raise();
    // The unload handler: hides the window.
    void Unload();

    MessageKind kind() const { return kind_; }
    std::int32_t number() const { return number_; }
    const std::string& title() const { return title_; }
    const std::array<std::string, 2>& lines() const { return lines_; }
    // The height of the white panel above the buttons.
    int panelHeight() const { return panelHeight_; }

    widgets::Form form;
    std::array<std::unique_ptr<widgets::Button>, 2> Command1;

private:
    bool HandleKey(const platform::Event& e);
    void Paint(render::Picture& canvas);
    void PrintAt(render::Picture& canvas, std::string_view text, int x, int y, std::int32_t colour, int align);
    void PlayWarning();

    MainWindow& main_;
    MessageKind kind_ = MessageKind::Report;
    std::int32_t number_ = 0;
    std::string title_;
    std::array<std::string, 2> lines_;
    std::shared_ptr<const render::Font> font_;
    render::Picture sign_;
    int panelHeight_ = 0;
};

}  // namespace tev::app
