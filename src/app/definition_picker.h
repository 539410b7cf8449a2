#pragma once

#include "widgets/button.h"
#include "widgets/file_browser.h"
#include "widgets/form.h"

#include <memory>

namespace tev::app {

class MainWindow;

// frm_Dia: a small tool window with a file browser of definition files. Choosing a file puts its
// bare name into the main window's name field; the load button then reads it from the chars
// folder, whatever folder it was chosen in.
class DefinitionPicker {
public:
    static constexpr int kWidth = 169;
    static constexpr int kHeight = 251;

    // The load handler: builds the window with the browser in the application folder, filtered to
    // "*.ini", and shows it.
    explicit DefinitionPicker(MainWindow& main);
    ~DefinitionPicker();
    DefinitionPicker(const DefinitionPicker&) = delete;
    DefinitionPicker& operator=(const DefinitionPicker&) = delete;

    // The unload handler: hides every control and the window.
    void Unload();

    widgets::Form form;
    std::unique_ptr<widgets::Path> Path1;
    std::unique_ptr<widgets::Button> Button2;

private:
    MainWindow& main_;
};

}  // namespace tev::app
