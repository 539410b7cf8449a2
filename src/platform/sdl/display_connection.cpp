// Apart from the rest of the SDL platform: the window-system headers define macros (Bool, Status,
// None, ...) that must not reach other code.
#include "platform/sdl/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tev::platform {

namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
           info.info.x11.display != nullptr;
#else
    (void)window;
    (void)info;
    return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)

// The bits a row of pixels of this depth is padded to on the display (32 when it does not say).
int ScanlinePad(xcb_connection_t* connection, int depth) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth && it.data->scanline_pad > 0) return it.data->scanline_pad;
    }
    return 32;
}

// Sends pixels with the display connection's own requests: Xlib's flush would also try to read
// events (two reads that find nothing on every present), and the X library hands its own pending
// requests over first whenever another user of the connection sends one, so the order holds.
class XPresenter final : public DirectPresenter {
public:
    XPresenter(Display* display, ::Window window, int depth, int bitsPerPixel, Uint32 format)
        : connection_(XGetXCBConnection(display)),
          display_(display),
          window_(window),
          depth_(depth),
          bytesPerPixel_(bitsPerPixel / 8),
          format_(format),
          gc_(XCreateGC(display, window, 0, nullptr)),
          scanlinePad_(ScanlinePad(connection_, depth)),
          maxRequestBytes_(static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4) {
        // The graphics context must reach the display before the first image that names it.
        XFlush(display_);
    }
    ~XPresenter() override { XFreeGC(display_, gc_); }
    XPresenter(const XPresenter&) = delete;
    XPresenter& operator=(const XPresenter&) = delete;

    void Present(const render::Picture& picture, std::span<const Rect> rects, int width, int height) override {
        bool sent = false;
        for (const Rect& r : rects) {
            const int x0 = std::max(r.x, 0);
            const int y0 = std::max(r.y, 0);
            const long long x1 = std::min<long long>({static_cast<long long>(r.x) + r.width, picture.pixelWidth(), width});
            const long long y1 = std::min<long long>({static_cast<long long>(r.y) + r.height, picture.pixelHeight(), height});
            if (x1 <= x0 || y1 <= y0) continue;
            const int w = static_cast<int>(x1 - x0);
            const int h = static_cast<int>(y1 - y0);
            const int padBytes = scanlinePad_ / 8;
            const int pitch = (w * bytesPerPixel_ + padBytes - 1) / padBytes * padBytes;
            staging_.resize((static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h) + 3) / 4);
            if (format_ == SDL_PIXELFORMAT_XRGB8888) {
                // The usual display: red and blue trade places.
                for (int y = 0; y < h; ++y) {
                    const render::Color* in = picture.Row(y0 + y) + x0;
                    std::uint32_t* out = staging_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch / 4);
                    for (int x = 0; x < w; ++x) out[x] = Xrgb(in[x]);
                }
            } else {
                SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_XBGR8888, picture.Row(y0) + x0, picture.pixelWidth() * 4, format_,
                                  staging_.data(), pitch);
            }
            SendRows(staging_.data(), pitch, x0, y0, w, h);
            sent = true;
        }
        if (sent) xcb_flush(connection_);
    }

private:
    // One image request per band of rows that fits the display's longest request.
    void SendRows(const std::uint32_t* pixels, int pitch, int x0, int y0, int w, int h) {
        constexpr std::size_t kRequestHeader = 24;
        const auto bytesPerRow = static_cast<std::size_t>(pitch);
        const int band = static_cast<int>(std::max<std::size_t>(
            1, std::min<std::size_t>((std::max(maxRequestBytes_, kRequestHeader + bytesPerRow) - kRequestHeader) / bytesPerRow, static_cast<std::size_t>(h))));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
        for (int row = 0; row < h; row += band) {
            const int rows = std::min(band, h - row);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window_),
                          static_cast<xcb_gcontext_t>(XGContextFromGC(gc_)), static_cast<std::uint16_t>(w),
                          static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x0),
                          static_cast<std::int16_t>(y0 + row), 0, static_cast<std::uint8_t>(depth_),
                          static_cast<std::uint32_t>(bytesPerRow * static_cast<std::size_t>(rows)),
                          bytes + bytesPerRow * static_cast<std::size_t>(row));
        }
    }

    xcb_connection_t* connection_;
    Display* display_;
    ::Window window_;
    int depth_;
    int bytesPerPixel_;
    Uint32 format_;
    GC gc_;
    int scanlinePad_;
    std::size_t maxRequestBytes_;
    std::vector<std::uint32_t> staging_;
};

// The pixels of an image of this depth take this many bits on the display; 0 when it has no such
// format.
int BitsPerPixel(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    if (formats != nullptr) XFree(formats);
    return bits;
}

#endif

}  // namespace

int DisplayConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (X11Info(window, info)) return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

std::function<bool()> DisplayEventCheck(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (X11Info(window, info)) {
        Display* display = info.info.x11.display;
        return [display] { return XEventsQueued(display, QueuedAlready) > 0; };
    }
#else
    (void)window;
#endif
    return [] { return false; };
}

std::unique_ptr<DirectPresenter> CreateDirectPresenter(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return nullptr;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 || attributes.visual == nullptr) {
        return nullptr;
    }
    const Visual* visual = attributes.visual;
    // Pixels of true-colour and direct-colour visuals are made of the visual's masks alike.
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) return nullptr;
    // Only visuals whose pixels are 16 or 32 bits in this machine's byte order, which
    // SDL's converter writes directly.
    const int bits = BitsPerPixel(display, attributes.depth);
    const bool littleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    if ((bits != 16 && bits != 32) || (ImageByteOrder(display) == LSBFirst) != littleEndian) return nullptr;
    const Uint32 format = SDL_MasksToPixelFormatEnum(bits, static_cast<Uint32>(visual->red_mask),
                                                     static_cast<Uint32>(visual->green_mask),
                                                     static_cast<Uint32>(visual->blue_mask), 0);
    if (format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    return std::make_unique<XPresenter>(display, info.info.x11.window, attributes.depth, bits, format);
#else
    (void)window;
    return nullptr;
#endif
}

double X11DisplayDpi() {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    double dpi = 0;
    if (const char* resource = XGetDefault(display, "Xft", "dpi"); resource != nullptr) {
        char* end = nullptr;
        const double value = std::strtod(resource, &end);
        if (end != resource && value > 0 && value < 10000) dpi = value;
    }
    if (dpi == 0) {
        const int screen = DefaultScreen(display);
        const int millimetres = DisplayWidthMM(display, screen);
        if (millimetres > 0) dpi = DisplayWidth(display, screen) * 25.4 / millimetres;
    }
    XCloseDisplay(display);
    return dpi;
#else
    return 0;
#endif
}

}  // namespace tev::platform
