#pragma once

#include "widgets/row_list.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::widgets {

// Whether a lower-cased file name matches a pattern: "*" any run of characters, "?" one character,
// "#" one digit, "[...]" one character of a class ("a-z" ranges, a leading "!" negates). The pattern
// is compared in lower case too.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The order in which the browser lists names, as people sort them: runs of digits compare as
// numbers ("e2" before "e10"), everything else ASCII-case-insensitively. Names this finds equal
// ("e01" and "e1", "A" and "a") keep the order they came in, which sorts stably.
bool NameOrderLess(std::string_view a, std::string_view b);

// The folder-and-file browser: drives, the chain of folders to the current folder with their
// siblings, and the current folder's files that match the patterns, each in NameOrderLess order. Folder paths end with "/".
class Path : public RowList {
public:
    enum Kind : std::int32_t { kDrive = 1, kFolder = 2, kFile = 3 };
    struct Entry {
        std::string name;
        std::string path;
        std::int32_t kind = kFolder;
        std::int32_t depth = 0;
    };

    // Starts at the folder (the application folder), expanded, with the pattern "*.*".
    Path(Form& form, std::string startFolder, Control* parent = nullptr);

    void PatternSet(std::vector<std::string> patterns);
    // The files of `folder` whose lower-cased names match a pattern (listKind 0), followed by its
    // subfolders when listKind is 1; each result is the folder text followed by the name.
    void ListUpFiles(const std::string& folder, std::vector<std::string>& results,
                     const std::vector<std::string>& patterns, int listKind);

    const std::string& FileName() const { return fileName_; }
    const std::string& FilePath() const { return filePath_; }
    const std::string& currentPath() const { return currentPath_; }
    bool expanded() const { return expanded_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int selectedRow() const { return m_.selected; }
    // Chooses a row as the keyboard or a release does, then activates it.
    void ActivateRow(int row);

    std::function<void()> onFile;
    std::function<void()> onFolder;

    void KeyDown(int key, int shift, bool repeat) override;

protected:
    int LastIndex() const override { return static_cast<int>(entries_.size()) - 1; }
    std::string RowText(int row) const override;
    void RowReleased(int row) override;
    void PaintRows(render::Picture& work) override;
    void FinishPaint(render::Picture& work) override;

private:
    void Refresh();
    void Descend(const std::string& folder, std::int32_t depth);
    void AddEntry(Entry entry);
    void Activate();
    void DrawEntry(render::Picture& work, int row, ColorValue textColor, ColorValue tone1, ColorValue tone2);
    void MakeIconStrip();

    std::vector<Entry> entries_;
    std::vector<std::string> patterns_{"*.*"};
    std::string currentPath_;
    bool expanded_ = true;
    std::string fileName_;
    std::string filePath_;
    render::Picture icons_;
};

}  // namespace tev::widgets
