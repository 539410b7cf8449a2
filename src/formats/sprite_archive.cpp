#include "formats/sprite_archive.h"

#include "base/error.h"
#include "base/files.h"
#include "base/stop_signals.h"
#include "base/text_encoding.h"
#include "formats/frame_codec.h"
#include "formats/pcx.h"

#include <map>
#include <sys/stat.h>
#include <unordered_map>

namespace tev::formats {

namespace fs = std::filesystem;

namespace {

int U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

// The bits per pixel of a BMP or PNG file, 0 when its header is too short to say.
int FrameBitsPerPixel(std::string_view bytes, const FrameCodec* codec) {
    if (codec != nullptr && codec->name == "png") {
        // The header chunk follows the signature: length, type, width, height, depth, colour type.
        if (bytes.size() < 26) return 0;
        const int depth = static_cast<std::uint8_t>(bytes[24]);
        const int colourType = static_cast<std::uint8_t>(bytes[25]);
        const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
        return depth * channels;
    }
    if (bytes.size() < 30 || bytes.substr(0, 2) != "BM") return 0;
    const int headerSize = U16(bytes, 14);
    return headerSize == 12 ? U16(bytes, 24) : U16(bytes, 28);
}

std::string WithExtension(const std::string& name, std::string_view extension) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of("/\\");
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + std::string(extension);
}

bool IsPcxName(const std::string& name) {
    return name.size() >= 4 && LowerCase(name.substr(name.size() - 4)) == ".pcx";
}

bool IsAbsoluteName(const std::string& name) { return !name.empty() && (name[0] == '/' || name[0] == '\\'); }

// Finds frame files as ResolvePath does (the exact name, else the first entry of its folder that
// differs only in letter case), reading the list's folder at most once: frames exported as BMP leave
// every listed ".pcx" missing, and reading the whole folder for each of them made a build of a
// thousand frames take seconds. Names with a folder part go through ResolvePath itself.
class FrameFinder {
public:
    // A list in the current folder has an empty folder, which names no folder to read.
    explicit FrameFinder(const fs::path& folder) : folder_(folder.empty() ? fs::path(".") : folder) {}

    fs::path Find(const std::string& name) {
        if (IsAbsoluteName(name)) return ResolvePath("/", name.substr(1));
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
            return ResolvePath(folder_, name);
        }
        fs::path exact = folder_ / name;
        std::error_code ec;
        if (fs::exists(exact, ec)) return exact;
        if (!listed_) {
            listed_ = true;
            for (const auto& entry : fs::directory_iterator(folder_, ec)) {
                byLowerCase_.emplace(LowerCase(entry.path().filename().string()), entry.path());
            }
        }
        const auto found = byLowerCase_.find(LowerCase(name));
        return found != byLowerCase_.end() ? found->second : exact;
    }

private:
    fs::path folder_;
    bool listed_ = false;
    // The folder's entries by their name in lower case; the first of several that differ only in case.
    std::unordered_map<std::string, fs::path> byLowerCase_;
};

// Where an entry's frame lies, and its name in messages.
struct FrameFile {
    fs::path path;
    std::string shown;
    std::string where;  // " (list line N)"
};

FrameFile FindFrame(const SpriteListEntry& entry, FrameFinder& finder, const std::string& shownFolder) {
    std::string name = entry.fileName;
    fs::path path = finder.Find(name);
    std::error_code ec;
    if (!fs::exists(path, ec) && IsPcxName(name)) {
        // The frames were written in another format: the first of the table's that is there.
        for (const FrameCodec& codec : FrameCodecs()) {
            const std::string other = WithExtension(name, codec.extension);
            const fs::path otherPath = finder.Find(other);
            if (codec.extension != ".pcx" && fs::exists(otherPath, ec)) {
                name = other;
                path = otherPath;
                break;
            }
        }
    }
    return {path, (IsAbsoluteName(name) ? "" : shownFolder) + QuotedListText(name),
            " (list line " + std::to_string(entry.line) + ")"};
}

formats::IndexedImage DecodeFrame(const FrameFile& file) {
    try {
        const std::string bytes = ReadFileBytes(file.path, file.shown);
        const FrameCodec* codec = FrameCodecOf(bytes);
        if (const int bits = FrameBitsPerPixel(bytes, codec); bits > 8) {
            throw Error(kErrBadImage, file.shown + " is a " + std::to_string(bits) +
                                          "-bit frame; a sprite archive needs 256-colour frames (export them with "
                                          "--colors 256 or --colors system)");
        }
        // A file of no known signature is read as PCX, whose reader names what is wrong.
        return codec != nullptr ? codec->decode(bytes, file.shown) : formats::DecodePcx(bytes, file.shown);
    } catch (const Error& e) {
        throw Error(e.number(), e.description() + file.where);
    }
}

SpriteFrame Numbers(const SpriteListEntry& entry) {
    SpriteFrame frame;
    frame.group = entry.group;
    frame.image = entry.image;
    frame.axisX = entry.axisX;
    frame.axisY = entry.axisY;
    return frame;
}

using FileKey = std::pair<dev_t, ino_t>;

std::optional<FileKey> KeyOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileKey{info.st_dev, info.st_ino};
}

}  // namespace

bool SameFile(const fs::path& a, const fs::path& b) {
    const auto keyA = KeyOf(a);
    return keyA && keyA == KeyOf(b);
}

std::vector<SpriteFrame> ReadListFrames(std::span<const SpriteListEntry> entries, const fs::path& folder,
                                        const std::string& shownFolder) {
    std::vector<SpriteFrame> frames;
    frames.reserve(entries.size());
    FrameFinder finder(folder);
    for (const SpriteListEntry& entry : entries) {
        formats::IndexedImage image = DecodeFrame(FindFrame(entry, finder, shownFolder));
        SpriteFrame frame = Numbers(entry);
        frame.width = image.width;
        frame.height = image.height;
        frame.indices = std::move(image.indices);
        frame.palette = image.palette;
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<SpriteListEntry> ReadSpriteListFile(const fs::path& listPath, const std::string& listShown) {
    SpriteListReader reader(listShown);
    ReadFileInPieces(listPath, listShown, [&reader](std::string_view piece) { reader.Feed(piece); });
    std::vector<SpriteListEntry> entries = reader.Finish();
    if (entries.empty()) throw Error(kErrBadImage, listShown + " lists no sprites");
    return entries;
}

SffArchive BuildSffFromList(std::span<const SpriteListEntry> entries, const fs::path& listPath,
                            const std::string& listShown, SffVersion version, const SffBuildOptions& options) {
    std::string shownFolder = fs::path(listShown).parent_path().string();
    if (!shownFolder.empty()) shownFolder += "/";
    FrameFinder finder(listPath.parent_path());
    std::vector<FrameFile> files;
    files.reserve(entries.size());
    const std::optional<FileKey> output = options.output.empty() ? std::nullopt : KeyOf(options.output);
    for (const SpriteListEntry& entry : entries) {
        files.push_back(FindFrame(entry, finder, shownFolder));
        if (output && KeyOf(files.back().path) == output) {
            throw Error(kErrBadFileName, "Bad file name: " + options.outputShown + " is the frame " +
                                             files.back().shown + files.back().where +
                                             "; the archive would replace it");
        }
    }
    SffBuilder builder(version);
    // The pictures of files read so far, by the file's identity: a frame named again is not read again.
    // A picture equal to the one before it shares its bytes, so that files holding one picture are
    // held once.
    std::map<FileKey, std::shared_ptr<const EncodedPicture>> pictures;
    std::shared_ptr<const EncodedPicture> previous;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (options.stopRequested) {
            if (const int signal = options.stopRequested(); signal != 0) throw StopRequested(signal);
        }
        const std::optional<FileKey> key = KeyOf(files[i].path);
        std::shared_ptr<const EncodedPicture> picture;
        if (key) {
            if (const auto found = pictures.find(*key); found != pictures.end()) picture = found->second;
        }
        if (!picture) {
            const formats::IndexedImage image = DecodeFrame(files[i]);
            try {
                picture = EncodePicture(image.width, image.height, image.indices, image.palette, version);
            } catch (const Error& e) {
                throw Error(e.number(), e.description() + ": " + files[i].shown + files[i].where);
            }
            if (previous && *picture == *previous) picture = previous;
            if (key) pictures.emplace(*key, picture);
        }
        previous = picture;
        builder.Add(Numbers(entries[i]), std::move(picture), files[i].shown + files[i].where);
    }
    return builder.Finish();
}

}  // namespace tev::formats
