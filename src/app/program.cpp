#include "app/program.h"

#include "anim/tick_loop.h"
#include "app/caption_file.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "app/window_scale.h"
#include "base/error.h"
#include "base/stop_signals.h"
#include "platform/sdl/freetype_font.h"
#include "platform/sdl/sdl_platform.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace tev::app {

namespace {

constexpr const char* kDescription =
    "Opens the main window: load a character from the chars folder, play and inspect it, and write\n"
    "its frames and the sffmaker list into the pic folder. Only one copy (or tev export) runs per\n"
    "application folder. Exit status 0 when the window is closed (or SIGINT, SIGTERM, SIGHUP or the\n"
    "window system's quit ends it), 1 when the program cannot start (another copy is running, the\n"
    "caption file tev.ini is missing) or fails, 2 for wrong arguments (error 380: a bad --scale or\n"
    "TEV_SCALE), 3 when no window can be opened (no display).\n";

// Only a real display will do: without one, SDL would fall back to an off-screen driver whose
// windows nobody can see, and the program would run unseen instead of saying there is no display.
// SDL's window surface would go through an OpenGL renderer, which on a software OpenGL (a virtual
// or remote display) costs several times the processor time and memory of the plain X11
// framebuffer this window needs. SDL keeps its hands off the interrupt, terminate and hangup
// signals: the program's own handlers turn them into a close of the main window. The environment
// may still choose otherwise.
void ChooseWindowSystemDefaults() {
    ::setenv("SDL_VIDEODRIVER", "x11,wayland", 0);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
}

}  // namespace

const ModeSyntax& WindowSyntax() {
    static const ModeSyntax syntax{
        "", "", kDescription,
        {{"--scale", "1|2|3",
          "draw the windows at 1, 2 or 3 times their size (default: the environment variable TEV_SCALE, else "
          "from the display: 2 from 145 dots per inch, 3 from 241), lowered until the main window fits the "
          "screen"}}};
    return syntax;
}

void UseWindowSystemFonts() {
    // Opened on first use: most modes draw no sheet.
    SetLabelFontSource([] {
        // The library outlives the font: statics go in the reverse order of their making.
        static const std::shared_ptr<platform::FontLibrary> library = platform::FontLibrary::Create();
        static const std::shared_ptr<const render::Font> font = library->Open("sans-serif", 8.0, 0);
        return font;
    });
}

std::vector<const ModeSyntax*> AllModeSyntaxes() {
    return {&WindowSyntax(), &CheckSyntax(), &ExportSyntax(), &SffSyntax(), &AirSyntax(), &SheetSyntax(), &PreviewSyntax(), &DiffSyntax(), &PoseSyntax(), &EditSyntax(), &GallerySyntax()};
}

std::string ProgramHelp() {
    std::string help =
        "usage: tev [--home DIR] [--scale 1|2|3]   open the main window\n"
        "       tev <mode> [options]\n"
        "modes:\n"
        "  check NAME    read a character definition and print what it holds\n"
        "  export NAME   write the frames the automatic scan marks, and the sffmaker list\n"
        "  sff LIST      build a sprite archive from a sprite list and its frames\n"
        "  air NAME      write the animation file of the frames the automatic scan writes\n"
        "  pose NAME     run the animation engine for some ticks and print the posed parts as JSON\n"
        "  edit NAME     change a part's rectangle, pivot, offset, angle, scale or layer in its definition\n"
        "  gallery       open a window with every control of the toolkit in every look\n"
        "--home DIR chooses the application folder (default: TEV_HOME, else the program's folder);\n"
        "--help (or -h) after a mode prints only that mode's options. Every mode in full:\n";
    for (const ModeSyntax* syntax : AllModeSyntaxes()) help += "\n" + syntax->Usage();
    return help;
}

int RunWindow(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    std::optional<std::string> scaleOption;
    std::optional<std::string> scaleEnvironment;
    if (const char* value = std::getenv("TEV_SCALE")) scaleEnvironment = value;
    if (auto status = ParseModeArguments(WindowSyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            scaleOption = line.TakeOption("--scale");
            line.NoNames("the window takes no names; type the name into the window");
            // A wrong scale is a wrong argument, said before anything starts.
            try {
                if (scaleOption) ParseScale(*scaleOption, "--scale");
                if (scaleEnvironment && !scaleEnvironment->empty()) ParseScale(*scaleEnvironment, "TEV_SCALE");
            } catch (const Error& e) {
                throw UsageError{"error " + std::to_string(e.number()) + ": " + e.description()};
            }
        })) {
        return *status;
    }

    // The single-instance rule comes first: a second copy ends before it reads or shows anything.
    const FolderLock lock(home);
    if (!HoldsFolderLock(lock, home, "tev")) return 1;

    CaptionTable captions;
    try {
        captions = ReadCaptionFile(home, kWindowFontName);
    } catch (const Error& e) {
        std::cerr << "tev: cannot start without the caption file " << (home / kCaptionFileName).string() << " ("
                  << e.description() << ")\n";
        return 1;
    }

    ChooseWindowSystemDefaults();

    // SIGINT, SIGTERM and SIGHUP end the program as closing its window does (status 0), checked by
    // the tick loop between frames.
    const StopSignals stopSignals;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<MainWindow> window;
    try {
        platform = platform::CreateSdlPlatform();
        const platform::DisplayMetrics display = platform->Display();
        const ScaleChoice scale = ChooseScale(scaleOption, scaleEnvironment, display.dpi, kMainWidth, kMainHeight,
                                              display.usableWidth, display.usableHeight);
        if (!scale.note.empty()) std::cerr << "tev: " << scale.note << "\n";
        window = std::make_unique<MainWindow>(*platform, home, std::move(captions), scale.scale);
    } catch (const Error& e) {
        if (e.number() != kErrWindowSystem) {
            std::cerr << "tev: error " << e.number() << ": " << e.description() << "\n";
            return 1;
        }
        std::cerr << "tev: no window can be opened: " << e.description() << "\n";
        return kExitNoDisplay;
    }

    try {
        window->Load();
        anim::TickLoop loop = window->engine.MakeTickLoop(window->LoopCalls());
        loop.Run();
        window->Shutdown();
    } catch (const Error& e) {
        std::cerr << "tev: error " << e.number() << ": " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Only a failure outside every handler gets here (the handlers report theirs in the window).
        std::cerr << "tev: " << e.what() << "\n";
        return 1;
    }
    window.reset();
    platform.reset();
    return 0;
}

}  // namespace tev::app
