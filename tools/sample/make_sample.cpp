// Writes the sample data that ships with tev: the caption file tev.ini and the two sample characters
// in chars/ (part images and definitions). Everything is drawn and written from the fixed data in
// this file, so a second run gives the same bytes.
//
//   make_sample DATA_FOLDER     (the repository's data/ folder)

#include "sample_art.h"

#include "base/error.h"
#include "base/files.h"
#include "base/text_encoding.h"
#include "formats/bmp_writer.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace tev::sample {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------------
// Palette. Entry 0 is the transparent colour; nothing else uses it, and no entry is near the pure
// green of the output canvas, so written frames trim and match cleanly.

constexpr std::uint8_t kOutline = 1;
// Single palette entries, one colour each. kOutline is handed to every Painter in DrawSheet and is
// used for lines and dots. kEyeWhite is used only for the two eye dots of the unhurt head.
constexpr std::uint8_t kEyeWhite = 2;

// Each Ramp names three palette indices, which MakePalette reads as dark, mid and light. The
// twelve ramps take indices 3 to 38 with none shared, so every index from 0 to 38 gets exactly one
// colour and any higher index keeps its default.
constexpr Ramp kSkin{3, 4, 5};
// The *Far ramps are the same materials a shade darker. They reach the far-side limbs through
// kFar.
constexpr Ramp kSkinFar{6, 7, 8};
constexpr Ramp kGi{9, 10, 11};
constexpr Ramp kGiFar{12, 13, 14};
constexpr Ramp kBelt{15, 16, 17};
constexpr Ramp kHair{18, 19, 20};
constexpr Ramp kBand{21, 22, 23};
// Metal, teal, lamp and rubber serve only the robot; the fighter draws with the skin, gi, belt,
// hair and band ramps.
constexpr Ramp kMetal{24, 25, 26};
constexpr Ramp kMetalDark{27, 28, 29};
constexpr Ramp kTeal{30, 31, 32};
constexpr Ramp kLamp{33, 34, 35};
constexpr Ramp kRubber{36, 37, 38};

Palette MakePalette() {
    Palette palette{};  // unused entries stay black
    palette[0] = {255, 0, 255};
    palette[kOutline] = {34, 22, 30};
    palette[kEyeWhite] = {236, 236, 228};
    // Writes the three shades of one ramp. The lambda captures palette by reference, so each call
    // fills the array that is returned.
    const auto ramp = [&](Ramp r, Rgb dark, Rgb mid, Rgb light) {
        palette[r.dark] = dark;
        palette[r.mid] = mid;
        palette[r.light] = light;
    };
    // Each call lists the shades from dark to light, matching the ramp's dark, mid and light
    // indices.
    ramp(kSkin, {178, 112, 80}, {226, 160, 120}, {248, 204, 164});
    ramp(kSkinFar, {148, 92, 68}, {194, 134, 102}, {220, 172, 138});
    ramp(kGi, {30, 50, 122}, {52, 90, 182}, {104, 142, 222});
    ramp(kGiFar, {22, 36, 96}, {40, 70, 148}, {78, 114, 188});
    ramp(kBelt, {20, 20, 26}, {52, 50, 62}, {92, 90, 104});
    ramp(kHair, {30, 20, 16}, {62, 42, 30}, {102, 72, 52});
    ramp(kBand, {140, 22, 22}, {202, 42, 40}, {242, 92, 80});
    ramp(kMetal, {96, 104, 116}, {150, 160, 172}, {204, 212, 222});
    ramp(kMetalDark, {60, 66, 78}, {98, 106, 120}, {140, 148, 162});
    ramp(kTeal, {20, 96, 104}, {34, 146, 152}, {96, 198, 196});
    ramp(kLamp, {204, 120, 16}, {246, 186, 40}, {255, 236, 140});
    ramp(kRubber, {26, 26, 30}, {56, 56, 62}, {88, 88, 96});
    return palette;
}

// ---------------------------------------------------------------------------------------------------
// Character "20": a martial artist facing right. Every limb is drawn hanging straight down from its
// pivot, the joint it turns about; the far-side limbs use darker shades than the near ones.

struct Look {
    // Ramp for bare skin: forearms, hands, fists, feet and the lower end of the shins.
    Ramp skin;
    // Ramp for the gi: upper arms, thighs and the upper part of the shin, the trouser leg.
    Ramp cloth;
};

// Both looks are constexpr objects with static storage, so the pointers kept in Sprite::look stay
// valid for the whole run. kNear goes with every *_front sprite and kFar with every *_back one.
constexpr Look kNear{kSkin, kGi};
constexpr Look kFar{kSkinFar, kGiFar};

// Coordinates are local to the 30 by 40 torso cell. Its pivot (15, 37) sits near the bottom edge
// at the waist, so the body rises up from the pivot rather than hanging from it.
void DrawTorso(Painter& p) {
    p.Capsule({15, 11}, {15, 30}, 10.5, 9, kGi);
    p.Capsule({18, 4}, {18, 10}, 3, 1, kSkin);  // the collar opening
    p.Line({12, 3}, {18, 16}, kOutline);          // edge of the lapel
    p.Capsule({6, 33}, {24, 33}, 3, 3, kBelt);
    p.Ellipse({21, 36}, 2.2, 3, kBelt);  // the knot
}

// The hips ellipse is centred at (13, 8), next to the cell's pivot (13, 7), so the root part turns
// about its middle.
void DrawHips(Painter& p) { p.Ellipse({13, 8}, 9.5, 6.5, kGi); }

// Both faces share the 24 by 28 cell and the pivot (10, 24) at the base of the neck. The hit
// animation swaps in the head_hurt rectangle through a key, and because the pivots match, the head
// stays on the neck during the swap.
void DrawHead(Painter& p, bool hurt) {
    p.Capsule({10, 17}, {10, 23}, 3.5, 3.5, kSkin);  // neck
    p.Ellipse({12, 12}, 9, 10, kSkin);
    p.Ellipse({20.5, 13.5}, 2, 2, kSkin);  // nose
    p.Capsule({7, 7}, {14, 4.5}, 6, 4.5, kHair);
    p.Ellipse({8.5, 13}, 2, 3, kSkin);  // ear
    p.Capsule({4, 8}, {19, 6}, 1.6, 1.6, kBand);
    p.Capsule({3, 9}, {1.5, 16}, 1.5, 1, kBand);  // the ends of the headband
    // Hurt face: two strokes meeting at (18, 12) draw the shut eye, and a small band-coloured
    // mouth has a dark dot in it.
    if (hurt) {
        p.Line({15, 10}, {18, 12}, kOutline);  // eye screwed shut
        p.Line({15, 13}, {18, 12}, kOutline);
        p.Ellipse({18, 18}, 1.8, 1.6, kBand);  // mouth open
        p.Dot(18, 18, kOutline);
    } else {
        p.Line({15, 9}, {18, 9}, kOutline);  // brow
        p.Dot(16, 11, kEyeWhite);
        p.Dot(17, 11, kOutline);
        p.Dot(16, 12, kEyeWhite);
        p.Dot(17, 12, kOutline);
        p.Line({17, 18}, {19, 18}, kOutline);
    }
}

// From the shoulder pivot (6, 5) the capsule runs straight down to y 20 inside its 12 by 26 cell.
// The look's cloth ramp picks near or far shading.
void DrawUpperArm(Painter& p, const Look& look) { p.Capsule({6, 6}, {6, 20}, 5.5, 4.5, look.cloth); }

// Bare-skin forearm hanging from the elbow pivot (5, 4) of its 10 by 24 cell.
void DrawForearm(Painter& p, const Look& look) {
    p.Capsule({5, 4}, {5, 19}, 4, 3.2, look.skin);
}

// Open hand hanging from the wrist pivot (6, 3). The thumb sits to the right, the way the
// character faces.
void DrawHand(Painter& p, const Look& look) {
    p.Ellipse({6, 6}, 4, 4.2, look.skin);
    p.Capsule({6, 8}, {6.5, 12}, 3, 2.5, look.skin);
    p.Capsule({9, 5}, {10, 9}, 1.6, 1.3, look.skin);  // thumb
}

// The fist uses the same 12 by 15 cell size and the same pivot (6, 3) as the hand. This lets the
// punch swap the hand's rectangle for {rect:fist_back} without moving the wrist.
void DrawFist(Painter& p, const Look& look) {
    p.Ellipse({6, 8}, 5, 5.5, look.skin);
    p.Capsule({8.5, 5}, {9.5, 9}, 1.8, 1.5, look.skin);  // thumb
    // Three outline dots along the bottom mark the fingers curled into the fist.
    p.Dot(4, 11, kOutline);
    p.Dot(6, 11, kOutline);
    p.Dot(8, 11, kOutline);
}

// Thigh in gi cloth, hanging from the hip pivot (7, 5) of its 14 by 34 cell.
void DrawThigh(Painter& p, const Look& look) { p.Capsule({7, 6}, {7, 28}, 6.5, 5, look.cloth); }

// The skin capsule spans y 18 to 29.5 and the cloth capsule y 5 to 21. The two overlap only from
// 18 to 21, so bare skin shows toward the ankle end.
void DrawShin(Painter& p, const Look& look) {
    p.Capsule({6, 18}, {6, 29.5}, 3, 3, look.skin);
    p.Capsule({6, 5}, {6, 21}, 5, 4.5, look.cloth);
}

// Foot: a short skin stub at the ankle pivot (6, 3), then the sole running right to about x 20,
// the direction the fighter faces. The 22 by 12 cell is wider than it is tall to fit the sole.
void DrawFoot(Painter& p, const Look& look) {
    p.Capsule({6, 4}, {6, 7}, 3.5, 3.5, look.skin);
    p.Capsule({5, 8}, {16, 8.5}, 3.2, 2.6, look.skin);
    p.Ellipse({17.5, 8.5}, 3, 2.5, look.skin);
}

// ---------------------------------------------------------------------------------------------------
// Character "old": a small tracked robot.

void DrawTreads(Painter& p) {
    // Tracks: one rubber capsule across the cell, with metal wheels at x 8, 18 and 28. The part's
    // pivot (18, 14) lies under the middle wheel, at the ground line.
    p.Capsule({6, 9}, {30, 9}, 5, 5, kRubber);
    for (double x : {8.0, 18.0, 28.0}) p.Ellipse({x, 9}, 3, 3, kMetal);
}

// Robot body: a tall teal capsule carrying a metal panel and two lamp dots in different shades.
// Its pivot (15, 25) is near the bottom, where it stands on the tracks.
void DrawRobotBody(Painter& p) {
    p.Capsule({15, 12}, {15, 16}, 11, 11, kTeal);
    p.Ellipse({15, 15}, 6, 5, kMetal);
    p.Dot(13, 15, kLamp.mid);
    p.Dot(17, 15, kLamp.dark);
}

// Robot head: a dark neck stub near the pivot (12, 16), a metal dome, and a lamp-coloured visor on
// the right side.
void DrawRobotHead(Painter& p) {
    p.Capsule({12, 13}, {12, 15}, 2.5, 2.5, kMetalDark);
    p.Ellipse({12, 9}, 10, 7, kMetal);
    p.Capsule({14, 9}, {20, 9}, 2.5, 2.5, kLamp);  // visor
}

// A thin rod rising from its pivot (3, 14) at the bottom of the 6 by 16 cell.
void DrawAntenna(Painter& p) { p.Capsule({3, 2}, {3, 14}, 1.2, 1.2, kMetalDark); }

// The light fills nearly all of its 6 by 6 cell. old.ini draws it at scale 2, and its idle
// animation scales it by 0.75 to make it pulse.
void DrawLight(Painter& p) { p.Ellipse({3, 3}, 2.9, 2.9, kLamp); }

// A metal capsule down from the shoulder pivot (5, 4), with a darker joint disc drawn at the
// pivot.
void DrawRobotArm(Painter& p) {
    p.Capsule({5, 4}, {5, 17}, 3.5, 3, kMetal);
    p.Ellipse({5, 4}, 4, 4, kMetalDark);
}

// Both prongs start at the claw's pivot (7, 2) and spread sideways. When open, the spread is 6 and
// the tips land at x 1 and 13, still inside the 14-pixel cell; when closed it is 4, putting them
// at 3 and 11.
void DrawClaw(Painter& p, bool open) {
    const double spread = open ? 6 : 4;
    p.Capsule({7, 2}, {7 - spread, 9}, 2, 1.5, kMetalDark);
    p.Capsule({7, 2}, {7 + spread, 9}, 2, 1.5, kMetalDark);
    p.Ellipse({7, 3}, 3, 2.5, kMetal);
}

// ---------------------------------------------------------------------------------------------------
// Sheets: the cells in layout order with their sizes and pivots, and the drawing of each.

struct Sprite {
    Cell cell;                                 // name, size and pivot; the layout adds the position
    void (*draw)(Painter&, const Sprite&);     // null for an empty cell
    // The shading read by the lambdas that need it. Sprites made without a look leave it null, and
    // only the lambdas of sprites given kNear or kFar dereference it.
    const Look* look = nullptr;
};

// Builds one sprite with its position left at 0, 0; PackShelves in DrawSheet gives the cell its
// place on the sheet.
Sprite Make(const char* name, int w, int h, int pivotX, int pivotY, void (*draw)(Painter&, const Sprite&),
            const Look* look = nullptr) {
    return Sprite{Cell{name, 0, 0, w, h, pivotX, pivotY}, draw, look};
}

// The fighter's cells, in layout order. These names are the ones kFighterDefinition's placeholders
// refer to, so renaming one here means renaming it there too, or Expand throws. Each lambda
// captures nothing, so it converts to the plain function pointer that Sprite::draw holds.
std::vector<Sprite> FighterSprites() {
    // The last entry, the 1 by 1 marker, has no drawing. It exists so that the axis and body_axis
    // parts have a rectangle to name.
    return {
        Make("torso", 30, 40, 15, 37, [](Painter& p, const Sprite&) { DrawTorso(p); }),
        Make("hips", 26, 18, 13, 7, [](Painter& p, const Sprite&) { DrawHips(p); }),
        Make("head", 24, 28, 10, 24, [](Painter& p, const Sprite&) { DrawHead(p, false); }),
        Make("head_hurt", 24, 28, 10, 24, [](Painter& p, const Sprite&) { DrawHead(p, true); }),
        Make("thigh_front", 14, 34, 7, 5, [](Painter& p, const Sprite& s) { DrawThigh(p, *s.look); }, &kNear),
        Make("thigh_back", 14, 34, 7, 5, [](Painter& p, const Sprite& s) { DrawThigh(p, *s.look); }, &kFar),
        Make("shin_front", 12, 33, 6, 4, [](Painter& p, const Sprite& s) { DrawShin(p, *s.look); }, &kNear),
        Make("shin_back", 12, 33, 6, 4, [](Painter& p, const Sprite& s) { DrawShin(p, *s.look); }, &kFar),
        Make("arm_front", 12, 26, 6, 5, [](Painter& p, const Sprite& s) { DrawUpperArm(p, *s.look); }, &kNear),
        Make("arm_back", 12, 26, 6, 5, [](Painter& p, const Sprite& s) { DrawUpperArm(p, *s.look); }, &kFar),
        Make("forearm_front", 10, 24, 5, 4, [](Painter& p, const Sprite& s) { DrawForearm(p, *s.look); }, &kNear),
        Make("forearm_back", 10, 24, 5, 4, [](Painter& p, const Sprite& s) { DrawForearm(p, *s.look); }, &kFar),
        Make("hand_front", 12, 15, 6, 3, [](Painter& p, const Sprite& s) { DrawHand(p, *s.look); }, &kNear),
        Make("hand_back", 12, 15, 6, 3, [](Painter& p, const Sprite& s) { DrawHand(p, *s.look); }, &kFar),
        Make("fist_front", 12, 15, 6, 3, [](Painter& p, const Sprite& s) { DrawFist(p, *s.look); }, &kNear),
        Make("fist_back", 12, 15, 6, 3, [](Painter& p, const Sprite& s) { DrawFist(p, *s.look); }, &kFar),
        Make("foot_front", 22, 12, 6, 3, [](Painter& p, const Sprite& s) { DrawFoot(p, *s.look); }, &kNear),
        Make("foot_back", 22, 12, 6, 3, [](Painter& p, const Sprite& s) { DrawFoot(p, *s.look); }, &kFar),
        Make("marker", 1, 1, 0, 0, nullptr),
    };
}

// The robot's cells, placed on a sheet of their own. The name head repeats one of the fighter's
// names without clashing, because each sheet gets its own name map.
std::vector<Sprite> RobotSprites() {
    return {
        Make("treads", 36, 16, 18, 14, [](Painter& p, const Sprite&) { DrawTreads(p); }),
        Make("body", 30, 28, 15, 25, [](Painter& p, const Sprite&) { DrawRobotBody(p); }),
        Make("head", 24, 18, 12, 16, [](Painter& p, const Sprite&) { DrawRobotHead(p); }),
        Make("antenna", 6, 16, 3, 14, [](Painter& p, const Sprite&) { DrawAntenna(p); }),
        Make("light", 6, 6, 3, 3, [](Painter& p, const Sprite&) { DrawLight(p); }),
        Make("arm", 10, 22, 5, 4, [](Painter& p, const Sprite&) { DrawRobotArm(p); }),
        Make("claw", 14, 12, 7, 2, [](Painter& p, const Sprite&) { DrawClaw(p, false); }),
        Make("claw_open", 14, 12, 7, 2, [](Painter& p, const Sprite&) { DrawClaw(p, true); }),
    };
}

// The result of drawing one sheet: its pixels, plus each sprite's placed cell looked up by name,
// which Expand needs.
struct DrawnSheet {
    Sheet sheet;
    std::map<std::string, Cell> cells;
};

// Packs the sprites' cells into the given width, allocates a sheet of the resulting height, and
// draws each sprite into its cell. After packing, cells[i] is paired with sprites[i], so the
// packing must keep the input order.
DrawnSheet DrawSheet(const std::vector<Sprite>& sprites, int width) {
    std::vector<Cell> cells;
    for (const Sprite& s : sprites) cells.push_back(s.cell);
    int height = 0;
    // PackShelves returns the placed cells and writes the height it needed into height. That
    // height must be known before the Sheet below can be built.
    cells = PackShelves(std::move(cells), width, 4, height);
    DrawnSheet result{Sheet(width, height), {}};
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // A sprite with a null draw leaves its cell blank but still gets a name entry below, so
        // {rect:marker} can expand.
        if (sprites[i].draw != nullptr) {
            // The painter is bound to this cell, so the draw functions work in coordinates local
            // to it; kOutline is handed over as the outline index.
            Painter painter(result.sheet, cells[i], kOutline);
            sprites[i].draw(painter, sprites[i]);
        }
        // emplace never replaces an existing key, so if two sprites shared a name, the first one's
        // cell would be kept.
        result.cells.emplace(cells[i].name, cells[i]);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Definitions. A placeholder {kind:cell} is replaced by the cell's numbers: "rect" gives
// "x, y, w, h", "center" gives "px, py", and "x", "y", "w", "h", "px", "py" give one number each.

std::string Expand(const std::string& text, const std::map<std::string, Cell>& cells) {
    // Walks the text from one '{' to the next, copying the literal text between placeholders and
    // appending each placeholder's value. For example, if the hips cell were placed at (40, 0),
    // "rect = {rect:hips}" would become "rect = 40, 0, 26, 18" and "center = {center:hips}" would
    // become "center = 13, 7".
    std::string out;
    std::size_t at = 0;
    while (true) {
        // Every '{' starts a placeholder, even inside a ';' comment of a definition, so a comment
        // holding a brace makes the run throw.
        const std::size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        // Both the '}' and the ':' are searched from the '{'. A colon found beyond the closing
        // brace, as in "{rect} a:b", is rejected rather than read past the placeholder.
        const std::size_t close = text.find('}', open);
        const std::size_t colon = text.find(':', open);
        if (close == std::string::npos || colon == std::string::npos || colon > close) {
            // The message quotes up to 20 characters starting at the bad '{'; substr stops at the
            // end of the text if fewer remain.
            throw Error(kErrBadFileName,
                        "Bad placeholder in a sample definition near \"" + text.substr(open, 20) + "\"");
        }
        // kind is the text between '{' and ':', and name the text from ':' to '}'. Both are used
        // exactly as found, so added spaces or different letter case make the lookups below fail.
        const std::string kind = text.substr(open + 1, colon - open - 1);
        const std::string name = text.substr(colon + 1, close - colon - 1);
        const auto found = cells.find(name);
        // A name with no cell on this sheet is an error, so each definition can refer only to
        // cells drawn on its own sheet.
        if (found == cells.end()) throw Error(kErrBadFileName, "Bad placeholder: no sprite named " + name);
        const Cell& c = found->second;
        // All nine renderings are built for every placeholder, and the one matching kind is picked
        // out. center gives the pivot, not the middle of the rectangle.
        const std::map<std::string, std::string> values = {
            {"rect", std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.w) + ", " +
                         std::to_string(c.h)},
            {"center", std::to_string(c.pivotX) + ", " + std::to_string(c.pivotY)},
            {"x", std::to_string(c.x)},
            {"y", std::to_string(c.y)},
            {"w", std::to_string(c.w)},
            {"h", std::to_string(c.h)},
            {"px", std::to_string(c.pivotX)},
            {"py", std::to_string(c.pivotY)},
        };
        const auto value = values.find(kind);
        if (value == values.end()) throw Error(kErrBadFileName, "Bad placeholder kind: " + kind);
        // Copies the literal text since the previous placeholder, then the value that replaces
        // this one.
        out += text.substr(at, open - at);
        out += value->second;
        // Resumes after the '}', so the text of an inserted value is never scanned again.
        at = close + 1;
    }
    // Appends the text after the last placeholder. For a text with no '{' at all, this is the
    // whole input, unchanged.
    out += text.substr(at);
    return out;
}

// The format's own encoding: UTF-16 little-endian with a byte-order mark, lines ended by CR LF.
std::string EncodeDefinitionText(const std::string& text) {
    // Puts a CR before each LF, so "a\nb" becomes "a\r\nb". A CR already standing before an LF
    // would be doubled, so the input must use bare LF line ends.
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // The CR LF text is then converted to UTF-16 little-endian. All three written .ini files pass
    // through here.
    return EncodeUtf16LE(crlf, true);
}

// The definitions of the two characters. The fighter uses the block dialect and, across its
// animations, every column and form of a key line; the robot uses every key of the older dialect.

constexpr const char* kFighterDefinition = R"ini(tev v1.00
; Sample character "20" of tev: a fighter in a blue gi, facing right.
; Written by tools/sample/make_sample together with its part image 20.bmp.
;
; A definition is read line by line. A ";" starts a comment that runs to the end of the line,
; blanks and tabs around keys and values do not matter, and keys and part names are matched
; without regard to letter case. The first line "tev v1.00" selects the block dialect used here:
; the character is a block between "beginpart" and "endpart", and each part a block inside it.

beginpart[0]                 ; the character; the number in brackets is not used here
  res  = 20.bmp              ; the part image, in the chars folder
  max  = 17                  ; the number of parts, 1 to 49
  axis = axis                ; the part whose pivot is the axis of written frames

  ; beginpart[index] name opens part number index (1 to max) and names it. Inside:
  ;   layer  = drawing layer: higher layers are drawn over lower ones; below 1 not at all
  ;   parent = the part this one hangs from: a name in double quotes or a part number, 0 for none
  ;   rect   = x, y, width, height of the part's rectangle in the part image
  ;   center = the pivot inside that rectangle: the part turns about it and hangs from it
  ;   pos    = x, y of the pivot relative to the parent's pivot, (not read), own angle in degrees
  ;   scale  = x, y drawing scale (1, 1 when the line is left out)
  ; Angles grow counter-clockwise on the screen. Every limb is drawn hanging straight down from
  ; its pivot, so an angle of 90 points it forward (to the right) and -90 backward.

  beginpart[1] hips          ; the root: every other part hangs from it, directly or not
    layer  = 5
    parent = 0
    rect   = {rect:hips}
    center = {center:hips}
    pos    = 0, -2, 0, 0     ; the hip joint, 62 pixels above the ground
    scale  = 1, 1
  endpart

  beginpart[2] torso
    layer  = 5               ; the same layer as the hips: equal layers draw in part order
    parent = "hips"
    rect   = {rect:torso}
    center = {center:torso}  ; the waist
    pos    = 1, -4, 0, 0
  endpart

  beginpart[3] head
    layer  = 6
    parent = "torso"
    rect   = {rect:head}
    center = {center:head}   ; the base of the neck
    pos    = 2, -35, 0, -5   ; chin tucked in by 5 degrees
  endpart

  ; The far arm, behind the body.
  beginpart[4] arm_back
    layer  = 2
    parent = "torso"
    rect   = {rect:arm_back}
    center = {center:arm_back}  ; the shoulder
    pos    = -1, -30, 0, 65      ; the lead hand of the guard
  endpart

  beginpart[5] forearm_back
    layer  = 2
    parent = "arm_back"
    rect   = {rect:forearm_back}
    center = {center:forearm_back}  ; the elbow
    pos    = 0, 18, 0, 65            ; bent up into a guard
  endpart

  beginpart[6] hand_back
    layer  = 2
    parent = 5               ; a parent may also be given by its number
    rect   = {rect:hand_back}
    center = {center:hand_back}  ; the wrist
    pos    = 0, 16, 0, -15
  endpart

  beginpart[7] thigh_back
    layer  = 3
    parent = "hips"
    rect   = {rect:thigh_back}
    center = {center:thigh_back}
    pos    = -3, 2, 0, -14   ; the back leg stands a little behind
  endpart

  beginpart[8] shin_back
    layer  = 3
    parent = "thigh_back"
    rect   = {rect:shin_back}
    center = {center:shin_back}  ; the knee
    pos    = 0, 26, 0, 14
  endpart

  beginpart[9] foot_back
    layer  = 3
    parent = "shin_back"
    rect   = {rect:foot_back}
    center = {center:foot_back}  ; the ankle
    pos    = 0, 27, 0, 0
  endpart

  beginpart[10] thigh_front
    layer  = 4
    parent = "hips"
    rect   = {rect:thigh_front}
    center = {center:thigh_front}
    pos    = 3, 2, 0, 16
  endpart

  beginpart[11] shin_front
    layer  = 4
    parent = "thigh_front"
    rect   = {rect:shin_front}
    center = {center:shin_front}
    pos    = 0, 26, 0, -16
  endpart

  beginpart[12] foot_front
    layer  = 4
    parent = "shin_front"
    rect   = {rect:foot_front}
    center = {center:foot_front}
    pos    = 0, 27, 0, 0
  endpart

  ; The near arm, in front of everything else.
  beginpart[13] arm_front
    layer  = 7
    parent = "torso"
    rect   = {rect:arm_front}
    center = {center:arm_front}
    pos    = 1, -29, 0, 50
  endpart

  beginpart[14] forearm_front
    layer  = 7
    parent = "arm_front"
    rect   = {rect:forearm_front}
    center = {center:forearm_front}
    pos    = 0, 18, 0, 115       ; the hand guards the chin
  endpart

  beginpart[15] hand_front
    layer  = 7
    parent = "forearm_front"
    rect   = {rect:hand_front}
    center = {center:hand_front}
    pos    = 0, 16, 0, -15
  endpart

  ; Two markers that are never drawn (layer 0). "axis" stays on the ground under the fighter;
  ; "body_axis" hangs from the hips at the height of the soles, so it rises in a jump.
  beginpart[16] axis
    layer  = 0
    parent = 0
    rect   = {rect:marker}
    center = 0, 0
    pos    = 0, 60, 0, 0
  endpart

  beginpart[17] body_axis
    layer  = 0
    parent = "hips"
    rect   = {rect:marker}
    center = 0, 0
    pos    = 0, 62, 0, 0
  endpart
endpart

; ----------------------------------------------------------------------------------------------
; Animations. part.anim[name] opens one and a line ")" closes it. Each line in between is a key:
; one step of one part's motion, with these comma-separated columns (a missing column is 0):
;
;   0 part: its number, or its name in parentheses as (head); an "l" at the end marks the key
;     that the part's keys continue with after its last one (without it they start over at the
;     first key after one empty tick)
;   1 rotation in degrees over the key, the sign giving the direction, and a letter for the
;     angle it starts from: none = parent's angle + own angle, s = parent's angle only,
;     p = own angle only (the parent is ignored), n = 0 (parent and own angle ignored)
;   2 ticks the key lasts; a key of 0 ticks takes one tick in which nothing is applied
;   3 degrees turned per tick, until the rotation of column 1 is reached
;   4, 5 offset x, y in the parent's frame (turned with the parent)
;   6, 7, 8, 9 another rectangle of the part image (x, y, w, h) while the key lasts
;   10, 11 offset x, y in the part's own frame (turned with the part)
;   12 layer while the key lasts (0 = the defined layer)
;   13, 14 scale factors x, y applied on top of the part's scale (0 = none)
;
; Each part runs through its own keys; parts without keys keep their defined pose. Rotations add
; up from key to key, so the keys of a looping part turn it back by as much as they turn it.
;
; scan = from, to, at marks a frame for the automatic scan: it is written when the animation's
; frame counter, less from, divided by (to - from) leaves at as remainder, once per entry.
; scannum = n is the sprite group of the written frames; scanaxis = "part" takes the axis of
; those frames from another part than the character's axis.
; ----------------------------------------------------------------------------------------------

part.anim[stand]             ; idle: breathing in and out, 32 ticks round
  ; Parts by number here: 2 = torso, 3 = head, 4 = arm_back, 13 = arm_front.
  ; Each part loops back to its first key, marked "l".
  2l, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, -1    ; chest up by one pixel, in its own frame
  2, 0, 16                                  ; and down again
  3l, 2, 16, 0.25                           ; the head lifts a little
  3, -2, 16, 0.25
  13l, -4, 16, 0.5                          ; the arms sway against each other
  13, 4, 16, 0.5
  4l, 3, 16, 0.5
  4, -3, 16, 0.5
  scannum = 1                ; groups below 1 are not scanned while the sffmaker list is on
  scan = 0, 32, 0            ; breathing in
  scan = 0, 32, 16           ; breathing out
)

part.anim[walk]              ; walking on the spot: 4 ticks to step off, then 32-tick strides
  ; The first key of every part steps off from the standing pose; the "l" on the second key
  ; makes the stride repeat without the first key.
  (hips), 0, 4, 0, 0, 1                     ; the hips dip while the legs are apart
  (hips)l, 0, 4, 0, 0, 2
  (hips), 0, 8
  (hips), 0, 8, 0, 0, 2
  (hips), 0, 8
  (hips), 0, 4, 0, 0, 2
  (thigh_front), 4, 4, 1
  (thigh_front)l, -40, 16, 2.5              ; the front leg carries the weight, sweeping back
  (thigh_front), 40, 16, 2.5                ; and swings forward again
  (shin_front), 16, 4, 4                    ; straighten the knee
  (shin_front)l, 0, 16
  (shin_front), -40, 8, 5                   ; the knee bends as the leg swings through
  (shin_front), 40, 8, 5
  (foot_front), 0p, 4                       ; p: the foot keeps its own angle, flat, whatever the leg does
  (foot_front)l, 0p, 32
  (thigh_back), -6, 4, 1.5
  (thigh_back)l, 40, 16, 2.5
  (thigh_back), -40, 16, 2.5
  (shin_back), -14, 4, 3.5
  (shin_back)l, -40, 8, 5
  (shin_back), 40, 8, 5
  (shin_back), 0, 16
  (foot_back), 0p, 4
  (foot_back)l, 0p, 32
  (torso), -4, 4, 1                         ; lean into the walk and stay leaning
  (torso)l, 0, 32
  (head), 0n, 4                             ; n: the head stays upright while the body leans
  (head)l, 0n, 32
  (arm_front), -8, 4, 2
  (arm_front)l, 16, 16, 1
  (arm_front), -16, 16, 1
  (arm_back), 8, 4, 2
  (arm_back)l, -16, 16, 1
  (arm_back), 16, 16, 1
  scannum = 20
  scanaxis = "axis"
  scan = 4, 36, 0            ; eight frames of the stride, which starts at frame 4
  scan = 4, 36, 4
  scan = 4, 36, 8
  scan = 4, 36, 12
  scan = 4, 36, 16
  scan = 4, 36, 20
  scan = 4, 36, 24
  scan = 4, 36, 28
)

part.anim[punch]             ; a straight punch with the far arm: 17 ticks, then an empty tick
  (torso), 3, 3, 1                               ; wind up: lean back
  (torso), -13, 4, 3.25, 0, 0, 0, 0, 0, 0, 2     ; lean in and shift forward 2 pixels (own frame)
  (torso), 0, 4, 0, 0, 0, 0, 0, 0, 0, 2
  (torso), 10, 6, 2.5                            ; back to the guard
  (head), 0p, 17                                 ; p: eyes on the target while the body turns
  (arm_back), -15, 3, 5                          ; pull back
  (arm_back), 50, 4, 12.5, 5, 0, 0, 0, 0, 0, 0, 0, 6   ; the shoulder drives forward 5 pixels and
  (arm_back), 0, 4, 0, 5, 0, 0, 0, 0, 0, 0, 0, 6       ; the arm crosses in front of the body (layer 6)
  (arm_back), -21, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 6
  (arm_back), -14, 3, 7                          ; behind the body again
  (forearm_back), 0, 3
  (forearm_back), -65, 4, 16.25, 0, 0, 0, 0, 0, 0, 0, 0, 6    ; the elbow straightens
  (forearm_back), 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6
  (forearm_back), 39, 3, 13, 0, 0, 0, 0, 0, 0, 0, 0, 6
  (forearm_back), 26, 3, 13
  (hand_back), 0, 3
  (hand_back), 0s, 4, 0, 0, 0, {rect:fist_back}, 0, 0, 6              ; s: the wrist straightens; the hand becomes a fist
  (hand_back), 0s, 2, 0, 0, 0, {rect:fist_back}, 0, 0, 6, 1.25, 1.25  ; impact: the fist grows by a quarter
  (hand_back), 0s, 2, 0, 0, 0, {rect:fist_back}, 0, 0, 6
  (hand_back), 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6
  (hand_back), 0, 3
  (forearm_front), 0, 3                          ; the near hand covers the chin
  (forearm_front), 15, 4, 3.75
  (forearm_front), 0, 4
  (forearm_front), -15, 6, 3.75
  scannum = 200
  scan = 0, 18, 1            ; wind-up
  scan = 0, 18, 4            ; on the way
  scan = 0, 18, 8            ; impact
  scan = 0, 18, 13           ; coming back
)

part.anim[kick]              ; a front kick: 20 ticks, then an empty tick
  (thigh_front), 64, 4, 16                       ; the knee comes up
  (thigh_front), 0, 4
  (thigh_front), 0, 3
  (thigh_front), 0, 0                            ; 0 ticks: every moving part holds for one tick
  (thigh_front), -64, 8, 8
  (shin_front), -64, 4, 16                       ; folded under the knee
  (shin_front), 80, 4, 20                        ; and snapped out
  (shin_front), 0, 3
  (shin_front), 0, 0
  (shin_front), -16, 8, 2
  (foot_front), 0, 8
  (foot_front), 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.25, 1.25   ; impact
  (foot_front), 0, 0
  (foot_front), 0, 8
  (torso), 10, 4, 2.5                            ; lean back for balance
  (torso), 5, 4, 1.25
  (torso), 0, 3
  (torso), 0, 0
  (torso), -15, 8, 1.875
  (head), 0s, 11                                 ; s: the head lines up with the torso
  (head), 0s, 0
  (head), 0s, 8
  (arm_front), -10, 4, 2.5
  (arm_front), 0, 7
  (arm_front), 0, 0
  (arm_front), 10, 8, 1.25
  (arm_back), -30, 4, 7.5
  (arm_back), 0, 7
  (arm_back), 0, 0
  (arm_back), 30, 8, 3.75
  scannum = 2&               ; "&" appends the number that begins the image name: 2 and 20 give 220
  scan = 0, 21, 2
  scan = 0, 21, 6
  scan = 0, 21, 9            ; impact
  scan = 0, 21, 16
)

part.anim[jump]              ; jumping on the spot, 28 ticks round; each key is a pose held
  (hips)l, 0, 4, 0, 0, 6                         ; crouch
  (hips), 0, 3, 0, 0, -8                         ; take off
  (hips), 0, 3, 0, 0, -15
  (hips), 0, 4, 0, 0, -18                        ; the top of the jump
  (hips), 0, 3, 0, 0, -15
  (hips), 0, 3, 0, 0, -8
  (hips), 0, 4, 0, 0, 6                          ; land
  (hips), 0, 4
  (thigh_front)l, 22, 4, 22                      ; crouch: the knees bend, the soles stay put
  (thigh_front), -32, 3, 32                      ; take off: legs straight
  (thigh_front), 74, 10, 74                      ; tucked up in the air
  (thigh_front), -55, 3, 55                      ; reaching down for the ground
  (thigh_front), 13, 4, 13                       ; land in a crouch
  (thigh_front), -22, 4, 22                      ; stand up
  (shin_front)l, -41, 4, 41
  (shin_front), 55, 3, 55
  (shin_front), -88, 10, 88
  (shin_front), 70, 3, 70
  (shin_front), -37, 4, 37
  (shin_front), 41, 4, 41
  (thigh_back)l, 35, 4, 35
  (thigh_back), -27, 3, 27
  (thigh_back), 61, 10, 61
  (thigh_back), -55, 3, 55
  (thigh_back), 21, 4, 21
  (thigh_back), -35, 4, 35
  (shin_back)l, -71, 4, 71
  (shin_back), 53, 3, 53
  (shin_back), -91, 10, 91
  (shin_back), 80, 3, 80
  (shin_back), -42, 4, 42
  (shin_back), 71, 4, 71
  (foot_front)l, 0p, 4                           ; p: the feet keep their own angle
  (foot_front), -30p, 3, 30                     ; toes pointed
  (foot_front), 10p, 10, 10
  (foot_front), 0p, 3
  (foot_front), 20p, 4, 20                       ; flat for the landing
  (foot_front), 0p, 4
  (foot_back)l, 0p, 4
  (foot_back), -30p, 3, 30
  (foot_back), 10p, 10, 10
  (foot_back), 0p, 3
  (foot_back), 20p, 4, 20
  (foot_back), 0p, 4
  (torso)l, -10, 4, 10
  (torso), 12, 3, 12
  (torso), -8, 10, 2
  (torso), 6, 3, 2
  (torso), -10, 4, 10
  (torso), 10, 4, 10
  (head)l, 0n, 28                                ; n: the head stays level all through
  (arm_front)l, 0, 4
  (arm_front), 30, 3, 10                         ; the arms swing up on take-off
  (arm_front), -30, 10, 6
  (arm_front), 0, 11
  (arm_back)l, 0, 4
  (arm_back), 30, 3, 15
  (arm_back), -30, 10, 6
  (arm_back), 0, 11
  scannum = 40
  scanaxis = "body_axis"     ; airborne frames take their axis from the marker that rises
  scan = 0, 28, 5            ; take-off
  scan = 0, 28, 10           ; tucked up at the top
  scan = 0, 28, 18           ; coming down
)

part.anim[hit]               ; struck in the face: 18 ticks, then an empty tick
  (torso), 12, 2, 6, 0, 0, 0, 0, 0, 0, 0, 2           ; thrown back, 2 pixels down its own frame
  (torso), 8, 6, 2, 0, 0, 0, 0, 0, 0, 0, 2
  (torso), -20, 10, 2
  (head), 15, 2, 7.5, 0, 0, {rect:head_hurt}, 0, 0, 0, 1.1, 0.9   ; the hurt face, squashed
  (head), 0, 6, 0, 0, 0, {rect:head_hurt}
  (head), -15, 10, 1.5
  (arm_front), -50, 2, 25                        ; the guard drops, the arms open
  (arm_front), -10, 6, 2.5
  (arm_front), 60, 10, 6
  (forearm_front), -60, 2, 30
  (forearm_front), 0, 6
  (forearm_front), 60, 10, 6
  (arm_back), -40, 2, 20
  (arm_back), -10, 6, 2.5
  (arm_back), 50, 10, 5
  (forearm_back), -50, 2, 25
  (forearm_back), 0, 6
  (forearm_back), 50, 10, 5
  scannum = 5000
  scan = 0, 19, 1
  scan = 0, 19, 5
)
)ini";

// The robot in the older dialect has one property per line, so its placeholders use the one-number
// kinds x, y, w, h, px and py instead of rect and center.
constexpr const char* kRobotDefinition = R"ini(; Sample character "old" of tev: a small robot on tracks.
; Written by tools/sample/make_sample together with its part image old.bmp.
;
; This file uses the older dialect of the definition format: its first line is not "tev v1.00",
; and every property is a line of its own, key[part number] = value. A ";" starts a comment.
; The part count must be set before the parts, since part numbers above it are ignored.

part.res[0]  = old.bmp       ; the part image, in the chars folder
part.max[0]  = 7             ; the number of parts, 1 to 49
part.axis[0] = base          ; the part whose pivot is the axis of written frames

; Part 1: the tracks. Its pivot is the middle of the ground line.
part.name[1]     = base
part.layer[1]    = 1
part.parent[1]   = 0         ; 0: hangs from no part
part.rect.x[1]   = {x:treads}
part.rect.y[1]   = {y:treads}
part.rect.w[1]   = {w:treads}
part.rect.h[1]   = {h:treads}
part.center.x[1] = {px:treads}
part.center.y[1] = {py:treads}
part.pos.x[1]    = 0
part.pos.y[1]    = 30
part.pos.a[1]    = 0
part.scale.x[1]  = 1
part.scale.y[1]  = 1

; Part 2: the body, standing on the tracks. A parent can be named in double quotes ...
part.name[2]     = body
part.layer[2]    = 2
part.parent[2]   = "base"
part.rect.x[2]   = {x:body}
part.rect.y[2]   = {y:body}
part.rect.w[2]   = {w:body}
part.rect.h[2]   = {h:body}
part.center.x[2] = {px:body}
part.center.y[2] = {py:body}
part.pos.x[2]    = 0
part.pos.y[2]    = -10

part.name[3]     = head
part.layer[3]    = 3
part.parent[3]   = "body"
part.rect.x[3]   = {x:head}
part.rect.y[3]   = {y:head}
part.rect.w[3]   = {w:head}
part.rect.h[3]   = {h:head}
part.center.x[3] = {px:head}
part.center.y[3] = {py:head}
part.pos.x[3]    = 0
part.pos.y[3]    = -24

; ... or given by its number.
part.name[4]     = antenna
part.layer[4]    = 2         ; behind the head
part.parent[4]   = 3
part.rect.x[4]   = {x:antenna}
part.rect.y[4]   = {y:antenna}
part.rect.w[4]   = {w:antenna}
part.rect.h[4]   = {h:antenna}
part.center.x[4] = {px:antenna}
part.center.y[4] = {py:antenna}
part.pos.x[4]    = 5
part.pos.y[4]    = -12
part.pos.a[4]    = 10        ; leaning back a little

part.name[5]     = light
part.layer[5]    = 3
part.parent[5]   = 4
part.rect.x[5]   = {x:light}
part.rect.y[5]   = {y:light}
part.rect.w[5]   = {w:light}
part.rect.h[5]   = {h:light}
part.center.x[5] = {px:light}
part.center.y[5] = {py:light}
part.pos.x[5]    = 0
part.pos.y[5]    = -12
part.scale.x[5]  = 2         ; drawn small, shown twice as large
part.scale.y[5]  = 2

part.name[6]     = arm
part.layer[6]    = 4
part.parent[6]   = "body"
part.rect.x[6]   = {x:arm}
part.rect.y[6]   = {y:arm}
part.rect.w[6]   = {w:arm}
part.rect.h[6]   = {h:arm}
part.center.x[6] = {px:arm}
part.center.y[6] = {py:arm}
part.pos.x[6]    = 3
part.pos.y[6]    = -16
part.pos.a[6]    = 25

part.name[7]     = claw
part.layer[7]    = 4
part.parent[7]   = "arm"
part.rect.x[7]   = {x:claw}
part.rect.y[7]   = {y:claw}
part.rect.w[7]   = {w:claw}
part.rect.h[7]   = {h:claw}
part.center.x[7] = {px:claw}
part.center.y[7] = {py:claw}
part.pos.x[7]    = 0
part.pos.y[7]    = 15
part.pos.a[7]    = -25

; Animation blocks are the same in both dialects: part.anim[name] up to a line ")", one key per
; line (part, rotation, ticks, degrees per tick, ...); see 20.ini for every column.

part.anim[idle]              ; 48 ticks round
  (antenna)l, 10, 12, 1      ; the antenna wobbles
  (antenna), -20, 24, 1
  (antenna), 10, 12, 1
  (light)l, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.75, 0.75   ; the light pulses
  (light), 0, 24
  (head)l, 6, 24, 0.5        ; and the head looks up and down
  (head), -6, 24, 0.5
  scannum = 1
  scan = 0, 48, 0
  scan = 0, 48, 24
)

part.anim[wave]              ; 32 ticks, then an empty tick
  (arm), 100, 10, 10         ; up
  (arm), -30, 6, 5           ; wave
  (arm), 30, 6, 5
  (arm), -100, 10, 10        ; down
  (claw), 0, 10
  (claw), 0, 12, 0, 0, 0, {rect:claw_open}   ; the claw opens while it waves
  (claw), 0, 10
  (body), 5, 10, 1
  (body), 0, 12
  (body), -5, 10, 1
  scannum = 2
  scan = 0, 33, 10
  scan = 0, 33, 16
)
)ini";

// Builds the caption file as 31 lines, chr[0]= through chr[30]=, so the array size and the loop
// bound must agree. Entries 24 and 30 are empty strings and give lines with nothing after '='.
std::string CaptionFile() {
    // Entries 0 (font face) and 1 (character set) set up the interface font; the rest are the
    // captions of the main window and the message box.
    static const char* const kCaptions[31] = {
        "DejaVu Sans", "0",         "Data",       "Load",      "20.ini",  "Viewer",   "BG Color", "Screen",
        "Rotate",      "Reset",     "Output",     "256 Color", "System Pal", "True Color", "Write", "Auto Scan",
        "Play",        "SpeedUp",   "Mask",       "Pause",     "Step",    "Parts",    "default",  "Actions",
        "",            "Res",       "MUGEN SFF",  "MUGEN SFF bat output...", "Quit", "Continue", "",
    };
    // The text opens with two comment lines. It uses plain '\n' line ends here and gets CR LF and
    // UTF-16 when WriteSample encodes it.
    std::string text =
        "; Captions of tev's windows and the font of its message box, one line chr[n]=value per entry.\n"
        "; A \";\" starts a comment, so no caption can contain one.\n";
    // Captions are written as they stand, with no escaping, which is why none of them may hold a
    // ';'.
    for (int n = 0; n < 31; ++n) text += "chr[" + std::to_string(n) + "]=" + kCaptions[n] + "\n";
    return text;
}

// The part image of a sheet, written by the program's own 8-bit BMP writer.
std::string EncodeSheet(const Sheet& sheet, const Palette& palette) {
    // Copies the palette into the BMP writer's type entry by entry, reordering each colour to
    // blue, green, red and a zero fourth byte, the order of a BMP colour table.
    formats::Palette colours{};
    for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].b, palette[i].g, palette[i].r, 0};
    // The sheet's pixels are palette indices, so they go into the 8-bit image as they are.
    return formats::EncodeBmp8(sheet.Width(), sheet.Height(), sheet.Pixels(), colours);
}

void WriteSample(const fs::path& dataFolder) {
    const Palette palette = MakePalette();
    const fs::path chars = dataFolder / "chars";
    // create_directories makes chars/ and any missing folder above it, does nothing if they
    // already exist, and throws filesystem_error on failure, which main reports.
    fs::create_directories(chars);

    // The fighter sheet is 256 pixels wide and the robot's is 128; each sheet's height comes from
    // its packing.
    const DrawnSheet fighter = DrawSheet(FighterSprites(), 256);
    WriteFileAtomically(chars / "20.bmp", EncodeSheet(fighter.sheet, palette), "chars/20.bmp");
    // Expand runs after the image is written. If a placeholder is bad, the run throws with 20.bmp
    // already on disk and 20.ini not written.
    WriteFileAtomically(chars / "20.ini", EncodeDefinitionText(Expand(kFighterDefinition, fighter.cells)),
                        "chars/20.ini");

    const DrawnSheet robot = DrawSheet(RobotSprites(), 128);
    // The robot's definition is expanded with the robot's own cell map, so its {x:head} resolves
    // to the robot head, not the fighter's.
    WriteFileAtomically(chars / "old.bmp", EncodeSheet(robot.sheet, palette), "chars/old.bmp");
    WriteFileAtomically(chars / "old.ini", EncodeDefinitionText(Expand(kRobotDefinition, robot.cells)),
                        "chars/old.ini");

    // The caption file is encoded the same way as the definitions: CR LF line ends in UTF-16
    // little-endian.
    WriteFileAtomically(dataFolder / "tev.ini", EncodeDefinitionText(CaptionFile()), "tev.ini");
}

}  // namespace

}  // namespace tev::sample

// Exits with 2 for a wrong argument count, 1 for an error caught below, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample DATA_FOLDER\n"
                     "Writes tev.ini and the sample characters (chars/20.*, chars/old.*) into DATA_FOLDER.\n";
        return 2;
    }
    // Only tev::Error and filesystem errors are caught here; any other exception leaves main
    // uncaught.
    try {
        // argv[1] converts to a std::filesystem::path at the call.
        tev::sample::WriteSample(argv[1]);
    } catch (const tev::Error& e) {
        // A tev::Error carries a number and a description, and both are printed.
        std::cerr << "make_sample: error " << e.number() << ": " << e.description() << "\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "make_sample: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
