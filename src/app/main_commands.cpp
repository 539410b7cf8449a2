#include "app/definition_picker.h"
#include "app/main_window.h"


namespace tev::app {

void MainWindow::LoadDefinition() {
    try {
        Command1[0]->SetEnabled(false);
        Command1[1]->SetEnabled(false);
        C2[8]->SetValue(0);
        engine.Load(Text1->GetText(), [this](const model::DefinitionInfo& info) { LoadControls(info); });
        Command1[0]->SetEnabled(true);
    } catch (...) {
        // The load ends here; the engine stays halted and the write-frames button off, so the preview
        // keeps its last picture until a load succeeds. The handler's guard shows the error.
        Command1[0]->SetEnabled(true);
        throw;
    }
}

void MainWindow::LoadControls(const model::DefinitionInfo& info) {
    auto& view = engine.view;
    AXFrame[9]->SetVisible(info.showAxisGroup);
    const render::Picture& image = engine.render.Pic_Ori;
    Pic_Ori->Move(Pic_Ori->left(), Pic_Ori->top(), image.width(), image.height());
    Pic_Ori->Show(image);
    GrowForPartImage();

    RebuildLists();
    // The engine has reset the view; the sliders show it.
    PicScr1[0]->SetValue(static_cast<std::int32_t>(view.ViewAngle));
    PicScr1[5]->SetValue(view.ViewZoom);
    PicScr1[6]->SetValue(view.ViewOffsetY);
    PicScr1[7]->SetValue(view.ViewOffsetX);
    PartImageMouseMove(kRefreshMarks, 0, -1, -1);

    reportLock = false;
    Command1[1]->SetEnabled(true);
    C2[3]->SetVisible(true);
    C2[3]->SetValue(0);
    C2[4]->SetValue(0);
    view.FrameDelay = static_cast<float>(PicScr1[1]->Value());
    PicScr1[1]->SetVisible(true);

    if (C2[2]->Value() == 2) C2[2]->SetValue(0);
    if (C2[2]->Value() == 3) C2[2]->SetValue(1);
    view.Paused = C2[2]->Value() != 0;
    Command1[2]->SetEnabled(view.Paused);
}

void MainWindow::WriteFrames() {
    Command1[1]->SetEnabled(false);
    if (!engine.view.OutputRequested) engine.view.OutputRequested = true;
}

void MainWindow::SingleStep() {
    auto& view = engine.view;
    if (!view.Paused) return;
    view.Paused = false;
    view.StepPending = true;
}

void MainWindow::ResetView() {
    const auto& screen = engine.view.ScreenInfo;
    PicScr1[0]->SetValue(360);
    SliderChange(0);
    PicScr1[5]->SetValue(100);
    SliderChange(5);
    PicScr1[6]->SetValue(screen.height / 2);
    SliderChange(6);
    PicScr1[7]->SetValue(screen.width / 2);
    SliderChange(7);
}

void MainWindow::OpenPicker() {
    if (picker_) return;
    picker_ = std::make_unique<DefinitionPicker>(*this);
}

void MainWindow::OptionSwitch(int k) {
    widgets::CheckButton& check = *C2[static_cast<std::size_t>(k)];
    const std::int32_t value = check.Value();
    if (value != 0 && value != 1) return;
    auto& view = engine.view;
    switch (k) {
        case 0: view.ShowMask = value == 1; break;
        case 1: view.ShowRotate = value == 1; break;
        case 2:
            view.Paused = value == 1;
            Command1[2]->SetEnabled(view.Paused);
            break;
        case 3:
            view.AutoScan = value != 0;
            Command1[1]->SetEnabled(!view.AutoScan);
            break;
        case 4:
            if (value == 1) {
                view.FrameDelay = -15.0f;
                PicScr1[1]->SetVisible(false);
            } else {
                view.FrameDelay = static_cast<float>(PicScr1[1]->Value());
                PicScr1[1]->SetVisible(true);
            }
            break;
        case 5: view.Use256Colors = value == 1; break;
        case 6: view.UseSystemPalette = value == 1; break;
        case 7: break;  // the display depth indicator cannot be changed
        case 8:
            if (value == 1) {
                // A list that cannot be created is reported by the switch-on, and the switch goes
                // back off so that it never shows a list that is not being written.
                if (!engine.SwitchListOn()) check.SetValue(0);
            } else {
                engine.SwitchListOff();
            }
            break;
        default: break;
    }
}

void MainWindow::PartHover(int i) {
    if (i < 0 || i >= model::kMaxParts) return;
    engine.model.Part[static_cast<std::size_t>(i) + 1].highlight = 4;
}

void MainWindow::PartClick(int i) {
    if (i < 0 || i >= model::kMaxParts) return;
    model::PartType& part = engine.model.Part[static_cast<std::size_t>(i) + 1];
    part.visible = Check1[static_cast<std::size_t>(i)]->Value() != 0;
    part.highlight = 4;
}

void MainWindow::ActionSelect() { SelectAnim(List1->ListIndex() - 1); }

void MainWindow::SliderChange(int k) {
    auto& view = engine.view;
    const std::int32_t value = PicScr1[static_cast<std::size_t>(k)]->Value();
    switch (k) {
        case 0: view.ViewAngle = static_cast<float>(value); break;
        case 1: view.FrameDelay = static_cast<float>(value); break;
        case 2:
        case 3:
        case 4: {
            view.ScreenInfo.bgColor = static_cast<std::int32_t>(
                render::Rgb(PicScr1[2]->Value(), PicScr1[3]->Value(), PicScr1[4]->Value()));
            engine.render.P0.textColor = static_cast<render::Color>(0xFFFFFF - view.ScreenInfo.bgColor);
            break;
        }
        case 5: view.ViewZoom = value; break;
        case 6: view.ViewOffsetY = value; break;
        case 7: view.ViewOffsetX = value; break;
        default: break;
    }
    Pump();
}

void MainWindow::NameFieldClick() { Text1->SelectFileName(); }

}  // namespace tev::app
