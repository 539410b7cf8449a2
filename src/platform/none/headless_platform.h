#pragma once

#include "platform/platform.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tev::platform {

// A fixed-pitch test face: every character advances `advance` pixels and the line is `height`
// pixels high. A character other than a space is drawn as a solid block of `advance` - 1 by
// `height` - 2 pixels one row below its cell's top, so tests can see where text went.
class FixedFont : public render::Font {
public:
    FixedFont(int advance, int height) : advance_(advance), height_(height) {}
    void DrawText(render::Picture& target, int x, int y, std::string_view text,
                  render::Color color) const override;
    render::TextSize Measure(std::string_view text) const override;
    std::optional<render::TextBox> InkBox(std::string_view text) const override;

private:
    int advance_;
    int height_;
};

class HeadlessPlatform;

// A file watch whose changes the test makes: HeadlessPlatform::ChangeFile marks every watch that
// watches the file. Paths are compared as absolute, lexically normal paths.
class HeadlessFileWatch : public FileWatch {
public:
    explicit HeadlessFileWatch(HeadlessPlatform& owner);
    ~HeadlessFileWatch() override;
    HeadlessFileWatch(const HeadlessFileWatch&) = delete;
    HeadlessFileWatch& operator=(const HeadlessFileWatch&) = delete;

    bool SetFiles(const std::vector<std::filesystem::path>& files) override;
    bool TakeChanges() override;

    bool Watches(const std::filesystem::path& file) const;
    void MarkChanged() { changed_ = true; }

private:
    HeadlessPlatform& owner_;
    std::vector<std::filesystem::path> files_;
    bool changed_ = false;
};

// A window that keeps what was presented to it in memory, and the rectangles of the last presentation.
class HeadlessWindow : public Window {
public:
    HeadlessWindow(HeadlessPlatform& owner, std::uint32_t id, std::string title, int width, int height);
    ~HeadlessWindow() override;

    std::uint32_t Id() const override { return id_; }
    void SetTitle(std::string_view title) override { title_ = title; }
    // Showing a window gives it the keyboard, as the SDL backend does.
    void Show() override;
    void Hide() override;
    bool Visible() const override { return visible_; }
    bool Concealed() const override { return visible_ && minimised_; }
    // The user minimises the window or brings it back; coming back posts Exposed, as a window system
    // does.
    void SetMinimised(bool minimised);
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void Resize(int width, int height) override;
    void SetMinimumSize(int width, int height) override { minimum_ = {width, height}; }
    ScreenPoint ClientOrigin() const override { return origin_; }
    void Present(const render::Picture& picture) override;
    // Copies only the rectangles into what the window shows. When the picture's size differs from
    // what was shown, the window starts from the inverse of the picture, so that a pixel no rectangle
    // covered differs from the picture.
    void PresentRects(const render::Picture& picture, std::span<const Rect> rects) override;
    void SetOwner(Window* owner) override { owner_ = owner; }
    void Activate() override;
    void SetIcon(const render::Picture& icon, render::Color key) override;

    const std::string& title() const { return title_; }
    Window* owner() const { return owner_; }
    // The icon set last, its key colour replaced by 0xFF000000 (empty: none was set).
    const render::Picture& icon() const { return icon_; }
    const render::Picture& presented() const { return presented_; }
    int presentCount() const { return presentCount_; }
    // The rectangles of the last presentation (the whole picture for Present), clipped to the picture.
    const std::vector<Rect>& presentedRects() const { return presentedRects_; }
    void MoveTo(ScreenPoint origin) { origin_ = origin; }
    // The minimum size last set, as (width, height).
    ScreenPoint minimumSize() const { return minimum_; }

private:
    HeadlessPlatform& platform_;
    Window* owner_ = nullptr;
    render::Picture icon_;
    std::uint32_t id_;
    std::string title_;
    int width_;
    int height_;
    bool visible_ = false;
    bool minimised_ = false;
    bool enabled_ = true;
    ScreenPoint origin_{100, 50};
    ScreenPoint minimum_{0, 0};
    render::Picture presented_;
    std::vector<Rect> presentedRects_;
    int presentCount_ = 0;
};

// The window system without a display: events are posted by the test, the clock advances only when
// told to (or by Sleep), the keyboard goes to the window shown or activated last (with the focus
// events a window system sends), and pictures stay in memory. File-system services are the real ones unless the drive list is replaced.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    std::unique_ptr<Window> CreateWindow(std::string_view title, int width, int height,
                                         bool resizable) override;
    void PumpEvents(EventSink& sink) override;
    // Returns at once when an event is queued, else moves the clock on by `milliseconds`.
    void WaitEvents(int milliseconds) override;
    bool QuitRequested() override { return quitRequested_; }
    std::uint32_t TickCount() override { return now_; }
    void Sleep(int milliseconds) override;
    int DisplayBitsPerPixel() override { return bitsPerPixel_; }
    DisplayMetrics Display() override { return display_; }
    bool PlayWave(const std::filesystem::path& file) override;
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(std::string_view text) override { clipboard_ = text; }
    std::shared_ptr<const render::Font> OpenFont(std::string_view family, double points,
                                                 int charset) override;
    std::optional<std::string> Environment(std::string_view name) override;
    bool FileExists(const std::filesystem::path& path) override;
    std::vector<Drive> Drives() override;
    std::vector<std::string> Subfolders(const std::string& folder) override;
    std::vector<std::string> Files(const std::string& folder) override;
    std::unique_ptr<FileWatch> CreateFileWatch() override;

    // Test controls.
    // A change of the file on disk, as the system would report it to the watches that watch it.
    void ChangeFile(const std::filesystem::path& file);
    // Whether a live watch watches the file.
    bool Watched(const std::filesystem::path& file) const;
    void Post(Event event) { queue_.push_back(std::move(event)); }
    // The id of the window that has the keyboard, 0 for none.
    std::uint32_t keyboardWindow() const { return keyboard_; }
    // The window system's quit request, seen from now on.
    void PostQuit() { quitRequested_ = true; }
    void AdvanceClock(std::uint32_t milliseconds) { now_ += milliseconds; }
    void SetClock(std::uint32_t now) { now_ = now; }
    void SetBitsPerPixel(int bits) { bitsPerPixel_ = bits; }
    void SetDisplay(DisplayMetrics display) { display_ = display; }
    void SetDrives(std::vector<Drive> drives) { drives_ = std::move(drives); }
    void SetEnvironment(std::string name, std::string value) { environment_[std::move(name)] = std::move(value); }
    // The face OpenFont hands out: 6 pixels a character, 13 pixels a line unless replaced.
    void SetFont(std::shared_ptr<const render::Font> font) { font_ = std::move(font); }
    const std::vector<std::string>& playedSounds() const { return played_; }
    std::size_t pendingEvents() const { return queue_.size(); }
    HeadlessWindow* FindWindow(std::uint32_t id);

private:
    friend class HeadlessWindow;
    friend class HeadlessFileWatch;
    // Moves the keyboard to the window (0: none) and queues the focus events of the change.
    void MoveKeyboard(std::uint32_t id);
    std::deque<Event> queue_;
    bool quitRequested_ = false;
    std::uint32_t now_ = 0;
    std::uint32_t nextId_ = 1;
    std::uint32_t keyboard_ = 0;
    int bitsPerPixel_ = 32;
    DisplayMetrics display_{96, 0, 0};
    std::string clipboard_;
    std::shared_ptr<const render::Font> font_;
    std::optional<std::vector<Drive>> drives_;
    std::map<std::string, std::string> environment_;
    std::vector<std::string> played_;
    std::vector<HeadlessWindow*> windows_;
    std::vector<HeadlessFileWatch*> watches_;
};

}  // namespace tev::platform
