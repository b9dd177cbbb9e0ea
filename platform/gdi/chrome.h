// The era's look of windows and controls, drawn with a Painter: bevels,
// push buttons, check boxes, radio buttons, group boxes, scroll-bar parts,
// captions, the modal frame and the stock icons. Rectangles are in the
// painter's local coordinates, right and bottom exclusive.
#pragma once

#include "platform/gdi/painter.h"

namespace ChromeColour {
constexpr BYTE Face = StaticColour::LightGrey;
constexpr BYTE Highlight = StaticColour::White;
constexpr BYTE Shadow = StaticColour::DarkGrey;
constexpr BYTE Frame = StaticColour::Black;
constexpr BYTE Text = StaticColour::Black;
constexpr BYTE GrayText = StaticColour::DarkGrey;
constexpr BYTE Window = StaticColour::White; // dialog and edit background
constexpr BYTE ActiveCaption = StaticColour::Blue;
constexpr BYTE ActiveCaptionText = StaticColour::White;
constexpr BYTE InactiveCaption = StaticColour::LightGrey;
constexpr BYTE InactiveCaptionText = StaticColour::Black;
constexpr BYTE ScrollTrough = StaticColour::LightGrey;
} // namespace ChromeColour

enum class BevelKind { Raised, Sunken };

// `thickness` lines of light and shadow just inside `area`: raised is light
// at the top and left, sunken the other way round.
void DrawBevel(Painter& painter, const RECT& area, BevelKind kind, int thickness);

struct ButtonLook {
    bool pressed = false;
    bool isDefault = false; // a thicker black frame
    bool focused = false;   // a dotted rectangle round the text
    bool disabled = false;  // gray, etched text
};

// A whole push button: black frame with clipped corners, grey bevelled
// face, the text centred (with its '&' mnemonic).
void DrawPushButton(Painter& painter, const RECT& area, const char* text, ButtonLook look);

// Text in the disabled look: dark grey with a white etch below right.
void PaintDisabledText(Painter& painter, const RECT& area, const char* text, UINT flags);

constexpr int checkBoxSize = 13;
constexpr int radioButtonSize = 12;

// The square of a check box at (x, y); `pressed` greys its inside while the
// mouse holds it, `disabled` greys the mark.
void DrawCheckBoxSquare(Painter& painter, int x, int y, bool checked, bool pressed, bool disabled);
// The circle of a radio button at (x, y), with its dot when checked.
void DrawRadioButtonCircle(Painter& painter, int x, int y, bool checked, bool pressed,
                           bool disabled);

// A frame round `area` whose top line runs through the middle of the text
// line, broken for the text that stands in it near the left.
void DrawGroupBox(Painter& painter, const RECT& area, const char* text, bool disabled);

enum class ArrowDirection { Left, Right, Up, Down };

// Scroll-bar parts. Each draws a black frame round its rectangle, so the
// parts of a bar overlap their neighbours by one pixel.
void DrawScrollArrow(Painter& painter, const RECT& box, ArrowDirection direction, bool pressed,
                     bool disabled);
void DrawScrollTrough(Painter& painter, const RECT& trough);
void DrawScrollThumb(Painter& painter, const RECT& thumb);

// The caption bar: blue with white text when active, grey with black text
// when not; with the system-menu box at its left when asked for. The text
// is centred in the room right of the box; '&' is not a prefix here.
void DrawCaptionBar(Painter& painter, const RECT& bar, const char* text, bool active,
                    bool systemMenuBox);
// The modal frame of a dialog: a black outline, a band of the caption's
// colour and a black inner line, `width` pixels deep in all.
void DrawModalFrame(Painter& painter, const RECT& window, int width, bool active);

enum class StockIcon { Exclamation, Hand };
constexpr int iconSize = 32;
// A 32 x 32 icon with its top-left corner at (x, y); outside its round
// shape the background shows through.
void DrawStockIcon(Painter& painter, int x, int y, StockIcon icon);
