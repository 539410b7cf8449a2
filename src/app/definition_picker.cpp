#include "app/definition_picker.h"

#include "app/icons.h"
#include "app/main_window.h"

namespace tev::app {

DefinitionPicker::DefinitionPicker(MainWindow& main)
    : form(main.toolkit, kWindowTitle, kWidth, kHeight, false), main_(main) {
    form.window().SetTitle(kWindowTitle);
    // The browser walks from the drives down, so it is given the folder's absolute path.
    std::error_code ec;
    std::filesystem::path start = std::filesystem::absolute(main.appFolder, ec);
    if (ec) start = main.appFolder;
    Path1 = std::make_unique<widgets::Path>(form, start.lexically_normal().string());
    Path1->Move(8, 8, 153, 201);
    Button2 = std::make_unique<widgets::Button>(form);
    Button2->Move(4, 220, 73, 25);
    Button2->SetCaption("edit");
    Button2->SetPicture(EditIcon());

    Path1->PatternSet({"*.ini"});
    // Only the name goes into the name field; the load reads it from the chars folder.
    Path1->onFile = [this] { main_.Guarded([this] { main_.Text1->SetText(Path1->FileName()); }); };
    form.onClose = [this] { main_.UnloadPicker(); };
    form.window().Show();
}

DefinitionPicker::~DefinitionPicker() = default;

void DefinitionPicker::Unload() {
    Path1->SetVisible(false);
    Button2->SetVisible(false);
    form.window().Hide();
}

}  // namespace tev::app
