#pragma once

namespace tev::app {

// The indices of the main window's control arrays and of the caption-table entries they show.
// The arrays keep the names of the window's design (Command1, C2, PicScr1, AXFrame, UiText).

// Command1: the push buttons.
inline constexpr int kCommandLoad = 0;
inline constexpr int kCommandWriteFrames = 1;
inline constexpr int kCommandStep = 2;
inline constexpr int kCommandResetView = 3;
inline constexpr int kCommandBrowse = 4;    // opens the definition picker
inline constexpr int kCommandBuildSff = 5;  // writes the frames, the list, the sprite archive and the animation file
inline constexpr int kCommandCount = 6;

// C2: the option switches (check buttons).
inline constexpr int kSwitchMask = 0;
inline constexpr int kSwitchRotate = 1;
inline constexpr int kSwitchPause = 2;
inline constexpr int kSwitchAutoScan = 3;
inline constexpr int kSwitchSpeedUp = 4;
inline constexpr int kSwitch256Colors = 5;
inline constexpr int kSwitchSystemPalette = 6;
inline constexpr int kSwitchTrueColor = 7;  // shows the display depth; the user cannot change it
inline constexpr int kSwitchSffList = 8;    // writes the sffmaker list along with the frames
inline constexpr int kSwitchPcx = 9;        // written frames are PCX (256-colour modes only)
inline constexpr int kSwitchReloadOnChange = 10;  // reloads the definition when it or its image changes on disk
inline constexpr int kSwitchOnion = 11;           // the preview shows the frames around the one it shows
inline constexpr int kSwitchBoxes = 12;           // the preview shows the frame's collision boxes
inline constexpr int kSwitchCount = 13;

// PicScr1: the sliders.
inline constexpr int kSliderAngle = 0;
inline constexpr int kSliderFrameDelay = 1;
inline constexpr int kSliderRed = 2;  // red, green and blue of the background colour
inline constexpr int kSliderGreen = 3;
inline constexpr int kSliderBlue = 4;
inline constexpr int kSliderZoom = 5;
inline constexpr int kSliderOffsetY = 6;
inline constexpr int kSliderOffsetX = 7;
inline constexpr int kSliderOnionFrames = 8;  // the onion skin's frames on either side, 1 to 5
inline constexpr int kSliderCount = 9;

// AXFrame: the titled frames around the groups of controls.
inline constexpr int kFrameData = 0;
inline constexpr int kFrameViewer = 1;
inline constexpr int kFrameBgColor = 2;
inline constexpr int kFrameScreen = 3;
inline constexpr int kFrameOutput = 4;
inline constexpr int kFramePlay = 5;
inline constexpr int kFrameParts = 6;
inline constexpr int kFrameActions = 7;
inline constexpr int kFramePartImage = 8;
inline constexpr int kFrameSffList = 9;  // shown when the loaded definition names an axis part
inline constexpr int kFrameCount = 10;

// UiText: the caption-table entries (chr[n] of the caption file).
inline constexpr int kCaptionFrameData = 2;
inline constexpr int kCaptionLoad = 3;
inline constexpr int kCaptionNameField = 4;  // the definition's file name the field starts with
inline constexpr int kCaptionFrameViewer = 5;
inline constexpr int kCaptionFrameBgColor = 6;
inline constexpr int kCaptionFrameScreen = 7;
inline constexpr int kCaptionRotate = 8;
inline constexpr int kCaptionResetView = 9;
inline constexpr int kCaptionFrameOutput = 10;
inline constexpr int kCaption256Colors = 11;
inline constexpr int kCaptionSystemPalette = 12;
inline constexpr int kCaptionTrueColor = 13;
inline constexpr int kCaptionWriteFrames = 14;
inline constexpr int kCaptionAutoScan = 15;
inline constexpr int kCaptionFramePlay = 16;
inline constexpr int kCaptionSpeedUp = 17;
inline constexpr int kCaptionMask = 18;
inline constexpr int kCaptionPause = 19;
inline constexpr int kCaptionStep = 20;
inline constexpr int kCaptionFrameParts = 21;
inline constexpr int kCaptionDefault = 22;  // the first part row and the action list's first row
inline constexpr int kCaptionFrameActions = 23;
inline constexpr int kCaptionFramePartImage = 25;
inline constexpr int kCaptionFrameSffList = 26;
inline constexpr int kCaptionListSwitch = 27;  // also drawn over the preview while the list is open
inline constexpr int kCaptionQuit = 28;        // the message box's buttons
inline constexpr int kCaptionContinue = 29;

}  // namespace tev::app
