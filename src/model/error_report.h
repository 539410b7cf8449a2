#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tev::model {

// The error report the message box shows: a number and two lines. Problems the program can repair in
// user data are reported here and shown without waiting; the window connects `onShow`, headless
// callers collect the reports through it.
struct ErrorReport {
    std::int32_t ErrNumber = 0;
    std::array<std::string, 2> ErrText;
    std::function<void(const ErrorReport&)> onShow;

    void Show(std::int32_t number, std::string line1, std::string line2) {
        ErrNumber = number;
        ErrText[0] = std::move(line1);
        ErrText[1] = std::move(line2);
        if (onShow) onShow(*this);
    }
};

}  // namespace tev::model
