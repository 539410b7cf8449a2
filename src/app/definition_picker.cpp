/*
 * Builds the definition picker dialog and handles its choices. The constructor disables the main
 * window and points a file browser at the normalised absolute chars folder, showing only "*.ini".
 * It then wires the browser, the close button and Esc back to the main window's UnloadPicker.
 * Choose puts the picked file's name into the main window's name field, and only for a file inside
 * chars does it unload the picker and run the data panel's load. Edit opens the selected file, or
 * chars/NAME from the name field, with the system editor command found at construction.
 */
#include "app/definition_picker.h"

#include "app/icons.h"
#include "app/main_window.h"
#include "app/panels/data_panel.h"
#include "app/panels/status_panel.h"
#include "widgets/text_box.h"
#include "app/status_line.h"
#include "platform/editor_launch.h"

namespace tev::app {

DefinitionPicker::DefinitionPicker(MainWindow& main)
    : form(main.toolkit, kWindowTitle, kWidth, kHeight, false), main_(main) {
    // The main window stays disabled while the picker exists, so input goes to the dialog.
    main.form.SetEnabled(false);
    form.window().SetTitle(kWindowTitle);
    form.window().SetOwner(&main.form.window());
    form.window().SetIcon(AppIcon(), kIconKey);
    // The browser walks from the drives down, so it is given the folder's absolute path.
    std::error_code ec;
    chars_ = std::filesystem::absolute(main.appFolder / "chars", ec);
    // When absolute fails, the joined relative path is kept, so the browser still opens and Choose
    // compares against that same form.
    if (ec) chars_ = main.appFolder / "chars";
    // Choose normalises the browser's folder too, so both sides compare in the same form, for
    // example "app/./chars" and "app/chars".
    chars_ = chars_.lexically_normal();
    Path1 = std::make_unique<widgets::Path>(form, chars_.string());
    Path1->Move(8, 8, 153, 201);
    Button2 = std::make_unique<widgets::Button>(form);
    Button2->Move(4, 220, 73, 25);
    Button2->SetCaption("edit");
    Button2->SetPicture(EditIcon());
    // The edit button gets a click handler only when an editor command is found; otherwise it is
    // hidden, so Edit runs only with editor_ set.
    if (auto editor = platform::SystemEditorCommand()) {
        editor_ = std::move(*editor);
        Button2->onClick = [this] { Edit(); };
    } else {
        Button2->SetVisible(false);
    }

    Path1->PatternSet({"*.ini"});
    Path1->onFile = [this] { main_.Guarded([this] { Choose(); }); };
    form.onClose = [this] { main_.UnloadPicker(); };
    form.onKey = [this](const platform::Event& e) {
        // Returning false leaves every other event, key-ups of Esc included, to the form.
        if (e.type != platform::EventType::KeyDown || e.key != platform::keys::kEscape) return false;
        main_.UnloadPicker();
        return true;
    };
    // With focus on the browser, arrow keys and Enter reach it as soon as the window shows.
    form.SetFocus(Path1.get());
    form.window().Show();
    form.window().Activate();
}

void DefinitionPicker::Choose() {
    // Only the name goes into the name field: the load reads it from the chars folder.
    const std::string name = Path1->FileName();
    std::filesystem::path folder(Path1->FilePath());
    // A folder path ending in a separator, such as "/x/chars/", has no filename; its parent_path
    // "/x/chars" is what compares equal to chars_.
    if (!folder.empty() && !folder.has_filename()) folder = folder.parent_path();
    const bool inChars = folder.lexically_normal() == chars_;
    // A local reference serves the calls after UnloadPicker, so those calls use no member of the
    // picker.
    MainWindow& main = main_;
    // The name is filled in before the check, so a file outside chars still lands in the name
    // field.
    main.data().Text1().SetText(name);
    if (!inChars) {
        main.status().Status().Show(name + " is not in chars: the load button reads chars/" + name);
        return;
    }
    main.UnloadPicker();
    main.data().onLoad();
}

void DefinitionPicker::Edit() {
    std::filesystem::path file;
    const auto& entries = Path1->entries();
    const int row = Path1->selectedRow();
    // A selected row is used only when it is in range and is a file; no selection (-1) or a folder
    // row falls back to the name field, joined onto chars.
    if (row >= 0 && static_cast<std::size_t>(row) < entries.size() && entries[static_cast<std::size_t>(row)].kind ==
                                                                          widgets::Path::kFile) {
        file = entries[static_cast<std::size_t>(row)].path;
    } else if (!main_.data().Text1().GetText().empty()) {
        file = chars_ / main_.data().Text1().GetText();
    }
    std::error_code ec;
    // With an error code, is_regular_file returns false instead of throwing for a missing or
    // unreadable path.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        main_.status().Status().Show("edit: select a definition first");
        return;
    }
    // The path is one argument of its own: no shell sees it.
    std::vector<std::string> command = editor_;
    command.push_back(file.string());
    // Only the program's file name is shown, for example "/usr/bin/vim" shows as "vim".
    const std::string program = std::filesystem::path(editor_[0]).filename().string();
    if (platform::LaunchDetached(command)) {
        main_.status().Status().Show("editing " + file.filename().string() + " in " + program);
    } else {
        main_.status().Status().Show("edit: " + program + " could not be started");
    }
}

DefinitionPicker::~DefinitionPicker() = default;

void DefinitionPicker::Unload() {
    Path1->SetVisible(false);
    Button2->SetVisible(false);
    form.window().Hide();
}

}  // namespace tev::app
