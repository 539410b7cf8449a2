/*
 * An in-memory window system for running without a display. The platform owns the event queue, the
 * simulated clock, the keyboard-focus window id and lists of live windows and file watches.
 * Windows and watches add themselves to those lists on construction and remove themselves on
 * destruction, so they must be destroyed before the platform. Focus changes go through
 * MoveKeyboard, which queues FocusLost before FocusGained, and PumpEvents later delivers them.
 * File changes are never detected; ChangeFile marks the watches that cover a file.
 */
#include "platform/none/headless_platform.h"

#include "base/utf8.h"
#include "platform/file_system.h"
#include "render/raster.h"

#include <algorithm>
#include <utility>

namespace tev::platform {

void FixedFont::DrawText(render::Picture& target, int x, int y, std::string_view text,
                         render::Color color) const {
    // Kept as long long so that x plus many advances cannot overflow int.
    long long cellX = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Continuation bytes are skipped so each UTF-8 character takes one cell, matching
        // Measure's count.
        if (utf8::IsContinuationByte(text[i])) continue;
        if (c != ' ') {
            // The block leaves a one-pixel margin at the top, bottom and right: with advance 6 and
            // height 13 it is 5 wide and 11 tall.
            for (int row = 1; row < height_ - 1; ++row) {
                const long long py = static_cast<long long>(y) + row;
                if (py < 0 || py >= target.pixelHeight()) continue;
                for (int col = 0; col < advance_ - 1; ++col) {
                    const long long px = cellX + col;
                    if (px < 0 || px >= target.pixelWidth()) continue;
                    target.Row(static_cast<int>(py))[px] = color;
                }
            }
        }
        cellX += advance_;
    }
}

render::TextSize FixedFont::Measure(std::string_view text) const {
    return {static_cast<int>(utf8::CountCharacters(text)) * advance_, height_};
}

std::optional<render::TextBox> FixedFont::InkBox(std::string_view text) const {
    // Every cell lies within its character's advance and the line height.
    return render::TextBox{0, 0, static_cast<std::int64_t>(utf8::CountCharacters(text)) * advance_, height_};
}

namespace {

// An absolute, lexically normal form makes "a/../b.txt" and "b.txt" compare equal in the sorted
// lookup.
std::filesystem::path Normal(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::absolute(file, ec).lexically_normal();
}

}  // namespace

HeadlessFileWatch::HeadlessFileWatch(HeadlessPlatform& owner) : owner_(owner) { owner_.watches_.push_back(this); }

HeadlessFileWatch::~HeadlessFileWatch() {
    auto& list = owner_.watches_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool HeadlessFileWatch::SetFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> normal;
    for (const auto& file : files) normal.push_back(Normal(file));
    // Sorting serves the binary search in Watches and makes the comparison below ignore the order
    // of `files`.
    std::sort(normal.begin(), normal.end());
    // The same files keep the changes not yet taken, as the inotify watch does.
    if (normal != files_) changed_ = false;
    files_ = std::move(normal);
    // There is no folder to watch here, so this never fails.
    return true;
}

bool HeadlessFileWatch::TakeChanges() { return std::exchange(changed_, false); }

bool HeadlessFileWatch::Watches(const std::filesystem::path& file) const {
    return std::binary_search(files_.begin(), files_.end(), Normal(file));
}

HeadlessWindow::HeadlessWindow(HeadlessPlatform& owner, std::uint32_t id, std::string title, int width,
                               int height)
    : platform_(owner), id_(id), title_(std::move(title)), width_(width), height_(height) {
    platform_.windows_.push_back(this);
}

HeadlessWindow::~HeadlessWindow() {
    // A window destroyed while holding the keyboard gives it up without a FocusLost event.
    if (platform_.keyboard_ == id_) platform_.keyboard_ = 0;
    auto& list = platform_.windows_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void HeadlessWindow::Show() {
    visible_ = true;
    platform_.MoveKeyboard(id_);
}

void HeadlessWindow::Hide() {
    visible_ = false;
    if (platform_.keyboard_ != id_) return;
    // Focus passes to a visible owner, or else to no window, which queues only FocusLost.
    platform_.MoveKeyboard(owner_ != nullptr && owner_->Visible() ? owner_->Id() : 0);
}

void HeadlessWindow::SetMinimised(bool minimised) {
    // Only the change from minimised to restored posts Exposed; repeated calls post nothing.
    const bool back = minimised_ && !minimised;
    minimised_ = minimised;
    if (back) {
        Event exposed;
        exposed.type = EventType::Exposed;
        exposed.windowId = id_;
        platform_.Post(exposed);
    }
}

void HeadlessWindow::Activate() {
    if (visible_) platform_.MoveKeyboard(id_);
}

void HeadlessWindow::SetIcon(const render::Picture& icon, render::Color key) {
    icon_ = icon;
    for (auto& pixel : icon_.pixels()) {
        // Pixels equal to the key colour are replaced; the others stay as given.
        if (pixel == key) pixel = 0xFF000000u;
    }
}

void HeadlessWindow::Resize(int width, int height) {
    // As a window manager does, the minimum size holds.
    width_ = std::max({width, minimum_.x, 0});
    height_ = std::max({height, minimum_.y, 0});
    Event e;
    e.type = EventType::Resized;
    e.windowId = id_;
    e.x = width_;
    e.y = height_;
    platform_.queue_.push_back(e);
}

void HeadlessWindow::Present(const render::Picture& picture) {
    presented_ = picture;
    // A full present counts as one rectangle covering the whole picture.
    presentedRects_.assign(1, Rect{0, 0, picture.pixelWidth(), picture.pixelHeight()});
    ++presentCount_;
}

void HeadlessWindow::PresentRects(const render::Picture& picture, std::span<const Rect> rects) {
    // On a size change the other pixels hold the picture's colours inverted, so an area no
    // rectangle covered differs from the picture.
    if (presented_.pixelWidth() != picture.pixelWidth() || presented_.pixelHeight() != picture.pixelHeight()) {
        presented_ = picture;
        for (auto& pixel : presented_.pixels()) pixel ^= 0x00FFFFFFu;
    }
    presentedRects_.clear();
    for (const Rect& r : rects) {
        const int x0 = std::max(r.x, 0);
        const int y0 = std::max(r.y, 0);
        // The sum is taken in long long so that x plus width cannot overflow. For example, {-10,
        // 5, 30, 4} on a 20-wide picture becomes {0, 5, 20, 4}.
        const int x1 =
            static_cast<int>(std::min<long long>(static_cast<long long>(r.x) + r.width, picture.pixelWidth()));
        const int y1 =
            static_cast<int>(std::min<long long>(static_cast<long long>(r.y) + r.height, picture.pixelHeight()));
        // A rectangle that is empty after clipping is neither copied nor recorded.
        if (x1 <= x0 || y1 <= y0) continue;
        // The rectangles are in the pixels the window shows, as a real window's are.
        for (int y = y0; y < y1; ++y) std::copy(picture.Row(y) + x0, picture.Row(y) + x1, presented_.Row(y) + x0);
        presentedRects_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    ++presentCount_;
}

HeadlessPlatform::HeadlessPlatform() : font_(std::make_shared<FixedFont>(6, 13)) {}

HeadlessPlatform::~HeadlessPlatform() = default;

std::unique_ptr<Window> HeadlessPlatform::CreateWindow(std::string_view title, int width, int height,
                                                       bool) {
    // Each window gets a fresh id from nextId_, and the last flag is ignored.
    return std::make_unique<HeadlessWindow>(*this, nextId_++, std::string(title), width, height);
}

HeadlessWindow* HeadlessPlatform::FindWindow(std::uint32_t id) {
    for (auto* w : windows_)
        if (w->Id() == id) return w;
    return nullptr;
}

void HeadlessPlatform::MoveKeyboard(std::uint32_t id) {
    // An unchanged target queues nothing, so repeated Show or Activate calls are quiet.
    if (id == keyboard_) return;
    Event e;
    if (keyboard_ != 0) {
        e.type = EventType::FocusLost;
        e.windowId = keyboard_;
        queue_.push_back(e);
    }
    keyboard_ = id;
    if (id != 0) {
        e.type = EventType::FocusGained;
        e.windowId = id;
        queue_.push_back(e);
    }
}

void HeadlessPlatform::PumpEvents(EventSink& sink) {
    // Only the events pending when the pass starts are delivered; events a handler posts wait for the
    // next pass, as with a real window system.
    std::deque<Event> pending;
    pending.swap(queue_);
    for (const auto& e : pending) {
        const bool input = e.type == EventType::MouseMove || e.type == EventType::MouseDown ||
                           e.type == EventType::MouseUp || e.type == EventType::MouseWheel ||
                           e.type == EventType::KeyDown || e.type == EventType::KeyUp ||
                           e.type == EventType::TextInput;
        if (input) {
            auto* w = FindWindow(e.windowId);
            // Input for a disabled window is dropped, while input for an id with no window and all
            // non-input events are still delivered.
            if (w != nullptr && !w->Enabled()) continue;
        }
        sink.OnEvent(e);
    }
}

void HeadlessPlatform::WaitEvents(int milliseconds) {
    // The clock moves only when nothing is pending, as a wait returns at once on pending events.
    if (queue_.empty() && milliseconds > 0) now_ += static_cast<std::uint32_t>(milliseconds);
}

void HeadlessPlatform::Sleep(int milliseconds) {
    if (milliseconds > 0) now_ += static_cast<std::uint32_t>(milliseconds);
}

bool HeadlessPlatform::PlayWave(const std::filesystem::path& file) {
    played_.push_back(file.string());
    // The file is recorded, and false reports that nothing was played.
    return false;
}

std::shared_ptr<const render::Font> HeadlessPlatform::OpenFont(std::string_view, double, int) {
    // Every request gets the same font, whatever the name, size or flags.
    return font_;
}

std::optional<std::string> HeadlessPlatform::Environment(std::string_view name) {
    // The values come from the platform's own map, not the process environment.
    auto it = environment_.find(std::string(name));
    if (it == environment_.end()) return std::nullopt;
    return it->second;
}

bool HeadlessPlatform::FileExists(const std::filesystem::path& path) { return PathExists(path); }

// A list set on the platform takes the place of the real drives.
std::vector<Drive> HeadlessPlatform::Drives() { return drives_ ? *drives_ : SystemDrives(); }

std::vector<std::string> HeadlessPlatform::Subfolders(const std::string& folder) {
    return ListSubfolders(folder);
}

std::vector<std::string> HeadlessPlatform::Files(const std::string& folder) { return ListFiles(folder); }

}  // namespace tev::platform

namespace tev::platform {

std::unique_ptr<FileWatch> HeadlessPlatform::CreateFileWatch() { return std::make_unique<HeadlessFileWatch>(*this); }

void HeadlessPlatform::ChangeFile(const std::filesystem::path& file) {
    // Every watch covering the file is marked; a file no watch covers changes nothing.
    for (auto* w : watches_)
        if (w->Watches(file)) w->MarkChanged();
}

bool HeadlessPlatform::Watched(const std::filesystem::path& file) const {
    return std::any_of(watches_.begin(), watches_.end(), [&](const HeadlessFileWatch* w) { return w->Watches(file); });
}

}  // namespace tev::platform
