/*
 * Shows a tree of drives, folders and files as a scrollable row list and reports the file or
 * folder chosen. Refresh rebuilds the flat entries_ list from the platform's drives, opening only
 * the branch that leads to currentPath_, and Descend adds the files of the current folder when
 * expanded_ is set. Names are ordered by NameOrderLess and files filtered by MatchesPattern, a
 * wildcard match that ignores ASCII case. Activate, reached from row clicks, ActivateRow and keys,
 * moves currentPath_ and expanded_, fires onFile or onFolder and, for folders, rebuilds the list;
 * PaintRows and DrawEntry draw rows with icons from the strip MakeIconStrip prepares.
 */
#include "widgets/file_browser.h"

#include "base/utf8.h"
#include "platform/system_colors.h"

#include <algorithm>
#include <cmath>

namespace tev::widgets {

using namespace platform::syscolor;

namespace {

// The code points of the text with A to Z lower-cased, for matching names against patterns.
std::u32string DecodeLower(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        // NextCodePoint advances i past each code point; only ASCII A to Z are folded, so other
        // letters must match exactly.
        char32_t cp = utf8::NextCodePoint(text, i);
        if (cp >= U'A' && cp <= U'Z') cp = cp - U'A' + U'a';
        out.push_back(cp);
    }
    return out;
}

// Matches one bracketed class starting after "[" at p; sets `end` past the "]". Returns false for a
// "[" without its "]", which then counts as a plain character.
bool MatchClass(const std::u32string& pattern, std::size_t p, char32_t c, bool& matched, std::size_t& end) {
    // A leading "!" negates the class. A "-" between two characters makes a range, but one just
    // before "]" is taken literally: "[a-]" holds "a" and "-".
    std::size_t q = p;
    bool negate = false;
    if (q < pattern.size() && pattern[q] == U'!') {
        negate = true;
        ++q;
    }
    bool hit = false;
    while (q < pattern.size() && pattern[q] != U']') {
        const char32_t low = pattern[q];
        if (q + 2 < pattern.size() && pattern[q + 1] == U'-' && pattern[q + 2] != U']') {
            if (c >= low && c <= pattern[q + 2]) hit = true;
            q += 3;
        } else {
            if (c == low) hit = true;
            ++q;
        }
    }
    if (q >= pattern.size()) return false;
    end = q + 1;
    // An empty class "[]" matches nothing, and "[!]" matches any character.
    matched = hit != negate;
    return true;
}

bool Match(const std::u32string& name, std::size_t n, const std::u32string& pattern, std::size_t p) {
    // Each step consumes one pattern element and one name character, except "*": "?" takes any
    // character, "#" one ASCII digit, "[" a class and anything else itself. The name must be used
    // up when the pattern ends.
    while (p < pattern.size()) {
        const char32_t pc = pattern[p];
        if (pc == U'*') {
            while (p < pattern.size() && pattern[p] == U'*') ++p;
            if (p == pattern.size()) return true;
            for (std::size_t k = n; k <= name.size(); ++k)
                if (Match(name, k, pattern, p)) return true;
            return false;
        }
        if (n >= name.size()) return false;
        const char32_t c = name[n];
        if (pc == U'?') {
            ++p;
        } else if (pc == U'#') {
            if (c < U'0' || c > U'9') return false;
            ++p;
        } else if (pc == U'[') {
            bool matched = false;
            std::size_t end = 0;
            if (MatchClass(pattern, p + 1, c, matched, end)) {
                if (!matched) return false;
                p = end;
            } else {
                if (c != U'[') return false;
                ++p;
            }
        } else {
            if (c != pc) return false;
            ++p;
        }
        ++n;
    }
    return n == name.size();
}

std::string ToLowerAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool NameOrderLess(std::string_view a, std::string_view b) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Letters compare without ASCII case; other bytes compare as unsigned values.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Two runs of digits: without their leading zeros, the longer is the larger number, and
            // of two as long the first digit that differs decides.
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            // A run of only zeros becomes empty, so "0" and "00" compare equal.
            const std::size_t startA = i;
            const std::size_t startB = j;
            while (i < a.size() && isDigit(a[i])) ++i;
            while (j < b.size() && isDigit(b[j])) ++j;
            const std::string_view runA = a.substr(startA, i - startA);
            const std::string_view runB = b.substr(startB, j - startB);
            // "file9" sorts before "file10" because the runs "9" and "10" differ in length.
            if (runA.size() != runB.size()) return runA.size() < runB.size();
            if (runA != runB) return runA < runB;
            continue;
        }
        const char ca = lower(a[i]);
        const char cb = lower(b[j]);
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        ++i;
        ++j;
    }
    // When one string runs out, the one with less left sorts first, so "a" comes before "a1";
    // equal remainders give false.
    return a.size() - i < b.size() - j;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Both sides are lower-cased, so the match ignores ASCII case.
    return Match(DecodeLower(name), 0, DecodeLower(pattern), 0);
}

Path::Path(Form& form, std::string startFolder, Control* parent) : RowList(form, parent) {
    // The start folder always ends in "/", the form Descend gives subfolder paths, so the prefix
    // tests in Refresh and Descend line up.
    if (startFolder.empty() || startFolder.back() != '/') startFolder += '/';
    currentPath_ = std::move(startFolder);
    MakeIconStrip();
    SetFont("meiryo", 9, 128);
    Refresh();
}

void Path::PatternSet(std::vector<std::string> patterns) {
    patterns_ = std::move(patterns);
    // Changing the patterns rebuilds the list at once.
    Refresh();
}

void Path::ListUpFiles(const std::string& folder, std::vector<std::string>& results,
                       const std::vector<std::string>& patterns, int listKind) {
    results.clear();
    for (const auto& name : platform().Files(folder)) {
        // Names are lower-cased before matching, and the break keeps a file that several patterns
        // match to a single result.
        const std::string lower = ToLowerAscii(name);
        for (const auto& pattern : patterns) {
            if (MatchesPattern(lower, pattern)) {
                results.push_back(folder + name);
                break;
            }
        }
    }
    // With listKind 1 the subfolders follow unfiltered, prefixed with folder unless the platform
    // already returned them with it.
    if (listKind == 1) {
        for (const auto& sub : platform().Subfolders(folder)) {
            results.push_back(StartsWith(sub, folder) ? sub : folder + sub);
        }
    }
}

void Path::AddEntry(Entry entry) {
    if (entry.name.empty()) return;
    // The index this entry is about to take becomes the selection when its path is the current
    // one; a later match would override an earlier one.
    if (entry.path == currentPath_) m_.selected = static_cast<int>(entries_.size());
    entries_.push_back(std::move(entry));
}

void Path::Descend(const std::string& folder, std::int32_t depth) {
    std::vector<std::string> subfolders = platform().Subfolders(folder);
    // stable_sort keeps the platform's order among names NameOrderLess counts as equal, such as
    // names differing only in letter case.
    std::stable_sort(subfolders.begin(), subfolders.end(), NameOrderLess);
    for (const auto& sub : subfolders) {
        const std::string s = sub + "/";
        const std::string name = StartsWith(sub, folder) ? sub.substr(folder.size()) : sub;
        AddEntry({name, s, kFolder, depth});
        // A subfolder opens when the current path lies inside it: an ancestor always, the current
        // folder itself only when expanded_. With currentPath_ "/a/b/", "/a/" opens, and "/a/b/"
        // opens only if expanded.
        if ((s.size() < currentPath_.size() || expanded_) && StartsWith(currentPath_, s)) Descend(s, depth + 1);
    }
    // Only the current folder lists files, and only when expanded, filtered by the patterns.
    if (expanded_ && currentPath_ == folder) {
        std::vector<std::string> files = platform().Files(folder);
        std::stable_sort(files.begin(), files.end(), NameOrderLess);
        for (const auto& name : files) {
            const std::string lower = ToLowerAscii(name);
            const bool keep = std::any_of(patterns_.begin(), patterns_.end(),
                                          [&](const std::string& p) { return MatchesPattern(lower, p); });
            if (keep) AddEntry({name, folder + name, kFile, depth});
        }
    }
}

void Path::Refresh() {
    entries_.clear();
    const auto drives = platform().Drives();
    // The drive that holds the current folder is the one with the longest root that begins it: "/"
    // and the home folder both begin a path inside the home folder.
    std::string holder;
    for (const auto& d : drives) {
        if (StartsWith(currentPath_, d.root) && d.root.size() > holder.size()) holder = d.root;
    }
    for (const auto& d : drives) {
        std::string root = d.root;
        if (root.empty() || root.back() != '/') root += '/';
        AddEntry({d.name, root, kDrive, 0});
        // Only the drive holding the current path is opened, under the same ancestor-or-expanded
        // rule as Descend.
        if ((root.size() < currentPath_.size() || expanded_) && root == holder) Descend(root, 1);
    }
    const int n = static_cast<int>(entries_.size());
    // With two or more entries count is one less than the entry count; the selection is clamped to
    // it.
    m_.count = n >= 2 ? n - 1 : n;
    if (m_.selected > m_.count) m_.selected = m_.count;
    // The rebuild does not reset m_.selected: it changes only when an entry matches currentPath_,
    // otherwise the old index stays, clamped. The scroll top then moves just enough to keep it in
    // view, summed in 64 bits so top + rows cannot overflow.
    if (m_.selected >= 0) {
        if (m_.selected < m_.top) m_.top = m_.selected;
        if (static_cast<long long>(m_.selected) > static_cast<long long>(m_.top) + m_.rows) m_.top = m_.selected - m_.rows;
    }
    Relayout();
    Redraw();
}

std::string Path::RowText(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return {};
    return entries_[static_cast<std::size_t>(row)].name;
}

void Path::Activate() {
    if (m_.selected < 0 || static_cast<std::size_t>(m_.selected) >= entries_.size()) return;
    // e is a copy because Refresh below clears entries_.
    const Entry e = entries_[static_cast<std::size_t>(m_.selected)];
    // Picking another entry makes it current and expanded; picking the current folder or drive
    // again toggles expanded_.
    if (e.path != currentPath_) {
        currentPath_ = e.path;
        expanded_ = true;
    } else if (e.kind != kFile) {
        expanded_ = !expanded_;
    }
    if (e.kind == kFile) {
        fileName_ = e.name;
        // The folder is the path minus the name's length: "/home/u/a.txt" with name "a.txt" gives
        // "/home/u/". Files fire onFile without a rebuild; folders and drives fire onFolder before
        // Refresh.
        filePath_ = e.path.substr(0, e.path.size() - std::min(e.path.size(), e.name.size()));
        if (onFile) onFile();
    } else {
        fileName_.clear();
        filePath_ = e.path;
        if (onFolder) onFolder();
        Refresh();
    }
}

void Path::ActivateRow(int row) {
    m_.selected = row;
    Activate();
}

void Path::RowReleased(int) { Activate(); }

void Path::KeyDown(int key, int, bool) {
    if (KeysHeldOff()) return;
    const int before = m_.selected;
    const auto selectedIsFile = [this] {
        return m_.selected >= 0 && static_cast<std::size_t>(m_.selected) < entries_.size() &&
               entries_[static_cast<std::size_t>(m_.selected)].kind == kFile;
    };
    bool activated = false;
    // target is 64-bit, so a page move cannot overflow before MoveSelection clamps it.
    long long target = m_.selected;
    switch (key) {
        case platform::keys::kPageUp: target -= m_.rows; break;
        case platform::keys::kPageDown: target += m_.rows; break;
        case platform::keys::kEnd: target = LastIndex(); break;
        case platform::keys::kHome: target = 0; break;
        case platform::keys::kUp: target -= 1; break;
        case platform::keys::kDown: target += 1; break;
        case platform::keys::kLeft:
        case platform::keys::kRight:
            // Left sets expanded_ and Right clears it before Activate, which toggles it again on
            // the current folder, so there Left ends collapsed and Right expanded. On another
            // folder Activate sets it regardless.
            expanded_ = key == platform::keys::kLeft;
            if (!selectedIsFile() && m_.selected >= 0) {
                Activate();
                activated = true;
            }
            // Activation can rebuild the list and move the selection, so the target is read back
            // afterwards.
            target = m_.selected;
            break;
        case platform::keys::kEnter:
            if (!selectedIsFile()) expanded_ = !expanded_;
            if (m_.selected >= 0) {
                Activate();
                activated = true;
            }
            target = m_.selected;
            break;
        default: return;
    }
    // With nothing selected and nothing to move to, the selection is left alone.
    if (target != -1 || before != -1) MoveSelection(target);
    if (m_.selected != before || activated) {
        ClearPress();
        Redraw();
    }
}

void Path::DrawEntry(render::Picture& work, int row, ColorValue textColor, ColorValue tone1, ColorValue tone2) {
    // Rows out of view or out of range, and widths under 8 pixels, draw nothing.
    if (!RowShown(row) || static_cast<std::size_t>(row) >= entries_.size() || m_.width < 8) return;
    const Entry& e = entries_[static_cast<std::size_t>(row)];
    if (textColor == -1) textColor = SysColor(kWindowText);
    const int y = (row - m_.top) * m_.rowHeight;
    // Each depth level indents by 9 pixels; the tab width is clamped so indent + 21 + width stays
    // within the row.
    const int indent = e.depth * 9;
    int nw = render::MeasureText(work, e.name).width + 3;
    if (m_.width < nw + indent + 21) nw = m_.width - indent - 21;
    // Every entry on the current path, its ancestors included, gets the plain tab before any tone
    // is drawn over it.
    if (!currentPath_.empty() && StartsWith(currentPath_, e.path)) {
        DrawPanel(work, indent + 3, y + 2, nw + 17, m_.rowHeight - 2,
                  BlendColor(SysColor(kWindowFrame), SysColor(kButtonFace), 15),
                  BlendColor(SysColor(kWindow), SysColor(kButtonFace), 50), 0, 3);
    }
    // Tone 1 of -1 means no tab; system colours (negative values) are colours like any other.
    if (tone1 != -1) {
        DrawPanel(work, indent + 3, y + 2, nw + 17, m_.rowHeight - 2, tone1, tone2 == -1 ? SysColor(kWindow) : tone2,
                  0, 3);
    }
    const int iconX = indent + 6;
    const int iconY = y + 2 + (m_.rowHeight - 16) / 2;
    // The icon cell is kind - 1 times 16 across the strip. The mask half at row 16 is ANDed first,
    // clearing the opaque pixels, then the texture at row 0 is XORed in, so keyed pixels leave the
    // background showing.
    const int cell = (e.kind - 1) * 16;
    CopyBits(work, iconX, iconY, 16, 16, icons_, cell, 16, render::RasterOp::SrcAnd);
    CopyBits(work, iconX, iconY, 16, 16, icons_, cell, 0, render::RasterOp::SrcInvert);
    PrintText(work, e.name, indent + 21, y + 3, textColor);
}

void Path::PaintRows(render::Picture& work) {
    // A disabled list shows no hover.
    if (!enabled_) SetHover(-1);
    FillRect(work, 0, 0, m_.width + 1, m_.height + 1, SysColor(kButtonFace));
    // Rows top through top + rows are drawn, one more than the rows that fit, bounded by
    // LastIndex.
    const long long last = std::min<long long>(static_cast<long long>(m_.top) + m_.rows, LastIndex());
    for (long long r = m_.top; r <= last; ++r) DrawEntry(work, static_cast<int>(r), -1, -1, -1);
    // Hover and then the selection are drawn again over the plain rows, so a selected row keeps
    // the selection tones even under the pointer.
    if (RowShown(m_.hover)) {
        if (m_.look == Look::Hover) {
            DrawEntry(work, m_.hover, -1, SysColor(kHighlight), SysColor(kWindow));
        } else if (IsPressed(m_.look)) {
            DrawEntry(work, m_.hover, -1, RgbValue(205, 0, 75), RgbValue(255, 255, 75));
        }
    }
    if (RowShown(m_.selected)) {
        DrawEntry(work, m_.selected, -1, SysColor(kHighlight), BlendColor(SysColor(kHighlight), SysColor(kWindow), 50));
    }
}

void Path::FinishPaint(render::Picture& work) {
    // Blurs with 5 smearing passes through the toolkit's shared depth counter, so a blur already
    // running leaves this one unchanged.
    if (!enabled_) BlurArea(work, 0, 0, m_.width, m_.height, 4, toolkit().BlurDepth());
}

void Path::MakeIconStrip() {
    // Drive, folder and file, 16 x 16 each, drawn on the green key and prepared like a button icon.
    render::Picture strip(48, 16, 0x00FF00u);
    // A drive: a grey box with a slot and a green lamp.
    FillRect(strip, 1, 5, 14, 7, RgbValue(180, 180, 180));
    // DrawPanel covers w + 1 by h + 1 pixels, so this outline spans x 1 to 14 and y 5 to 11.
    DrawPanel(strip, 1, 5, 13, 6, RgbValue(80, 80, 80), RgbValue(200, 200, 200), 0, 1);
    DrawLineRel(strip, 3, 8, 6, 0, RgbValue(60, 60, 60));
    FillRect(strip, 11, 8, 2, 2, RgbValue(0, 160, 0));
    // A folder: a yellow body under a tab.
    FillRect(strip, 17, 3, 6, 2, RgbValue(230, 180, 60));
    DrawPanel(strip, 16, 4, 14, 9, RgbValue(150, 110, 20), RgbValue(250, 215, 100), 0, 1);
    // A file: a white page with a folded corner and a few lines of text.
    DrawPanel(strip, 35, 1, 10, 13, RgbValue(90, 90, 90), RgbValue(255, 255, 255), 0, 0);
    FillRect(strip, 36, 2, 9, 12, RgbValue(255, 255, 255));
    for (int i = 0; i < 3; ++i) DrawLineRel(strip, 37, 5 + 3 * i, 6, 0, RgbValue(120, 120, 200));
    DrawLineRel(strip, 42, 1, 3, 3, RgbValue(90, 90, 90));
    // After PrepareIcon the strip is 48 by 32: textures in rows 0 to 15 and masks in rows 16 to
    // 31, the layout DrawEntry reads.
    PrepareIcon(strip);
    icons_ = std::move(strip);
}

}  // namespace tev::widgets
