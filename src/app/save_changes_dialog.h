#pragma once

#include "widgets/button.h"
#include "widgets/form.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace tev::app {

class MainWindow;

// The question asked before unsaved rig edits would be lost, in a small dialog owned by the main
// window: Save (then go on), Discard (go on without them) or Cancel (stay). Esc and closing it
// cancel; Enter saves.
class SaveChangesDialog {
public:
    enum Answer { kSave = 0, kDiscard = 1, kCancel = 2 };
    SaveChangesDialog(MainWindow& main, std::string question, std::function<void(Answer)> answered);
    const std::string& question() const { return question_; }
    void Respond(Answer answer);

    widgets::Form form;
    std::array<std::unique_ptr<widgets::Button>, 3> Command1;

private:
    MainWindow& main_;
    std::string question_;
    std::function<void(Answer)> answered_;
    bool answeredOnce_ = false;
};

}  // namespace tev::app
