#include "platform/sdl/sdl_platform.h"

#include "base/error.h"
#include "platform/file_system.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/freetype_font.h"
#include "platform/sdl/inotify_file_watch.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tev::platform {

namespace {

int ShiftBits(SDL_Keymod mod) {
    int bits = 0;
    if (mod & KMOD_SHIFT) bits |= kShiftKey;
    if (mod & KMOD_CTRL) bits |= kCtrlKey;
    if (mod & KMOD_ALT) bits |= kAltKey;
    return bits;
}

int ButtonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return kLeftButton;
        case SDL_BUTTON_RIGHT: return kRightButton;
        case SDL_BUTTON_MIDDLE: return kMiddleButton;
        default: return 0;
    }
}

int ButtonBits(Uint32 state) {
    int bits = 0;
    if (state & SDL_BUTTON_LMASK) bits |= kLeftButton;
    if (state & SDL_BUTTON_RMASK) bits |= kRightButton;
    if (state & SDL_BUTTON_MMASK) bits |= kMiddleButton;
    return bits;
}

// Maps an SDL key to the program's key codes; 0 for keys the program has no use for.
int KeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return keys::kBackspace;
        case SDLK_TAB: return keys::kTab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keys::kEnter;
        case SDLK_ESCAPE: return keys::kEscape;
        case SDLK_SPACE: return keys::kSpace;
        case SDLK_PAGEUP: return keys::kPageUp;
        case SDLK_PAGEDOWN: return keys::kPageDown;
        case SDLK_END: return keys::kEnd;
        case SDLK_HOME: return keys::kHome;
        case SDLK_LEFT: return keys::kLeft;
        case SDLK_UP: return keys::kUp;
        case SDLK_RIGHT: return keys::kRight;
        case SDLK_DOWN: return keys::kDown;
        case SDLK_INSERT: return keys::kInsert;
        case SDLK_DELETE: return keys::kDelete;
        case SDLK_F1: return keys::kF1;
        case SDLK_F2: return keys::kF2;
        case SDLK_F5: return keys::kF5;
        case SDLK_EQUALS:
        case SDLK_PLUS: return keys::kOemPlus;
        case SDLK_MINUS: return keys::kOemMinus;
        case SDLK_KP_PLUS: return keys::kAdd;
        case SDLK_KP_MINUS: return keys::kSubtract;
        case SDLK_KP_0: return keys::kNumpad0;
        default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<int>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int>(key);
    return 0;
}

class SdlWindow : public Window {
public:
    SdlWindow(std::map<std::uint32_t, SdlWindow*>& registry, std::string_view title, int width, int height,
              bool resizable)
        : registry_(registry) {
        const std::string t(title);
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (resizable) flags |= SDL_WINDOW_RESIZABLE;
        window_ = SDL_CreateWindow(t.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(width, 1), std::max(height, 1), flags);
        if (window_ == nullptr) {
            throw Error(kErrWindowSystem, std::string("Cannot create a window: ") + SDL_GetError());
        }
        id_ = SDL_GetWindowID(window_);
        registry_[id_] = this;
    }
    ~SdlWindow() override {
        direct_.reset();
        if (wrapped_ != nullptr) SDL_FreeSurface(wrapped_);
        registry_.erase(id_);
        SDL_DestroyWindow(window_);
    }

    std::uint32_t Id() const override { return id_; }
    void SetTitle(std::string_view title) override {
        const std::string t(title);
        SDL_SetWindowTitle(window_, t.c_str());
    }
    void Show() override {
        SDL_ShowWindow(window_);
        visible_ = true;
    }
    void Hide() override {
        // With a window manager, a dialog that goes away hands the keyboard back to its owner; without
        // one the keyboard would stay with the hidden window and every key would be lost.
        const bool hadKeyboard = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0 ||
                                 SDL_GetKeyboardFocus() == window_;
        SDL_HideWindow(window_);
        visible_ = false;
        if (hadKeyboard && owner_ != nullptr && owner_->Visible()) owner_->Activate();
    }
    bool Visible() const override { return visible_; }
    // SDL keeps these flags from the window system's map, unmap and state changes; it reports no
    // occlusion by other windows.
    bool Concealed() const override {
        return visible_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    int ClientWidth() const override {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return w;
    }
    int ClientHeight() const override {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return h;
    }
    void Resize(int width, int height) override {
        SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
    }
    void SetMinimumSize(int width, int height) override {
        SDL_SetWindowMinimumSize(window_, std::max(width, 1), std::max(height, 1));
    }
    ScreenPoint ClientOrigin() const override {
        ScreenPoint p;
        SDL_GetWindowPosition(window_, &p.x, &p.y);
        return p;
    }
    void Present(const render::Picture& picture) override {
        if (DirectPresenter* direct = Direct()) {
            const Rect whole{0, 0, picture.pixelWidth(), picture.pixelHeight()};
            direct->Present(picture, std::span<const Rect>(&whole, 1), ClientWidth(), ClientHeight());
            return;
        }
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target == nullptr || picture.empty()) return;
        SDL_Surface* source = Wrap(picture);
        if (source == nullptr) return;
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window_);
        shown_ = target;
        shownWidth_ = target->w;
        shownHeight_ = target->h;
    }
    void PresentRects(const render::Picture& picture, std::span<const Rect> rects) override {
        if (DirectPresenter* direct = Direct()) {
            direct->Present(picture, rects, ClientWidth(), ClientHeight());
            return;
        }
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target == nullptr || picture.empty()) return;
        // A window surface made anew (after a change of size) holds nothing yet: it gets everything.
        if (target != shown_ || target->w != shownWidth_ || target->h != shownHeight_) {
            Present(picture);
            return;
        }
        SDL_Surface* source = Wrap(picture);
        if (source == nullptr) return;
        std::vector<SDL_Rect>& changed = changed_;
        changed.clear();
        for (const Rect& r : rects) {
            const int x0 = std::max(r.x, 0);
            const int y0 = std::max(r.y, 0);
            const long long x1 = std::min<long long>({static_cast<long long>(r.x) + r.width, picture.pixelWidth(), target->w});
            const long long y1 = std::min<long long>({static_cast<long long>(r.y) + r.height, picture.pixelHeight(), target->h});
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect box{x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
            SDL_Rect at = box;  // the blit writes the clipped rectangle back
            SDL_Rect from = box;
            SDL_BlitSurface(source, &from, target, &at);
            changed.push_back(box);
        }
        if (!changed.empty()) SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
    }

    void SetOwner(Window* owner) override {
        owner_ = dynamic_cast<SdlWindow*>(owner);
        // On X this sets WM_TRANSIENT_FOR, by which a window manager keeps the dialog above its owner.
        if (owner_ != nullptr) SDL_SetWindowModalFor(window_, owner_->window_);
    }
    void Activate() override {
        SDL_RaiseWindow(window_);
        // Without a window manager nobody answers the raise's request for the keyboard.
        if (visible_) SDL_SetWindowInputFocus(window_);
    }
    void SetIcon(const render::Picture& icon, render::Color key) override {
        if (icon.empty()) return;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.width(), icon.height(), 32,
                                                              SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) return;
        for (int y = 0; y < icon.height(); ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            const auto source = icon.Row(y);
            for (int x = 0; x < icon.width(); ++x) {
                const render::Color c = source[static_cast<std::size_t>(x)];
                row[x] = c == key ? 0u : (0xFF000000u | Xrgb(c));
            }
        }
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    SDL_Window* handle() const { return window_; }

private:
    // The window's own way to the display, looked for once; SDL's window surface serves where there
    // is none.
    DirectPresenter* Direct() {
        if (!directTried_) {
            directTried_ = true;
            direct_ = CreateDirectPresenter(window_);
        }
        return direct_.get();
    }

    // An SDL surface over the picture's pixels, which are 0x00BBGGRR words (SDL's XBGR8888 layout).
    // It is kept while the pixels stay where they are, since making one and preparing the blit from
    // it into the window surface costs more than the blit of a few small rectangles.
    SDL_Surface* Wrap(const render::Picture& picture) {
        const void* pixels = picture.pixels().data();
        if (wrapped_ != nullptr && wrapped_->pixels == pixels && wrapped_->w == picture.pixelWidth() &&
            wrapped_->h == picture.pixelHeight()) {
            return wrapped_;
        }
        if (wrapped_ != nullptr) SDL_FreeSurface(wrapped_);
        wrapped_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(pixels), picture.pixelWidth(),
                                                      picture.pixelHeight(), 32, picture.pixelWidth() * 4,
                                                      SDL_PIXELFORMAT_XBGR8888);
        return wrapped_;
    }

    std::map<std::uint32_t, SdlWindow*>& registry_;
    SDL_Window* window_ = nullptr;
    SdlWindow* owner_ = nullptr;
    std::uint32_t id_ = 0;
    SDL_Surface* wrapped_ = nullptr;
    std::unique_ptr<DirectPresenter> direct_;
    bool directTried_ = false;
    std::vector<SDL_Rect> changed_;
    // The window surface the last whole picture went to, and its size.
    SDL_Surface* shown_ = nullptr;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    bool visible_ = false;
    bool enabled_ = true;
};

class SdlPlatform : public Platform {
public:
    SdlPlatform() {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // SDL's own capture during a press grabs the pointer for the window with the keyboard, which
        // without a window manager need not be the one pressed (a dialog keeps the keyboard while its
        // owner is clicked): the release then reaches the wrong window, followed by false leave and
        // move events. The platform captures the pointer itself, for the pressed window (Route).
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
            throw Error(kErrWindowSystem, std::string("Cannot open the display: ") + SDL_GetError());
        }
        SDL_StartTextInput();
        fonts_ = FontLibrary::Create();
    }
    ~SdlPlatform() override {
        if (audioDevice_ != 0) {
            SDL_PauseAudioDevice(audioDevice_, 1);
            SDL_ClearQueuedAudio(audioDevice_);
            SDL_CloseAudioDevice(audioDevice_);
        }
        SDL_Quit();
    }

    std::unique_ptr<Window> CreateWindow(std::string_view title, int width, int height,
                                         bool resizable) override {
        return std::make_unique<SdlWindow>(windows_, title, width, height, resizable);
    }

    void PumpEvents(EventSink& sink) override {
        if (held_) {
            const SDL_Event e = *held_;
            held_.reset();
            Deliver(e, sink);
        }
        // Reading the window system's queue costs SDL several system calls even when it is empty. On X
        // a pump reads it only when the last wait found the connection readable, when the X library
        // holds events, or when kQuietReadInterval passed without a read: what arrives meanwhile makes
        // the connection readable and ends the next wait at once. Elsewhere, a pump in the same
        // millisecond as the last read takes only what SDL has queued already.
        const Uint32 now = SDL_GetTicks();
        const bool read = ConnectionFd() >= 0 ? DisplayReadDue(now) : readDue_ || now != lastRead_;
        if (read) {
            SDL_PumpEvents();
            lastRead_ = now;
            lastPumped_ = now;
            readDue_ = false;
        }
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Deliver(e, sink);
    }

    void WaitEvents(int milliseconds) override {
        if (milliseconds <= 0 || held_) return;
        const int fd = ConnectionFd();
        if (fd < 0) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, milliseconds) != 0) held_ = e;
            lastRead_ = SDL_GetTicks();
            return;
        }
        // On X the wait is one read of the queue and then a sleep until the display sends anything
        // (SDL's own wait reads the queue several times around its sleep). After a wait that the
        // display did not end, the read is left out when the X library holds no events either: what
        // arrives since makes the connection readable and ends this wait at once. SDL still reads at
        // least every kQuietReadInterval, for the events it makes itself from time to time.
        const Uint32 now = SDL_GetTicks();
        if (DisplayReadDue(now)) {
            SDL_PumpEvents();
            lastPumped_ = now;
        }
        readDue_ = false;
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return;
        // Whatever the display sends ends the sleep, and the next pump reads it.
        pollfd display{fd, POLLIN, 0};
        readDue_ = ::poll(&display, 1, milliseconds) != 0;
    }

    bool QuitRequested() override { return quitRequested_; }

    std::uint32_t TickCount() override { return SDL_GetTicks(); }
    void Sleep(int milliseconds) override {
        if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
    }

    int DisplayBitsPerPixel() override {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return 24;
        return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    }

    DisplayMetrics Display() override {
        DisplayMetrics metrics;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            metrics.usableWidth = usable.w;
            metrics.usableHeight = usable.h;
        }
        // Reading the dots per inch opens a connection of its own to the display: it is read once.
        if (!dpi_) {
            dpi_ = X11DisplayDpi();
            float dpi = 0;
            if (*dpi_ <= 0 && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0) dpi_ = dpi;
        }
        metrics.dpi = *dpi_;
        return metrics;
    }

    bool PlayWave(const std::filesystem::path& file) override {
        if (!audioReady_) {
            audioReady_ = true;
            audioOk_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        if (!audioOk_) return false;
        SDL_AudioSpec waveFormat;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(file.string().c_str(), &waveFormat, &buffer, &length) == nullptr) return false;
        // Short device buffers keep the audio thread's period, and so the time a close may wait, small.
        waveFormat.samples = 512;
        const bool sameFormat = audioDevice_ != 0 && waveFormat.freq == audioSpec_.freq &&
                                waveFormat.format == audioSpec_.format && waveFormat.channels == audioSpec_.channels;
        if (!sameFormat && audioDevice_ != 0) {
            SDL_CloseAudioDevice(audioDevice_);
            audioDevice_ = 0;
        }
        if (audioDevice_ == 0) {
            audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &waveFormat, &audioSpec_, 0);
            // Without a device there is no sound for the rest of the run; asking again would only
            // repeat the audio library's complaints.
            if (audioDevice_ == 0) audioOk_ = false;
        }
        bool played = false;
        if (audioDevice_ != 0) {
            // A new sound replaces the one playing, as the system's sound call does.
            SDL_ClearQueuedAudio(audioDevice_);
            played = SDL_QueueAudio(audioDevice_, buffer, length) == 0;
            SDL_PauseAudioDevice(audioDevice_, 0);
        }
        SDL_FreeWAV(buffer);
        return played;
    }

    std::string ClipboardText() override {
        char* text = SDL_GetClipboardText();
        std::string result = text != nullptr ? text : "";
        SDL_free(text);
        return result;
    }
    void SetClipboardText(std::string_view text) override {
        const std::string t(text);
        SDL_SetClipboardText(t.c_str());
    }

    std::shared_ptr<const render::Font> OpenFont(std::string_view family, double points,
                                                 int charset) override {
        return fonts_->Open(family, points, charset);
    }

    std::optional<std::string> Environment(std::string_view name) override { return LookUpEnvironment(name); }
    bool FileExists(const std::filesystem::path& path) override { return PathExists(path); }
    std::vector<Drive> Drives() override { return SystemDrives(); }
    std::vector<std::string> Subfolders(const std::string& folder) override { return ListSubfolders(folder); }
    std::vector<std::string> Files(const std::string& folder) override { return ListFiles(folder); }
    std::unique_ptr<FileWatch> CreateFileWatch() override { return CreateInotifyFileWatch(); }

private:
    // On X: whether SDL must read the display's queue now. The last wait found the connection
    // readable, the X library holds events, or kQuietReadInterval passed since SDL last read it.
    bool DisplayReadDue(Uint32 now) const {
        return readDue_ || now - lastPumped_ >= kQuietReadInterval || windows_.empty() || holdsEvents_();
    }

    int ConnectionFd() {
        if (connectionFd_ == -2 && !windows_.empty()) {
            SDL_Window* window = SDL_GetWindowFromID(windows_.begin()->first);
            connectionFd_ = DisplayConnectionFd(window);
            holdsEvents_ = DisplayEventCheck(window);
        }
        return connectionFd_ == -2 ? -1 : connectionFd_;
    }

    void Deliver(const SDL_Event& e, EventSink& sink) {
        if (e.type == SDL_QUIT) {
            quitRequested_ = true;
            return;
        }
        Event out;
        if (!Translate(e, out)) return;
        Route(out);
        auto it = windows_.find(out.windowId);
        if (it == windows_.end()) return;
        if (IsInput(out.type) && !it->second->Enabled()) return;
        sink.OnEvent(out);
    }

    // While a button is held, every pointer event belongs to the window the press went to, as under
    // the window system's own grab: moves and releases addressed elsewhere (or to no window, once the
    // pointer has left) are readdressed to it, their positions made relative to it. The pointer is
    // captured for that window while it has the keyboard, so that it hears of moves outside itself.
    void Route(Event& out) {
        const bool press = out.type == EventType::MouseDown;
        const bool release = out.type == EventType::MouseUp;
        if (out.type != EventType::MouseMove && !press && !release) return;
        if (press && heldButtons_ == 0) {
            pressWindow_ = out.windowId;
            auto it = windows_.find(pressWindow_);
            if (it != windows_.end() && SDL_GetKeyboardFocus() == it->second->handle()) {
                captured_ = SDL_CaptureMouse(SDL_TRUE) == 0;
            }
        }
        if (heldButtons_ == 0 && !press) return;
        if (out.windowId != pressWindow_) {
            auto from = windows_.find(out.windowId);
            auto to = windows_.find(pressWindow_);
            if (from != windows_.end() && to != windows_.end()) {
                const ScreenPoint a = from->second->ClientOrigin();
                const ScreenPoint b = to->second->ClientOrigin();
                out.x += a.x - b.x;
                out.y += a.y - b.y;
            }
            out.windowId = pressWindow_;
            lastPointer_[out.windowId] = {out.x, out.y};
        }
        if (press) heldButtons_ |= out.button;
        if (release) heldButtons_ &= ~out.button;
        if (heldButtons_ == 0 && captured_) {
            SDL_CaptureMouse(SDL_FALSE);
            captured_ = false;
        }
    }

    static bool IsInput(EventType type) {
        switch (type) {
            case EventType::MouseMove:
            case EventType::MouseDown:
            case EventType::MouseUp:
            case EventType::MouseWheel:
            case EventType::KeyDown:
            case EventType::KeyUp:
            case EventType::TextInput: return true;
            default: return false;
        }
    }

    bool Translate(const SDL_Event& e, Event& out) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
                out.type = EventType::MouseMove;
                out.windowId = e.motion.windowID;
                out.x = e.motion.x;
                out.y = e.motion.y;
                out.buttons = ButtonBits(e.motion.state);
                out.shift = ShiftBits(SDL_GetModState());
                lastPointer_[out.windowId] = {out.x, out.y};
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
                out.windowId = e.button.windowID;
                out.x = e.button.x;
                out.y = e.button.y;
                out.button = ButtonBit(e.button.button);
                out.buttons = ButtonBits(SDL_GetMouseState(nullptr, nullptr));
                out.clicks = e.button.clicks;
                out.shift = ShiftBits(SDL_GetModState());
                lastPointer_[out.windowId] = {out.x, out.y};
                return out.button != 0;
            case SDL_MOUSEWHEEL: {
                out.type = EventType::MouseWheel;
                out.windowId = e.wheel.windowID;
                int notches = e.wheel.y;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches == 0) return false;
                out.wheelDelta = std::clamp(notches, -1000, 1000) * kWheelNotch;
                const auto p = lastPointer_[out.windowId];
                out.x = p.x;
                out.y = p.y;
                out.shift = ShiftBits(SDL_GetModState());
                return true;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
                out.windowId = e.key.windowID;
                out.key = KeyCode(e.key.keysym.sym);
                out.shift = ShiftBits(static_cast<SDL_Keymod>(e.key.keysym.mod));
                out.repeat = e.key.repeat != 0;
                return out.key != 0;
            case SDL_TEXTINPUT:
                out.type = EventType::TextInput;
                out.windowId = e.text.windowID;
                out.text = e.text.text;
                return !out.text.empty();
            case SDL_WINDOWEVENT:
                out.windowId = e.window.windowID;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: out.type = EventType::CloseRequested; return true;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        out.type = EventType::Resized;
                        out.x = e.window.data1;
                        out.y = e.window.data2;
                        return true;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED: out.type = EventType::Exposed; return true;
                    case SDL_WINDOWEVENT_LEAVE: out.type = EventType::PointerLeft; return true;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::FocusGained; return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::FocusLost; return true;
                    default: return false;
                }
            default: return false;
        }
    }

    std::map<std::uint32_t, SdlWindow*> windows_;
    std::optional<double> dpi_;
    // The event a wait took from the queue, delivered first by the next pump.
    std::optional<SDL_Event> held_;
    // Off X: when the window system's queue was last read (SDL_GetTicks); a pump in that millisecond
    // reads nothing.
    Uint32 lastRead_ = 0;
    // When SDL itself last read the queue; a wait does not go longer than kQuietReadInterval without.
    Uint32 lastPumped_ = 0;
    static constexpr Uint32 kQuietReadInterval = 250;
    // Whether the next pump must read the queue whatever the time: a wait ended because something
    // arrived.
    bool readDue_ = false;
    // The display connection's descriptor once known (-1: none, use SDL's wait), -2 before that.
    int connectionFd_ = -2;
    // Whether the X library holds events SDL has not taken (found with the connection).
    std::function<bool()> holdsEvents_ = [] { return false; };
    bool quitRequested_ = false;
    std::map<std::uint32_t, ScreenPoint> lastPointer_;
    // The window the first of the buttons held was pressed in, the buttons held, and whether the
    // pointer is captured for it.
    std::uint32_t pressWindow_ = 0;
    int heldButtons_ = 0;
    bool captured_ = false;
    std::shared_ptr<FontLibrary> fonts_;
    SDL_AudioDeviceID audioDevice_ = 0;
    SDL_AudioSpec audioSpec_{};
    bool audioReady_ = false;
    bool audioOk_ = false;
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace tev::platform
