#pragma once

#include "platform/events.h"
#include "platform/file_watch.h"
#include "render/font.h"
#include "render/picture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

namespace tev::platform {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// A rectangle of a window's client area, in pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// What the program needs to know of the screen to choose the scale it draws at: the dots per inch
// (the desktop's font setting where there is one, else from the screen's physical size; 0 when
// unknown) and the size of the screen less the desktop's panels (0 when unknown).
struct DisplayMetrics {
    double dpi = 0;
    int usableWidth = 0;
    int usableHeight = 0;
};

// A top-level window. Its client area shows the last picture presented to it; input addressed to it
// arrives through the platform's event pump with its id.
class Window {
public:
    virtual ~Window() = default;
    virtual std::uint32_t Id() const = 0;
    virtual void SetTitle(std::string_view title) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // Whether the window system shows nothing of a window the program shows: it is minimised or
    // unmapped. Drawing for it is wasted until it comes back, which an Exposed event announces. A
    // window fully covered by others is not told apart from a visible one.
    virtual bool Concealed() const = 0;
    // A disabled window receives no pointer, wheel or keyboard input; the pump drops it.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void Resize(int width, int height) = 0;
    // The smallest client size the user can give a resizable window.
    virtual void SetMinimumSize(int width, int height) = 0;
    // The screen position of the client area's top-left pixel.
    virtual ScreenPoint ClientOrigin() const = 0;
    // Shows the picture in the client area, top-left aligned.
    virtual void Present(const render::Picture& picture) = 0;
    // Shows only the given rectangles of the picture (client coordinates, clipped to the picture and
    // the client area); the rest of the client area keeps what was presented before.
    virtual void PresentRects(const render::Picture& picture, std::span<const Rect> rects) = 0;

    // Makes this window a dialog of `owner` (null: none): the window system keeps it above its owner
    // and, when it is hidden while it has the keyboard, hands the keyboard back to the owner.
    virtual void SetOwner(Window* owner) = 0;
    // Raises the window and gives it the keyboard, also where no window manager would.
    virtual void Activate() = 0;
    // The picture the window system shows for the window (title bar, task list); its pixels are
    // 0x00BBGGRR and `key` marks the transparent ones.
    virtual void SetIcon(const render::Picture& icon, render::Color key) = 0;
};

// Receives the events of one pump pass.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void OnEvent(const Event& event) = 0;
};

// A drive of the file browser. On this system the file-system root and the user's home folder stand
// in for drive letters; `root` ends with "/".
struct Drive {
    std::string name;
    std::string root;
};

// Everything the program asks of the window system, behind one interface so that the toolkit and the
// application run headless in tests.
class Platform {
public:
    virtual ~Platform() = default;

    virtual std::unique_ptr<Window> CreateWindow(std::string_view title, int width, int height,
                                                 bool resizable) = 0;
    // Delivers every pending event to the sink, in order, and returns.
    virtual void PumpEvents(EventSink& sink) = 0;
    // Sleeps until an event is pending or `milliseconds` have passed, whichever comes first; returns
    // at once when an event is already pending or `milliseconds` is not positive. The event stays
    // pending for the next PumpEvents.
    virtual void WaitEvents(int milliseconds) = 0;

    // Whether the window system has asked the program to quit (the session ends), as seen by the
    // pumps so far; it stays set.
    virtual bool QuitRequested() = 0;

    // Milliseconds since an arbitrary start; wraps around like a 32-bit counter.
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(int milliseconds) = 0;

    // The colour depth of the display in bits per pixel.
    virtual int DisplayBitsPerPixel() = 0;
    virtual DisplayMetrics Display() = 0;

    // Starts playing a WAV file and returns at once. Returns false when nothing could be played (no
    // audio device, missing or unreadable file); that is never an error.
    virtual bool PlayWave(const std::filesystem::path& file) = 0;

    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(std::string_view text) = 0;

    // A face asked for by family name, at a size in points (96 dots per inch), for a character set
    // (128 asks for a face that covers Japanese). The closest installed face is used; a headless
    // platform returns its fixed test face.
    virtual std::shared_ptr<const render::Font> OpenFont(std::string_view family, double points,
                                                         int charset) = 0;

    // Environment and file system, for the start-up procedure and the file browser.
    virtual std::optional<std::string> Environment(std::string_view name) = 0;
    virtual bool FileExists(const std::filesystem::path& path) = 0;
    virtual std::vector<Drive> Drives() = 0;
    // The subfolders of a folder as full paths without a trailing separator, and the names of its
    // files; both sorted by name, hidden entries left out, nothing when the folder cannot be read.
    virtual std::vector<std::string> Subfolders(const std::string& folder) = 0;
    virtual std::vector<std::string> Files(const std::string& folder) = 0;

    // A watch for changes of files on disk (the window reloads the definition it shows with it).
    virtual std::unique_ptr<FileWatch> CreateFileWatch() = 0;
};

}  // namespace tev::platform
