#pragma once

#include "app/command_line.h"
#include "formats/air_writer.h"
#include "formats/frame_codec.h"
#include "formats/sff_writer.h"
#include "formats/sprite_diff.h"
#include "render/picture.h"
#include "model/character_model.h"

#include <iostream>
#include <string>
#include <vector>

namespace tev::app {

// The command-line modes; each returns the process exit status (0 done, 1 error, 2 wrong arguments).
int RunCheck(std::vector<std::string> args, const char* argv0);
int RunExport(std::vector<std::string> args, const char* argv0);
int RunPose(std::vector<std::string> args, const char* argv0);
int RunEdit(std::vector<std::string> args, const char* argv0);
int RunSff(std::vector<std::string> args, const char* argv0);
int RunAir(std::vector<std::string> args, const char* argv0);
int RunGallery(std::vector<std::string> args, const char* argv0);
int RunPreview(std::vector<std::string> args, const char* argv0);
int RunDiff(std::vector<std::string> args, const char* argv0);
int RunSheet(std::vector<std::string> args, const char* argv0);
// The window program, run when no mode is named (3: no window can be opened).
int RunWindow(std::vector<std::string> args, const char* argv0);

// Gives the command-line modes the window system's fonts for the labels of their sheets.
void UseWindowSystemFonts();

// Each mode's syntax: its usage text and the table of the options its parser takes.
const ModeSyntax& WindowSyntax();
const ModeSyntax& CheckSyntax();
const ModeSyntax& ExportSyntax();
const ModeSyntax& SffSyntax();
const ModeSyntax& AirSyntax();
const ModeSyntax& PoseSyntax();
const ModeSyntax& EditSyntax();
const ModeSyntax& GallerySyntax();
const ModeSyntax& PreviewSyntax();
const ModeSyntax& DiffSyntax();
const ModeSyntax& SheetSyntax();
// The window's syntax, then every mode's.
std::vector<const ModeSyntax*> AllModeSyntaxes();
// What "tev --help" prints: the modes, then the usage of each with all its options.
std::string ProgramHelp();

// The sprites of an export: the frames of the list named, or of the one list in the folder named.
std::vector<formats::SpriteFrame> ReadExportSprites(const std::string& given);
// Prints one line per sprite and the summary of the changes; 1 when anything differs, else 0.
int PrintSpriteChanges(const std::vector<formats::SpriteChange>& changes, std::ostream& out);

// The frame codec that writes a true-colour picture to `file`, chosen by its extension; raises
// UsageError naming the extensions there are for any other.
const formats::FrameCodec& PictureCodecFor(const std::string& file);
// Writes `picture` to `file` in the format its extension names, through a temporary name.
void WritePicture(const std::string& file, const render::Picture& picture);

// What the archive and animation file commands say on the way: the archive written, and an
// animation that makes no action because it writes no frame.
void SaySffStored(const formats::SffArchive& archive, const std::string& shown);
void SayNoAction(const model::CharacterModel& model, std::int32_t anim, const std::string& who,
                 std::ostream& out = std::cerr);
// Warns of each action whose scan entries come round together only after more ticks than an
// action's loop may take, so that it loops over its longest entry's period instead.
void WarnOfLongLoops(const std::vector<formats::AirAction>& actions, const model::CharacterModel& model,
                     const std::string& who, std::ostream& out = std::cerr);

}  // namespace tev::app
