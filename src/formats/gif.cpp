/*
 * Encodes an animation of palette-indexed frames as GIF bytes in memory through giflib. EncodeGif
 * checks the frame count, the canvas size and each frame's index count and delay before anything
 * is written. It then opens a GifWriter whose output callback appends to a std::string and writes
 * the screen descriptor with the first frame's palette as the global table. The looping extension
 * follows, then each frame with its graphics control extension and rows. GifWriter turns every
 * GIF_ERROR into tev::Error and closes the giflib handle on every path; Close must run to finish
 * the stream before the string is returned.
 */
#include "formats/gif.h"

#include "base/error.h"

#include <gif_lib.h>

#include <array>
#include <memory>

namespace tev::formats {

namespace {

// The giflib output callback: UserData is the std::string handed to EGifOpen, and returning
// `length` reports every byte as written.
int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// Entries past palette.size() stay zero, so the colour map always has 256 entries; a null map from
// giflib is taken as an allocation failure.
ColourMap MapOf(const Palette& palette) {
    std::array<GifColorType, 256> colours{};
    for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    ColourMap map(GifMakeMapObject(256, colours.data()));
    if (!map) throw Error(kErrOutOfMemory, "Out of memory");
    return map;
}

// Closes the file on every path; the first failure of giflib is raised with its text.
class GifWriter {
public:
    // `out` becomes the giflib user data that Append writes into, so it must outlive this writer.
    // The GIF89 version is forced because the graphics control and application extensions written
    // later need it.
    explicit GifWriter(std::string& out) {
        int error = 0;
        gif_ = EGifOpen(&out, Append, &error);
        if (gif_ == nullptr) Fail(error);
        EGifSetGifVersion(gif_, true);
    }
    // Runs on unwinding, when errors are no longer reported; after Close, gif_ is null and nothing
    // is closed twice.
    ~GifWriter() {
        if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
    }
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    GifFileType* get() const { return gif_; }
    // giflib records the last failure of a handle in its Error field, which is what gets reported
    // here.
    void Check(int result) const {
        if (result == GIF_ERROR) Fail(gif_->Error);
    }
    void Close() {
        int error = 0;
        const int result = EGifCloseFile(gif_, &error);
        // Cleared before Fail can throw, so the destructor never closes the handle a second time.
        gif_ = nullptr;
        if (result == GIF_ERROR) Fail(error);
    }

private:
    [[noreturn]] static void Fail(int error) {
        // GifErrorString can give null for a code it does not know, hence the fallback text.
        const char* text = GifErrorString(error);
        throw Error(kErrBadImage, std::string("GIF encoder: ") + (text != nullptr ? text : "failed"));
    }
    GifFileType* gif_ = nullptr;
};

// The NETSCAPE2.0 application extension: the sub-block {1, 0, 0} is sub-block id 1 followed by a
// 16-bit little-endian loop count of 0, which players take as looping forever.
void PutLoopForever(GifWriter& gif) {
    static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kForever[] = {1, 0, 0};
    gif.Check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE));
    gif.Check(EGifPutExtensionBlock(gif.get(), sizeof kApplication, kApplication));
    gif.Check(EGifPutExtensionBlock(gif.get(), sizeof kForever, kForever));
    gif.Check(EGifPutExtensionTrailer(gif.get()));
}

void PutFrame(GifWriter& gif, const GifAnimation& animation, const GifFrame& frame, bool ownTable) {
    GraphicsControlBlock control{};
    // With transparentZero, each frame is disposed to the background and index 0 is transparent;
    // otherwise frames stay in place and no index is transparent.
    control.DisposalMode = animation.transparentZero ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frame.delay;
    control.TransparentColor = animation.transparentZero ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    gif.Check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
    // A frame gets a local colour table only when its palette differs from the global one; a null
    // map leaves the global table in force.
    const ColourMap local = ownTable ? MapOf(frame.palette) : ColourMap();
    gif.Check(EGifPutImageDesc(gif.get(), 0, 0, animation.width, animation.height, false, local.get()));
    // Each row is copied into a mutable buffer because EGifPutLine takes a non-const pointer; row
    // y starts at index y × width, which EncodeGif's size check keeps in range.
    std::vector<GifPixelType> row(static_cast<std::size_t>(animation.width));
    for (int y = 0; y < animation.height; ++y) {
        const auto first = frame.indices.begin() + static_cast<std::ptrdiff_t>(y) * animation.width;
        std::copy(first, first + animation.width, row.begin());
        gif.Check(EGifPutLine(gif.get(), row.data(), animation.width));
    }
}

}  // namespace

std::string EncodeGif(const GifAnimation& animation) {
    if (animation.frames.empty()) throw Error(kErrBadImage, "An animated GIF needs at least one frame");
    // GIF stores the canvas size in 16 bits, hence 1 to 65535 on a side.
    if (animation.width < 1 || animation.width > 65535 || animation.height < 1 || animation.height > 65535) {
        throw Error(kErrBadImage, "An animated GIF of " + std::to_string(animation.width) + " x " +
                                      std::to_string(animation.height) + " pixels cannot be stored (1 to 65535 a side)");
    }
    // Computed in size_t because 65535 × 65535 does not fit in an int.
    const std::size_t pixels = static_cast<std::size_t>(animation.width) * static_cast<std::size_t>(animation.height);
    for (const GifFrame& frame : animation.frames) {
        // Frames are built by the program itself, so a wrong index count is an internal error, not
        // a bad image.
        if (frame.indices.size() != pixels) throw Error(kErrInternal, "Internal error: a GIF frame of the wrong size");
        if (frame.delay < 0 || frame.delay > 65535) {
            throw Error(kErrBadImage, "A GIF frame cannot show for " + std::to_string(frame.delay) +
                                          " hundredths of a second (0 to 65535)");
        }
    }
    std::string out;
    // `out` is declared before the writer, so it is still alive when the writer's destructor
    // flushes into it during unwinding.
    GifWriter gif(out);
    const Palette& global = animation.frames.front().palette;
    const ColourMap globalMap = MapOf(global);
    gif.Check(EGifPutScreenDesc(gif.get(), animation.width, animation.height, 8, 0, globalMap.get()));
    PutLoopForever(gif);
    // Frames whose palette compares equal to the first frame's reuse the global table.
    for (const GifFrame& frame : animation.frames) PutFrame(gif, animation, frame, !(frame.palette == global));
    // Closing writes the GIF trailer into `out`; returning before this would give an unfinished
    // stream.
    gif.Close();
    return out;
}

}  // namespace tev::formats
