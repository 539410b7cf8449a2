#include "formats/sprite_archive.h"

#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "render/pcx.h"

#include <unordered_map>

namespace tev::formats {

namespace fs = std::filesystem;

namespace {

int U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

// The bits per pixel of a BMP file, 0 when its header is too short to say.
int BmpBitsPerPixel(std::string_view bytes) {
    if (bytes.size() < 30 || bytes.substr(0, 2) != "BM") return 0;
    const int headerSize = U16(bytes, 14);
    return headerSize == 12 ? U16(bytes, 24) : U16(bytes, 28);
}

std::string WithExtension(const std::string& name, const char* extension) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of("/\\");
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
}

bool IsPcxName(const std::string& name) {
    return name.size() >= 4 && LowerCase(name.substr(name.size() - 4)) == ".pcx";
}

// Finds frame files as ResolvePath does (the exact name, else the first entry of its folder that
// differs only in letter case), reading the list's folder at most once: frames exported as BMP leave
// every listed ".pcx" missing, and reading the whole folder for each of them made a build of a
// thousand frames take seconds. Names with a folder part go through ResolvePath itself.
class FrameFinder {
public:
    explicit FrameFinder(fs::path folder) : folder_(std::move(folder)) {}

    fs::path Find(const std::string& name) {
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

SpriteFrame ReadFrame(const SpriteListEntry& entry, FrameFinder& finder, const std::string& shownFolder) {
    std::string name = entry.fileName;
    fs::path path = finder.Find(name);
    std::error_code ec;
    if (!fs::exists(path, ec) && IsPcxName(name)) {
        const std::string bmp = WithExtension(name, ".bmp");
        const fs::path bmpPath = finder.Find(bmp);
        if (fs::exists(bmpPath, ec)) {
            name = bmp;
            path = bmpPath;
        }
    }
    const std::string where = " (list line " + std::to_string(entry.line) + ")";
    const std::string shown = shownFolder + name;
    std::string bytes;
    try {
        bytes = ReadFileBytes(path, shown);
    } catch (const Error& e) {
        throw Error(e.number(), e.description() + where);
    }
    render::IndexedImage image;
    try {
        if (const int bits = BmpBitsPerPixel(bytes); bits > 8) {
            throw Error(kErrBadImage, shown + " is a " + std::to_string(bits) +
                                          "-bit frame; a sprite archive needs 256-colour frames (export them with "
                                          "--colors 256 or --colors system)");
        }
        image = bytes.substr(0, 2) == "BM" ? render::DecodeBmp(bytes, shown) : render::DecodePcx(bytes, shown);
    } catch (const Error& e) {
        throw Error(e.number(), e.description() + where);
    }
    SpriteFrame frame;
    frame.group = entry.group;
    frame.image = entry.image;
    frame.axisX = entry.axisX;
    frame.axisY = entry.axisY;
    frame.width = image.width;
    frame.height = image.height;
    frame.indices = std::move(image.indices);
    frame.palette = image.palette;
    return frame;
}

}  // namespace

std::vector<SpriteFrame> ReadListFrames(std::span<const SpriteListEntry> entries, const fs::path& folder,
                                        const std::string& shownFolder) {
    std::vector<SpriteFrame> frames;
    frames.reserve(entries.size());
    FrameFinder finder(folder);
    for (const SpriteListEntry& entry : entries) frames.push_back(ReadFrame(entry, finder, shownFolder));
    return frames;
}

std::vector<SpriteListEntry> ReadSpriteListFile(const fs::path& listPath, const std::string& listShown) {
    std::vector<SpriteListEntry> entries = ReadSpriteList(ReadFileBytes(listPath, listShown), listShown);
    if (entries.empty()) throw Error(kErrBadImage, listShown + " lists no sprites");
    return entries;
}

SffArchive BuildSffFromList(std::span<const SpriteListEntry> entries, const fs::path& listPath,
                            const std::string& listShown, SffVersion version) {
    std::string shownFolder = fs::path(listShown).parent_path().string();
    if (!shownFolder.empty()) shownFolder += "/";
    return EncodeSff(ReadListFrames(entries, listPath.parent_path(), shownFolder), version);
}

}  // namespace tev::formats
