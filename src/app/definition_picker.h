#pragma once

#include "widgets/button.h"
#include "widgets/file_browser.h"
#include "widgets/form.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tev::app {

class MainWindow;

// frm_Dia: a small dialog of the main window with a file browser of definition files; the main
// window takes no input while it shows. Choosing a file in the chars folder puts its name into the
// main window's name field, closes the picker and loads it as the load button does. A file chosen
// elsewhere only has its name filled in (the load reads names from chars) and the status line says
// so. Enter chooses the selected row, Esc closes the picker. The edit button opens the selected
// definition (else the one the name field names, in chars) in the user's editor, apart from the
// program; it is hidden when no editor can be found (platform::SystemEditorCommand).
class DefinitionPicker {
public:
    static constexpr int kWidth = 169;
    static constexpr int kHeight = 251;

    // The load handler: builds the window with the browser in the chars folder, filtered to
    // "*.ini", and shows it with the keyboard on the browser.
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
    void Choose();
    void Edit();

    MainWindow& main_;
    std::filesystem::path chars_;
    std::vector<std::string> editor_;  // the editor's command, without the file
};

}  // namespace tev::app
