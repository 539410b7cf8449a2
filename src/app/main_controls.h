#pragma once

namespace tev::app {

// What the main window's panels share of its design: the window's size, its face and title, and the
// caption-table entries the controls show. Each panel names the indices of its own controls
// (AXFrame, Command1, C2, PicScr1) in its header.

// The face the main window's pictures draw text in; also the interface font when the caption file
// names none.
inline constexpr const char* kWindowFontName = "MS UI Gothic";
inline constexpr double kWindowFontPoints = 9.75;
inline constexpr int kJapaneseCharset = 128;

// The window's title, which the message box and the picker copy.
inline constexpr const char* kWindowTitle = "tev";

// The status line along the window's bottom edge, under every group.
inline constexpr int kStatusHeight = 16;

// The main window's client size at start, and its smallest; a part image wider or taller than the
// space beside the lists makes the window grow when it is loaded. What the user makes the window
// larger than the layout needs goes to the preview. The height holds the "MUGEN SFF" group at the
// bottom of the left column with its second row of controls, and the status line below it.
inline constexpr int kMainWidth = 566;
inline constexpr int kMainHeight = 475 + kStatusHeight;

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
