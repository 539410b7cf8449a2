/*
 * Folder listings, the drive list and environment lookups, done with std::filesystem and getenv,
 * reporting errors through error codes rather than exceptions. ListEntries does the work for both
 * listings: it walks one folder level, asks the caller's test whether to keep each entry, sorts
 * the names and can prefix them with the folder. An error while listing ends the walk early but
 * keeps the names already gathered.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace tev::platform {

namespace {

namespace fs = std::filesystem;

// Lists the entries of a folder that pass `keep`, sorted by name. Hidden entries (a leading ".")
// are left out as the system's own browsers do. An unreadable folder lists nothing.
template <typename Keep>
std::vector<std::string> ListEntries(const std::string& folder, Keep keep, bool fullPath) {
    std::vector<std::string> result;
    std::error_code ec;
    // An empty folder string lists the current folder, while fullPath then leaves the names
    // without a prefix.
    fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), ec);
    if (ec) return result;
    // Advancing with an error code instead of ++ keeps an unreadable entry from throwing; the
    // error ends the loop on the next pass.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        // An entry whose type cannot be read is dropped, not counted as a non-match that might
        // still pass.
        if (!keep(*it, typeError) || typeError) continue;
        result.push_back(name);
    }
    // std::sort on strings orders by byte value, so "B" comes before "a".
    std::sort(result.begin(), result.end());
    if (fullPath) {
        std::string base = folder;
        // A slash is added only when missing, so "docs" and "docs/" both give "docs/x".
        if (!base.empty() && base.back() != '/') base += '/';
        for (auto& name : result) name = base + name;
    }
    return result;
}

}  // namespace

std::optional<std::string> LookUpEnvironment(std::string_view name) {
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool PathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::vector<Drive> SystemDrives() {
    std::vector<Drive> drives{{"/", "/"}};
    // An unset or empty HOME adds nothing; otherwise the folder gets a trailing slash before the
    // checks.
    if (auto home = LookUpEnvironment("HOME"); home && !home->empty()) {
        std::string root = *home;
        if (root.back() != '/') root += '/';
        std::error_code ec;
        // A HOME of "/" would repeat the root entry, so only other folders are added.
        if (root != "/" && std::filesystem::is_directory(root, ec)) drives.push_back({"~", root});
    }
    return drives;
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
    return ListEntries(
        folder, [](const fs::directory_entry& e, std::error_code& ec) { return e.is_directory(ec); },
        true);
}

std::vector<std::string> ListFiles(const std::string& folder) {
    return ListEntries(
        folder, [](const fs::directory_entry& e, std::error_code& ec) { return e.is_regular_file(ec); },
        false);
}

}  // namespace tev::platform
