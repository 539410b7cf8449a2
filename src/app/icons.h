#pragma once

#include "render/picture.h"

namespace tev::app {

// The colour that marks the transparent pixels of an icon, as the toolkit's buttons expect it.
inline constexpr render::Color kIconKey = 0x00FF00u;

// The pictures of the windows' buttons, drawn here as small pixel art on the green key. Each call
// draws a fresh 16 x 16 picture.
render::Picture LoadIcon();      // the main window's load button: a folder taking in an arrow
render::Picture WriteIcon();     // the write-frames button: a disk
render::Picture BrowseIcon();    // the picker button: a magnifying glass
render::Picture ContinueIcon();  // the message box's continue button: a green tick
render::Picture QuitIcon();      // the message box's quit button: a red cross
render::Picture EditIcon();      // the picker's edit button: a pencil
render::Picture ArrowUpIcon();   // the part list's scroll buttons
render::Picture ArrowDownIcon();

// The 32 x 32 warning sign of the message box: a yellow triangle with an exclamation mark.
render::Picture ExclamationIcon();
// The 32 x 32 sign of a notice: a blue disc with a white "i".
render::Picture InformationIcon();

// The 32 x 32 icon of the program's windows: a fighter in a stance, built of limbs with their pivots
// marked, on a rounded dark tile.
render::Picture AppIcon();

// Copies every pixel of a green-keyed icon but the key colour onto `target` at (x, y), clipped.
void DrawKeyedIcon(render::Picture& target, int x, int y, const render::Picture& icon);

}  // namespace tev::app
