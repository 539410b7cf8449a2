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
inline constexpr const char* kCharsFolderHint = "ensure data exists in\"\\chars\"";

// frm_Msg: the program's error window. Loading it (building this object) stops playback and
// output in the main window, locks the main window and draws the report stored in the main
// window's error report: a panel with the exclamation sign, a red title line with the number and
// the two lines. It keeps what it drew: a second report while it is loaded only brings it to the
// front.
class MessageBox {
public:
    static constexpr int kWidth = 316;
    static constexpr int kHeight = 114;
    // The indices of Command1.
    static constexpr int kContinue = 0;
    static constexpr int kQuit = 1;

    explicit MessageBox(MainWindow& main);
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

    std::int32_t number() const { return number_; }
    const std::array<std::string, 2>& lines() const { return lines_; }
    // The height of the white panel above the buttons.
    int panelHeight() const { return panelHeight_; }

    widgets::Form form;
    std::array<std::unique_ptr<widgets::Button>, 2> Command1;

private:
    void Paint(render::Picture& canvas);
    void PrintAt(render::Picture& canvas, std::string_view text, int x, int y, std::int32_t colour, int align);
    void PlayWarning();

    MainWindow& main_;
    std::int32_t number_ = 0;
    std::array<std::string, 2> lines_;
    std::shared_ptr<const render::Font> font_;
    render::Picture exclamation_;
    int panelHeight_ = 0;
};

}  // namespace tev::app
