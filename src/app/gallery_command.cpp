/*
 * Opens a window showing every control of the widget toolkit in fixed looks beside live copies,
 * and runs it until it is closed, a stop signal arrives or an optional time runs out. RunGallery
 * parses the arguments against GallerySyntax, builds the platform and toolkit, then a Gallery
 * whose constructor lays out six frames of controls, nearly all made through Make so the Gallery
 * owns them. Fixed looks are registered through Look, which shows them at once and keeps them so
 * the main loop's one-shot timer can show them again after the window appears. The loop pumps the
 * toolkit, sleeps briefly and checks the quit conditions; only Error is caught, turning into
 * status 1.
 */
#include "app/commands.h"

#include "app/command_line.h"
#include "base/error.h"
#include "base/stop_signals.h"
#include "platform/sdl/sdl_platform.h"
#include "widgets/button.h"
#include "widgets/check_button.h"
#include "widgets/file_browser.h"
#include "widgets/list.h"
#include "widgets/scroll_h.h"
#include "widgets/text_box.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace tev::app {

namespace {

// Help text handed to GallerySyntax as the mode's description.
constexpr const char* kDescription =
    "Opens a window with one of every control of the toolkit in every look, for inspection and\n"
    "screenshots. The controls marked \"live\" react to the pointer and the keyboard; each click of\n"
    "the live check button prints its new value. SIGINT, SIGTERM and SIGHUP close the window as its\n"
    "close button does. Exit status 0, 1 when no window can be opened, 2 for wrong arguments.\n";

using widgets::RgbValue;

// Icons drawn on the green key, as a button expects them.
render::Picture PlayIcon() {
    // The picture starts filled with the key colour, so only the strokes drawn below are opaque
    // when the button shows it.
    render::Picture icon(16, 16, 0x00FF00u);
    // Each stroke starts one pixel right and one lower than the last and spans two fewer rows, so
    // the six narrow to a point: i=0 starts at (4, 2) with extent 12, i=5 at (9, 7) with extent 2.
    for (int i = 0; i < 6; ++i) widgets::DrawLineRel(icon, 4 + i, 2 + i, 0, 12 - 2 * i, RgbValue(0, 120, 40));
    // A darker stroke just left of the first gives the shape an edge.
    widgets::DrawLineRel(icon, 3, 2, 0, 12, RgbValue(0, 70, 20));
    return icon;
}

render::Picture FolderIcon() {
    // Key-filled like PlayIcon, then a small filled strip and a panel in two shades of
    // yellow-brown.
    render::Picture icon(16, 16, 0x00FF00u);
    widgets::FillRect(icon, 2, 3, 6, 2, RgbValue(210, 160, 40));
    widgets::DrawPanel(icon, 1, 4, 14, 9, RgbValue(150, 110, 20), RgbValue(250, 215, 100), 0, 1);
    return icon;
}

// The gallery window and its controls. Positions are window pixels; the controls inside a frame are
// placed relative to it.
struct Gallery {
    // The Build steps run only after the form and all six frames exist, since each one moves a
    // frame and makes controls inside it; BuildFiles is the only one that needs the folder.
    explicit Gallery(widgets::Toolkit& toolkit, const std::string& appFolder)
        : form(toolkit, "tev gallery", 760, 470),
          buttonsFrame(form), checksFrame(form), slidersFrame(form), listsFrame(form), textFrame(form),
          filesFrame(form) {
        BuildButtons();
        BuildChecks();
        BuildSliders();
        BuildLists();
        BuildText();
        BuildFiles(appFolder);
    }

    // Shows a look now and again once the window is up: the window system may report a pointer
    // move when the window appears, and the hover it starts ends with the look it replaced.
    void Look(std::function<void()> show) {
        show();
        looks.push_back(std::move(show));
    }
    // Replays every stored look in the order it was registered; RunGallery calls it once, from its
    // settle timer.
    void ShowLooks() {
        for (auto& show : looks) show();
    }

    // Builds a control of type T on the form under parent, places it and hands ownership to owned;
    // the returned reference stays valid as owned grows, because the vector holds pointers and the
    // control itself never moves.
    template <typename T>
    T& Make(widgets::Control* parent, int x, int y, int w, int h) {
        auto control = std::make_unique<T>(form, parent);
        control->Move(x, y, w, h);
        T& ref = *control;
        owned.push_back(std::move(control));
        return ref;
    }

    void BuildButtons() {
        buttonsFrame.Move(4, 4, 240, 150);
        buttonsFrame.SetCaption("Buttons");
        const char* captions[] = {"Normal", "Hovered", "Pressed", "Outside", "Disabled", "Focused"};
        for (int i = 0; i < 6; ++i) {
            // Two columns 115 pixels apart and rows 26 apart: i=3 lands at (121, 44) inside the
            // frame, i=4 at (6, 70).
            auto& b = Make<widgets::Button>(&buttonsFrame, 6 + (i % 2) * 115, 18 + (i / 2) * 26, 110, 22);
            b.SetCaption(captions[i]);
            // Only i=0 and i=3 get pictures: Normal gets the play icon and Outside the folder.
            if (i % 3 == 0) b.SetPicture(i == 0 ? PlayIcon() : FolderIcon());
            // The index is cast straight to widgets::Look, so the captions at 1, 2 and 3 must stay
            // in line with that enum's values; b is captured by reference, which holds because
            // Make's controls live as long as the Gallery.
            if (i >= 1 && i <= 3) Look([&b, i] { b.ShowLook(static_cast<widgets::Look>(i)); });
            if (i == 4) b.SetEnabled(false);
            if (i == 5) Look([&b] { b.ShowFocus(true); });
        }
        auto& live = Make<widgets::Button>(&buttonsFrame, 6, 100, 225, 24);
        live.SetCaption("Live button: 0 clicks");
        live.SetPicture(PlayIcon());
        // The count lives in the Gallery's clicks field, so after the third click the caption
        // reads "Live button: 3 clicks" and the same number is printed.
        live.onClick = [this, &live] {
            ++clicks;
            live.SetCaption("Live button: " + std::to_string(clicks) + " clicks");
            std::cout << "gallery: live button clicks " << clicks << std::endl;
        };
        // A button with a picture and no caption.
        auto& icon = Make<widgets::Button>(&buttonsFrame, 6, 128, 22, 18);
        icon.SetPicture(FolderIcon());
    }

    void BuildChecks() {
        checksFrame.Move(4, 158, 240, 150);
        checksFrame.SetCaption("Check buttons");
        const char* captions[] = {"Off (0)", "On (1)", "Off locked (2)", "On locked (3)", "Hovered", "Pressed"};
        for (int i = 0; i < 6; ++i) {
            // Same two-column layout as the buttons, but 20 pixels per row.
            auto& c = Make<widgets::CheckButton>(&checksFrame, 6 + (i % 2) * 115, 18 + (i / 2) * 20, 112, 16);
            c.SetCaption(captions[i]);
            // Indexes 0 to 3 are cast to CheckValue, matching the numbers in their captions;
            // Hovered and Pressed both hold value 1, so their looks are shown on a checked box.
            c.SetValue(static_cast<widgets::CheckValue>(i < 4 ? i : 1));
            if (i == 4) Look([&c] { c.ShowLook(widgets::Look::Hover); });
            if (i == 5) Look([&c] { c.ShowLook(widgets::Look::Pressed); });
        }
        auto& japanese = Make<widgets::CheckButton>(&checksFrame, 6, 80, 225, 16);
        japanese.SetCaption("日本語の表示");
        japanese.SetValue(widgets::CheckValue::On);
        // Kept in a field so the click handler can read the value through this; it is null only
        // until this line runs.
        liveCheck = &Make<widgets::CheckButton>(&checksFrame, 6, 104, 225, 18);
        liveCheck->SetCaption("Live check");
        liveCheck->onClick = [this] {
            std::cout << "gallery: live check value " << static_cast<int>(liveCheck->Value()) << std::endl;
        };
    }

    void BuildSliders() {
        slidersFrame.Move(4, 312, 240, 154);
        slidersFrame.SetCaption("Sliders");
        using widgets::Look;
        using widgets::SliderZone;
        // One preset per slider: its value on a range of 0 to 100, and the look and zone to show;
        // Normal entries register no look.
        struct SliderLook {
            int value;
            Look look;
            SliderZone zone;
        };
        const SliderLook sliderLooks[] = {{0, Look::Normal, SliderZone::None},
                                          {100, Look::Normal, SliderZone::None},
                                          {50, Look::Hover, SliderZone::Thumb},
                                          {30, Look::Pressed, SliderZone::LeftArrowHeld},
                                          {70, Look::Pressed, SliderZone::RightArrowHeldOff},
                                          {60, Look::Pressed, SliderZone::ThumbDragged}};
        for (int i = 0; i < 6; ++i) {
            auto& s = Make<widgets::ScrollH>(&slidersFrame, 6 + (i % 2) * 115, 18 + (i / 2) * 20, 110, 14);
            s.SetMax(100);
            s.SetValue(sliderLooks[i].value);
            // Copied so the lambda holds its own preset, because sliderLooks is gone once
            // BuildSliders returns; s can be captured by reference since the Gallery owns it.
            const SliderLook look = sliderLooks[i];
            // The block-scope using widgets::Look hides the member function of the same name, so
            // this-> is needed to reach it.
            if (look.look != Look::Normal) this->Look([&s, look] { s.ShowLook(look.look, look.zone); });
        }
        auto& narrow = Make<widgets::ScrollH>(&slidersFrame, 6, 80, 26, 14);
        narrow.SetMax(10);
        liveSlider = &Make<widgets::ScrollH>(&slidersFrame, 6, 104, 225, 16);
        liveSlider->SetMax(60);
        liveSlider->SetValue(20);
        // Every change writes the value into the frame's caption, e.g. "Sliders: live 20"; the
        // caption is not set at start, so it reads "Sliders" until the first change.
        liveSlider->onChange = [this] {
            slidersFrame.SetCaption("Sliders: live " + std::to_string(liveSlider->Value()));
        };
        auto& wide = Make<widgets::ScrollH>(&slidersFrame, 6, 126, 225, 12);
        wide.SetMax(720);
        wide.SetValue(360);
    }

    void BuildLists() {
        listsFrame.Move(248, 4, 250, 462);
        listsFrame.SetCaption("Lists");
        // The upper list holds the fixed looks: coloured, system-coloured, empty-text and
        // over-long rows above 25 plain ones.
        auto& shown = Make<widgets::List>(&listsFrame, 6, 18, 238, 214);
        shown.AddItem("(none)");
        shown.AddItem("stand", RgbValue(200, 0, 0), RgbValue(255, 200, 0));
        shown.AddItem("walk forward", widgets::SysColor(13));
        shown.AddItem("", -1, -1, -1, 1);
        shown.AddItem("a row whose text is far too long to fit in the list, so it pops up in full");
        for (int i = 1; i <= 25; ++i) shown.AddItem("action " + std::to_string(i));
        shown.ShowSelected(1);
        Look([&shown] { shown.ShowLook(widgets::Look::Hover, 4, widgets::BarZone::None, true); });
        auto& live = Make<widgets::List>(&listsFrame, 6, 238, 238, 218);
        // Rows 3, 10, 17, 24, 31 and 38 (i % 7 == 3) get the long tail, mixing short and long
        // rows.
        for (int i = 0; i < 40; ++i) live.AddItem("live row " + std::to_string(i) + (i % 7 == 3 ? " with a long tail of words to wrap" : ""));
        // Captures the list by reference, since Make keeps it alive, and prints the index the list
        // reports.
        live.onSelect = [&live] { std::cout << "gallery: live list row " << live.ListIndex() << std::endl; };
        Look([&live] { live.ShowLook(widgets::Look::Hover, -1, widgets::BarZone::Thumb, false); });
    }

    void BuildText() {
        textFrame.Move(502, 4, 254, 90);
        textFrame.SetCaption("Text");
        auto& live = Make<widgets::Text>(&textFrame, 6, 18, 240, 20);
        live.SetText("20.ini");
        // Focus goes to the first text box at start, so typing lands there; SelectFileName then
        // runs with the box already focused.
        form.SetFocus(&live);
        live.SelectFileName();
        auto& hovered = Make<widgets::Text>(&textFrame, 6, 42, 117, 20);
        hovered.SetText("hovered");
        Look([&hovered] { hovered.ShowLook(widgets::Look::Hover); });
        auto& secret = Make<widgets::Text>(&textFrame, 129, 42, 117, 20);
        secret.SetPassWordChar("*");
        secret.SetText("secret");
        auto& right = Make<widgets::Text>(&textFrame, 6, 66, 240, 20);
        right.SetAlingnment(1);
        right.SetText("right aligned");
    }

    void BuildFiles(const std::string& appFolder) {
        filesFrame.Move(502, 98, 254, 368);
        filesFrame.SetCaption("Files (*.ini)");
        // Built directly instead of through Make because its constructor also takes the starting
        // folder; it still ends up in owned.
        auto browser = std::make_unique<widgets::Path>(form, appFolder, &filesFrame);
        browser->Move(6, 18, 242, 344);
        browser->PatternSet({"*.ini"});
        // Captures the raw pointer, not the unique_ptr, since the unique_ptr is moved into owned
        // below; the browser itself does not move, so b stays valid.
        browser->onFile = [b = browser.get()] {
            std::cout << "gallery: file " << b->FilePath() << b->FileName() << std::endl;
        };
        owned.push_back(std::move(browser));
    }

    // Declared before the frames because members are built in declaration order and each frame is
    // built from form; in reverse order, owned is destroyed before the frames and the form.
    widgets::Form form;
    widgets::Frame buttonsFrame;
    widgets::Frame checksFrame;
    widgets::Frame slidersFrame;
    widgets::Frame listsFrame;
    widgets::Frame textFrame;
    widgets::Frame filesFrame;
    std::vector<std::unique_ptr<widgets::Control>> owned;
    // Lambdas registered by Look and replayed by ShowLooks.
    std::vector<std::function<void()>> looks;
    widgets::CheckButton* liveCheck = nullptr;
    widgets::ScrollH* liveSlider = nullptr;
    int clicks = 0;
};

}  // namespace

const ModeSyntax& GallerySyntax() {
    // Built on the first call and reused; the mode takes the single option --exit-after and no
    // names.
    static const ModeSyntax syntax{"gallery", "", kDescription,
                                   {{"--exit-after", "MS", "close the window after MS milliseconds"}}};
    return syntax;
}

int RunGallery(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    long long exitAfter = -1;
    // A returned status ends the run here, before any window opens; otherwise the callback has
    // taken --exit-after and rejected any leftover names.
    if (auto status = ParseModeArguments(GallerySyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            // Without the option, exitAfter stays -1, which the loop reads as no time limit; 0
            // closes the window after the first pump.
            if (auto ms = line.TakeOption("--exit-after")) exitAfter = ParseIntOption("--exit-after", *ms);
            line.NoNames("the gallery takes no names");
        })) {
        return *status;
    }

    // SIGINT, SIGTERM and SIGHUP close the window as its close button does (status 0): the
    // program's own handlers record them, where SDL's would turn them into a quit nobody reads here.
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    // Constructed before the platform and alive for the whole run, so StopSignals::Received can be
    // polled in the loop.
    const StopSignals stopSignals;
    try {
        auto platform = platform::CreateSdlPlatform();
        widgets::Toolkit toolkit(*platform);
        bool quit = false;
        {
            // The file browser walks from the drives down, so it needs the folder's absolute path.
            Gallery gallery(toolkit, std::filesystem::absolute(home).lexically_normal().string());
            // Closing the window only sets quit. The loop ends on its next check, and the Gallery
            // is destroyed at the closing brace, before the toolkit and platform it was built on.
            gallery.form.onClose = [&quit] { quit = true; };
            gallery.form.window().Show();
            // Once the window is up, the looks are shown again (one time only).
            bool settled = false;
            // Fires every 500 ms while running. The settled flag lets only the first firing replay
            // the looks, and the loop stops the timer once it sees the flag.
            widgets::Timer settle(toolkit, [&] {
                if (settled) return;
                settled = true;
                gallery.ShowLooks();
            });
            settle.SetInterval(500);
            settle.Start();
            // Ticks are 32-bit, and the elapsed time is their unsigned difference, which stays
            // right across a wrap: a start of 4294967000 and a later reading of 200 give 496 ms.
            const std::uint32_t start = platform->TickCount();
            while (!quit) {
                // Pump does the toolkit's pending work; the 2 ms sleep keeps the loop from
                // spinning while idle.
                toolkit.Pump();
                if (settled) settle.Stop();
                platform->Sleep(2);
                if (exitAfter >= 0 && static_cast<long long>(platform->TickCount() - start) >= exitAfter) quit = true;
                // A recorded stop signal or the platform's own quit request ends the loop as the
                // close button does, so the run still returns 0.
                if (StopSignals::Received() != 0 || platform->QuitRequested()) quit = true;
            }
        }
    } catch (const Error& e) {
        // Only Error is caught; it is printed with its number and description, and the run exits 1
        // as the description says.
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tev::app
