/*
 * Paints window and dialog controls straight onto a Painter, back to front: frame, fill, bevel,
 * then text or arrow on top, so the order of calls inside each function matters. Nothing is kept
 * between calls; the caller passes the whole look in every time and the control is drawn again
 * from it. Straight-edged parts are built from lines and filled rectangles, while the check mark
 * and the radio circle come from character pictures turned into an indexed image. Helpers in the
 * unnamed namespaces carry the shared geometry, and pressed looks move the content one pixel right
 * and down.
 */
#include "platform/gdi/chrome.h"

#include "platform/gdi/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace ChromeColour;

// Small pictures of the controls, one character a pixel: '.' lets the
// background show, 'K' is black, 'W' white, 'I' the inside colour and 'M'
// the mark colour that the caller chooses.
// clang-format off
const char* const checkMarkArt[] = {
    "......M",
    ".....MM",
    "M...MMM",
    "MM.MMM.",
    "MMMMM..",
    ".MMM...",
    "..M....",
};
// clang-format on

// clang-format off
const char* const radioButtonArt[] = {
    "....KKKK....",
    "..KKIIIIKK..",
    ".KIIIIIIIIK.",
    ".KIIIIIIIIK.",
    "KIIIIMMIIIIK",
    "KIIIMMMMIIIK",
    "KIIIMMMMIIIK",
    "KIIIIMMIIIIK",
    ".KIIIIIIIIK.",
    ".KIIIIIIIIK.",
    "..KKIIIIKK..",
    "....KKKK....",
};
// clang-format on

// A colour that none of the art's own colours is, to stand for "none".
BYTE UnusedColour(BYTE inside, BYTE mark)
{
    // Four colours are refused at most, so the search from 1 ends at 5 or sooner and cannot run
    // past the range of a BYTE.
    BYTE clear = 1;
    while (clear == Frame || clear == Highlight || clear == inside || clear == mark) {
        ++clear;
    }
    return clear;
}

// Turns a character picture into colour indexes and blits it with its top-left corner at (x, y).
// The width is taken from the first row alone, so each row of a picture must be as long as that
// one.
template <std::size_t Rows>
void BlitArt(Painter& painter, int x, int y, const char* const (&art)[Rows], BYTE inside, BYTE mark)
{
    const int width = static_cast<int>(std::strlen(art[0]));
    const BYTE clear = UnusedColour(inside, mark);
    // Starts with every pixel transparent, so '.' needs no case of its own below. The image only
    // points into this vector, which therefore has to live until Blit has returned.
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * Rows, clear);
    for (std::size_t row = 0; row < Rows; ++row) {
        for (int column = 0; column < width; ++column) {
            BYTE& pixel = pixels[row * width + column];
            switch (art[row][column]) {
            case 'K':
                pixel = Frame;
                break;
            case 'W':
                pixel = Highlight;
                break;
            case 'I':
                pixel = inside;
                break;
            case 'M':
                pixel = mark;
                break;
            default:
                break;
            }
        }
    }
    IndexedImage image;
    image.width = static_cast<std::int16_t>(width);
    image.height = static_cast<std::int16_t>(Rows);
    image.pixels = pixels.data();
    image.transparent = clear;
    painter.Blit(x, y, image);
}

int Width(const RECT& area)
{
    return area.right - area.left;
}

int Height(const RECT& area)
{
    return area.bottom - area.top;
}

RECT Inset(const RECT& area, int by)
{
    return MakeRect(area.left + by, area.top + by, area.right - by, area.bottom - by);
}

// Two lines of light and shade on parts big enough to carry them, one on
// small ones.
int BevelDepth(const RECT& area)
{
    // The shorter side decides: a face of 40 by 15 gets one line, one of 40 by 16 gets two.
    return std::min(Width(area), Height(area)) >= 16 ? 2 : 1;
}

// Each line stops one pixel short at both ends, so the four corner pixels are never touched and
// keep whatever was there before. For an area from 0 to 10 the top line covers 1 to 8.
void FrameWithClippedCorners(Painter& painter, const RECT& area)
{
    painter.HorizontalLine(area.left + 1, area.right - 1, area.top, Frame);
    painter.HorizontalLine(area.left + 1, area.right - 1, area.bottom - 1, Frame);
    painter.VerticalLine(area.left, area.top + 1, area.bottom - 1, Frame);
    painter.VerticalLine(area.right - 1, area.top + 1, area.bottom - 1, Frame);
}

void PaintButtonText(Painter& painter, const RECT& face, const char* text, ButtonLook look)
{
    RECT textArea = Inset(face, 2);
    if (look.pressed) {
        // Moves the text with the pressed face; the focus rectangle below is worked out from this
        // same area and so moves along.
        textArea =
            MakeRect(textArea.left + 1, textArea.top + 1, textArea.right + 1, textArea.bottom + 1);
    }
    constexpr UINT centred = TEXT_CENTRE | TEXT_VCENTRE;
    if (look.disabled) {
        PaintDisabledText(painter, textArea, text, centred);
    } else {
        PaintText(painter, textArea, text, centred, Text);
    }
    if (look.focused) {
        // Measured with no flags, like the painting above, so that an '&' counts the same way in
        // both and the rectangle fits the text as drawn.
        TextExtent extent = MeasureText(text, 0);
        // Repeats the centring to find where the text begins, then steps out 2 pixels at the sides
        // and 1 above and below. In a text area from 10 to 70, a text 30 wide stands at 25 to 55
        // and its rectangle runs from 23 to 57.
        int left = textArea.left + (Width(textArea) - extent.width) / 2 - 2;
        int top = textArea.top + (Height(textArea) - extent.height) / 2 - 1;
        // Text nearly as big as the button would push the dots over the bevel or the frame; the
        // intersection holds them inside the bevel.
        RECT focus =
            IntersectRects(MakeRect(left, top, left + extent.width + 4, top + extent.height + 2),
                           Inset(face, BevelDepth(face)));
        painter.DottedFocusRect(focus);
    }
}

// Builds the triangle one line at a time from its tip, each line one pixel longer on both sides
// than the last. A box of 14 by 14 gives a depth of 4: the lines are 1, 3, 5 and 7 pixels long, at
// offsets -2 to 1 from the centre. Right and Down subtract the offset instead of adding it, which
// mirrors the shape. The + 1 on each line's end is there because ends are exclusive.
void PaintArrow(Painter& painter, const RECT& box, ArrowDirection direction, BYTE colour)
{
    // A triangle `depth` pixels deep and 2 * depth - 1 wide, centred.
    int depth = std::max(2, (std::min(Width(box), Height(box)) - 2) / 4 + 1);
    int centreX = box.left + (Width(box) - 1) / 2;
    int centreY = box.top + (Height(box) - 1) / 2;
    for (int step = 0; step < depth; ++step) {
        int spread = step;
        int offset = step - depth / 2;
        switch (direction) {
        case ArrowDirection::Left:
            painter.VerticalLine(centreX + offset, centreY - spread, centreY + spread + 1, colour);
            break;
        case ArrowDirection::Right:
            painter.VerticalLine(centreX - offset, centreY - spread, centreY + spread + 1, colour);
            break;
        case ArrowDirection::Up:
            painter.HorizontalLine(centreX - spread, centreX + spread + 1, centreY + offset,
                                   colour);
            break;
        case ArrowDirection::Down:
            painter.HorizontalLine(centreX - spread, centreX + spread + 1, centreY - offset,
                                   colour);
            break;
        }
    }
}

} // namespace

// Each turn draws one ring, a pixel further in than the last. The bottom and right lines come
// second and overwrite the top-right and bottom-left corner pixels, so those two corners take the
// bottom-right colour.
void DrawBevel(Painter& painter, const RECT& area, BevelKind kind, int thickness)
{
    BYTE topLeft = kind == BevelKind::Raised ? Highlight : Shadow;
    BYTE bottomRight = kind == BevelKind::Raised ? Shadow : Highlight;
    for (int i = 0; i < thickness; ++i) {
        painter.HorizontalLine(area.left + i, area.right - i, area.top + i, topLeft);
        painter.VerticalLine(area.left + i, area.top + i, area.bottom - i, topLeft);
        painter.HorizontalLine(area.left + i, area.right - i, area.bottom - 1 - i, bottomRight);
        painter.VerticalLine(area.right - 1 - i, area.top + i, area.bottom - i, bottomRight);
    }
}

void DrawPushButton(Painter& painter, const RECT& area, const char* text, ButtonLook look)
{
    FrameWithClippedCorners(painter, area);
    int frame = 1;
    if (look.isDefault) {
        // The second frame lies inside the clipped one and has square corners; the face then gives
        // up one more pixel on each side to make room for it.
        painter.FrameRect(Inset(area, 1), Frame);
        frame = 2;
    }
    RECT face = Inset(area, frame);
    painter.FillRect(face, Face);
    if (look.pressed) {
        // A pressed face has only a dark line at its top and left and no light edge, unlike a
        // sunken bevel.
        painter.HorizontalLine(face.left, face.right, face.top, Shadow);
        painter.VerticalLine(face.left, face.top, face.bottom, Shadow);
    } else {
        DrawBevel(painter, face, BevelKind::Raised, BevelDepth(face));
    }
    PaintButtonText(painter, face, text, look);
}

void PaintDisabledText(Painter& painter, const RECT& area, const char* text, UINT flags)
{
    RECT etch = MakeRect(area.left + 1, area.top + 1, area.right + 1, area.bottom + 1);
    // The light copy has to go first: where the two overlap, the grey text must end up on top.
    PaintText(painter, etch, text, flags, Highlight);
    PaintText(painter, area, text, flags, GrayText);
}

void DrawCheckBoxSquare(Painter& painter, int x, int y, bool checked, bool pressed, bool disabled)
{
    RECT box = MakeRect(x, y, x + checkBoxSize, y + checkBoxSize);
    painter.FrameRect(box, Frame);
    painter.FillRect(Inset(box, 1), pressed ? Face : Window);
    if (checked) {
        // The mark is 7 pixels square, so an offset of 3 centres it in the box of 13. The picture
        // has no 'I' pixels; the inside colour passed here only keeps the transparent index away
        // from it.
        BlitArt(painter, x + 3, y + 3, checkMarkArt, Window, disabled ? GrayText : Text);
    }
}

void DrawRadioButtonCircle(Painter& painter, int x, int y, bool checked, bool pressed,
                           bool disabled)
{
    BYTE inside = pressed ? Face : Window;
    // An unchecked button paints its dot in the inside colour, so the same picture serves both
    // states and drawing it again wipes out an earlier dot.
    BYTE dot = !checked ? inside : disabled ? GrayText : Text;
    BlitArt(painter, x, y, radioButtonArt, inside, dot);
}

void DrawGroupBox(Painter& painter, const RECT& area, const char* text, bool disabled)
{
    int lineY = area.top + TextLineHeight() / 2;
    int textLeft = area.left + GetTextBaseUnits().x;
    // Null or empty text counts as width 0, which leads to the unbroken top line and the early
    // return before any text is painted.
    int textWidth = text != nullptr && *text != '\0' ? MeasureText(text, 0).width : 0;
    painter.VerticalLine(area.left, lineY, area.bottom, Frame);
    painter.VerticalLine(area.right - 1, lineY, area.bottom, Frame);
    painter.HorizontalLine(area.left, area.right, area.bottom - 1, Frame);
    if (textWidth == 0) {
        painter.HorizontalLine(area.left, area.right, lineY, Frame);
        return;
    }
    int gapLeft = textLeft - 2;
    // The gap leaves 2 pixels on either side of the text. Long text is held to the last column but
    // one, so the top line still has a pixel to join the right edge, and the text area ends at the
    // same place.
    int gapRight = std::min(textLeft + textWidth + 2, static_cast<int>(area.right) - 1);
    painter.HorizontalLine(area.left, gapLeft, lineY, Frame);
    painter.HorizontalLine(gapRight, area.right, lineY, Frame);
    RECT textArea = MakeRect(textLeft, area.top, gapRight, area.top + TextLineHeight());
    if (disabled) {
        PaintText(painter, textArea, text, TEXT_LEFT, GrayText);
    } else {
        PaintText(painter, textArea, text, TEXT_LEFT, Text);
    }
}

void DrawScrollArrow(Painter& painter, const RECT& box, ArrowDirection direction, bool pressed,
                     bool disabled)
{
    painter.FrameRect(box, Frame);
    RECT face = Inset(box, 1);
    painter.FillRect(face, Face);
    RECT arrowBox = face;
    if (pressed) {
        painter.HorizontalLine(face.left, face.right, face.top, Shadow);
        painter.VerticalLine(face.left, face.top, face.bottom, Shadow);
        // Shifted without changing its size, so the arrow keeps its depth and only moves.
        arrowBox = MakeRect(face.left + 1, face.top + 1, face.right + 1, face.bottom + 1);
    } else {
        DrawBevel(painter, face, BevelKind::Raised, BevelDepth(face));
    }
    PaintArrow(painter, arrowBox, direction, disabled ? GrayText : Text);
}

void DrawScrollTrough(Painter& painter, const RECT& trough)
{
    painter.FrameRect(trough, Frame);
    painter.FillRect(Inset(trough, 1), ScrollTrough);
}

void DrawScrollThumb(Painter& painter, const RECT& thumb)
{
    painter.FrameRect(thumb, Frame);
    RECT face = Inset(thumb, 1);
    painter.FillRect(face, Face);
    // One line whatever the thumb's size, where arrows and buttons ask BevelDepth.
    DrawBevel(painter, face, BevelKind::Raised, 1);
}

namespace {

void DrawSystemMenuBox(Painter& painter, const RECT& box, bool pressed)
{
    // The box ends in a black line that parts it from the caption text.
    painter.FillRect(box, pressed ? Shadow : Face);
    painter.VerticalLine(box.right - 1, box.top, box.bottom, Frame);
    int barLeft = box.left + 3;
    int barRight = box.right - 5;
    int barTop = box.top + (Height(box) - 5) / 2;
    RECT bar = MakeRect(barLeft, barTop, barRight, barTop + 5);
    painter.HorizontalLine(bar.left + 1, bar.right + 1, bar.bottom, Shadow);
    painter.VerticalLine(bar.right, bar.top + 1, bar.bottom + 1, Shadow);
    painter.FrameRect(bar, Frame);
    painter.FillRect(Inset(bar, 1), Highlight);
}

} // namespace

void DrawCaptionBar(Painter& painter, const RECT& bar, const char* text, bool active,
                    bool systemMenuBox)
{
    painter.FillRect(bar, active ? ActiveCaption : InactiveCaption);
    RECT room = bar;
    if (systemMenuBox) {
        // The box is square, its side being the bar's height; the caption text gets what remains
        // to the right.
        DrawSystemMenuBox(painter, MakeRect(bar.left, bar.top, bar.left + Height(bar), bar.bottom),
                          false);
        room.left = static_cast<std::int16_t>(bar.left + Height(bar));
    }
    room.left = static_cast<std::int16_t>(room.left + 2);
    room.right = static_cast<std::int16_t>(room.right - 2);
    // A caption too long for the bar keeps its beginning in view.
    UINT flags = TEXT_NOPREFIX | TEXT_VCENTRE;
    // The measuring flag must match the painting flags, or an '&' would be counted differently. A
    // bar 200 wide and 18 high with the box leaves 178 pixels: text of 178 is centred, text of 179
    // is not.
    if (MeasureText(text, TEXT_NOPREFIX).width <= Width(room)) {
        flags |= TEXT_CENTRE;
    }
    PaintText(painter, room, text, flags, active ? ActiveCaptionText : InactiveCaptionText);
}

void DrawModalFrame(Painter& painter, const RECT& window, int width, bool active)
{
    painter.FrameRect(window, Frame);
    BYTE band = active ? ActiveCaption : InactiveCaption;
    // With a width of 4 the rings at 1 and 2 take the band colour and the one at 3 is black. A
    // width of 2 leaves no band, only two black lines, and a width of 1 just the outline.
    for (int i = 1; i < width - 1; ++i) {
        painter.FrameRect(Inset(window, i), band);
    }
    if (width > 1) {
        painter.FrameRect(Inset(window, width - 1), Frame);
    }
}
