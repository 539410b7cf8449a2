#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tev::model {

// A warning about a definition: its number, the line it points at (0: the whole file) and a text that
// names the file, the line, the word at fault, what was made of it and, where there is one, the fix.
struct Warning {
    std::int32_t number = 0;
    std::int32_t line = 0;
    std::string text;
};

// The error report the message box shows: a number and two lines. Problems the program can repair in
// user data are reported here and shown without waiting; the window connects `onShow`, headless
// callers collect the reports through it.
struct ErrorReport {
    std::int32_t ErrNumber = 0;
    std::array<std::string, 2> ErrText;
    std::function<void(const ErrorReport&)> onShow;
    // The warnings of the definition read last, in the order they were found; a read starts them
    // afresh. They change nothing of what is loaded.
    std::vector<Warning> warnings;

    void Show(std::int32_t number, std::string line1, std::string line2) {
        ErrNumber = number;
        ErrText[0] = std::move(line1);
        ErrText[1] = std::move(line2);
        if (onShow) onShow(*this);
    }

    void Warn(std::int32_t number, std::int32_t line, std::string text) {
        warnings.push_back({number, line, std::move(text)});
    }
};

}  // namespace tev::model
