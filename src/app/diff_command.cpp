// tev diff: which sprites of an export changed against another, by group and image number.
#include "app/command_line.h"
#include "app/commands.h"
#include "base/error.h"
#include "formats/sprite_archive.h"
#include "formats/sprite_diff.h"
#include "render/sprite_sheet.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace tev::app {

namespace {

namespace fs = std::filesystem;

// The help text that DiffSyntax shows for the mode.
constexpr const char* kDiffDescription =
    "Compares two exports, OLD and NEW: each a pic folder holding one sprite list (_NAME.txt) or a\n"
    "list itself, whose frames are read as the archive reads them. For every sprite, by group and\n"
    "image number, it says same, pixels (how many show differently, and the box holding them; index\n"
    "0 is transparent, other indices compare by colour), axis (old -> new), size, added or removed;\n"
    "then one summary line. --sheet FILE.png also draws, for every sprite that differs, the old\n"
    "sprite, the new one and the new one greyed with the pixels that show otherwise in red (aligned\n"
    "on their axes). Exit status 0 when nothing differs, 1 when something does, 2 for wrong arguments\n"
    "or an export that cannot be read.";

// The list of an export: the list file named, or the one list of the folder named.
fs::path ListOf(const std::string& given) {
    std::error_code ec;
    // A path that is not a folder is taken as the list itself; a missing path also fails
    // is_directory here and is then reported as not found.
    if (!fs::is_directory(given, ec)) {
        if (!fs::exists(given, ec)) throw Error(kErrFileNotFound, "File not found: " + given);
        return given;
    }
    std::vector<fs::path> lists;
    // On an error the iterator starts at its end, so an unreadable folder ends as holding no
    // sprite list.
    for (const fs::directory_entry& entry : fs::directory_iterator(given, ec)) {
        const std::string name = entry.path().filename().string();
        // The size test needs at least one character between '_' and ".txt": "_.txt" (5
        // characters) is skipped, "_a.txt" (6) is kept.
        if (entry.is_regular_file(ec) && name.size() > 5 && name.front() == '_' && name.ends_with(".txt")) {
            lists.push_back(entry.path());
        }
    }
    if (lists.empty()) throw Error(kErrFileNotFound, "File not found: " + given + " holds no sprite list (_NAME.txt)");
    if (lists.size() > 1) {
        // Sorting makes the two names quoted in the message independent of the folder's listing
        // order.
        std::sort(lists.begin(), lists.end());
        throw Error(kErrBadFileName, "Bad file name: " + given + " holds " + std::to_string(lists.size()) +
                                         " sprite lists (" + lists[0].filename().string() + ", " +
                                         lists[1].filename().string() + "...); name the list to compare");
    }
    return lists.front();
}

// The sheet of the sprites that differ: old, new and the changes, one row each.
render::Picture ChangesSheet(const std::vector<formats::SpriteFrame>& before, const std::vector<formats::SpriteFrame>& after,
                             const std::vector<formats::SpriteChange>& changes) {
    // Looks a sprite up by group and image number; nullptr when it exists in one export only.
    const auto find = [](const std::vector<formats::SpriteFrame>& sprites, const formats::SpriteChange& c) {
        const auto found = std::find_if(sprites.begin(), sprites.end(),
                                        [&](const formats::SpriteFrame& s) { return s.group == c.group && s.image == c.image; });
        return found == sprites.end() ? nullptr : &*found;
    };
    std::vector<render::SheetRow> rows;
    for (const formats::SpriteChange& change : changes) {
        if (change.kind == formats::SpriteChange::Kind::Same) continue;
        render::SheetRow row{formats::DescribeChange(change), {}};
        const formats::SpriteFrame* old = find(before, change);
        const formats::SpriteFrame* now = find(after, change);
        // An added sprite gets only a "new" cell and a removed one only an "old" cell; a sprite
        // present in both also gets a third cell, the new frame drawn against the old.
        if (old != nullptr) row.cells.push_back({old, nullptr, "old"});
        if (now != nullptr) row.cells.push_back({now, nullptr, "new"});
        if (old != nullptr && now != nullptr) row.cells.push_back({now, old, "changed"});
        rows.push_back(std::move(row));
    }
    return render::DrawSpriteSheet(rows, {1, LabelFont()});
}

}  // namespace

// The list's entries are read first, and their frames are then read relative to the list's own
// folder.
std::vector<formats::SpriteFrame> ReadExportSprites(const std::string& given) {
    const fs::path list = ListOf(given);
    const auto entries = formats::ReadSpriteListFile(list, list.string());
    return formats::ReadListFrames(entries, list.parent_path(), list.parent_path().string());
}

int PrintSpriteChanges(const std::vector<formats::SpriteChange>& changes, std::ostream& out) {
    for (const formats::SpriteChange& change : changes) out << formats::DescribeChange(change) << "\n";
    out << formats::SummarizeChanges(changes) << std::endl;
    // The return value is the mode's exit status: 1 when any change is not Same, else 0.
    return formats::AnyDifference(changes) ? 1 : 0;
}

const ModeSyntax& DiffSyntax() {
    // Built once on first call and shared by every later call.
    static const ModeSyntax syntax{
        "diff", "OLD NEW", kDiffDescription,
        {{"--sheet", "FILE", "also draw the sprites that differ, old, new and the changes in red (.png, or .bmp)"}}};
    return syntax;
}

int RunDiff(std::vector<std::string> args, const char* argv0) {
    std::filesystem::path home;
    std::vector<std::string> names;
    std::string sheet;
    // A returned status means parsing ended the run, for a usage error for example, and the mode
    // returns it unchanged.
    if (auto status = ParseModeArguments(DiffSyntax(), std::move(args), argv0, home, [&](CommandLine& line) {
            sheet = line.TakeOption("--sheet").value_or("");
            // The codec's result is discarded: the call checks the --sheet name while arguments
            // are parsed, before either export is read.
            if (!sheet.empty()) PictureCodecFor(sheet);
            if (auto unknown = line.UnknownOption()) throw UsageError{"unknown option " + *unknown};
            names = line.Rest();
            // Exactly two names must remain after the options are taken, for example "tev diff old
            // new".
            if (names.size() != 2) throw UsageError{"give the two exports to compare, OLD and NEW"};
        })) {
        return *status;
    }
    try {
        // Both exports are read before any output, so an Error from either gives status 2 with no
        // change lines printed.
        const std::vector<formats::SpriteFrame> before = ReadExportSprites(names[0]);
        const std::vector<formats::SpriteFrame> after = ReadExportSprites(names[1]);
        const std::vector<formats::SpriteChange> changes = formats::CompareSprites(before, after);
        // The status comes from the changes alone; drawing the sheet afterwards does not alter it.
        const int status = PrintSpriteChanges(changes, std::cout);
        if (!sheet.empty()) {
            WritePicture(sheet, ChangesSheet(before, after, changes));
            std::cout << sheet << ": the sprites that differ" << std::endl;
        }
        return status;
    } catch (const Error& e) {
        std::cerr << "tev diff: error " << e.number() << ": " << e.description() << "\n";
        return 2;
    }
}

}  // namespace tev::app
