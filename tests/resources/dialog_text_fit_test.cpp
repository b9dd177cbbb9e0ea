// Every text of the saver's dialogs fits the room its control gives it in
// the font of this system, so no label, button or box loses letters whatever
// sans face the system draws with (its widths and line height differ).
#include "platform/gdi/chrome.h"
#include "platform/gdi/text.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Room {
    int width = 0;
    int height = 0;
};

// The item's rectangle in pixels, as the dialog manager places it.
Room PixelsOf(const DialogItemTemplate& item)
{
    RECT rect{item.x, item.y, static_cast<std::int16_t>(item.x + item.cx),
              static_cast<std::int16_t>(item.y + item.cy)};
    MapDialogRect(0, &rect);
    return Room{rect.right - rect.left, rect.bottom - rect.top};
}

int WidestWord(const char* text)
{
    int widest = 0;
    std::string word;
    for (const char* at = text;; ++at) {
        if (*at == ' ' || *at == '\n' || *at == '\0') {
            widest = std::max(widest, MeasureText(word.c_str(), 0).width);
            word.clear();
        } else {
            word += *at;
        }
        if (*at == '\0')
            return widest;
    }
}

// What the text needs and what the control leaves it: a label wraps its
// words in its width; a push button's text stands inside its frame and
// bevel, a check box's and a radio button's beside the mark, a group box's
// in the break of its top line.
void ExpectTextFits(const DialogItemTemplate& item, const char* dialog)
{
    const Room room = PixelsOf(item);
    const TextExtent line = MeasureText(item.text, 0);
    const std::string what = std::string(dialog) + ": \"" + item.text + "\"";
    if (std::strcmp(item.className, "STATIC") == 0) {
        EXPECT_LE(WidestWord(item.text), room.width) << what;
        EXPECT_LE(MeasureText(item.text, TEXT_WORDWRAP, room.width).height, room.height) << what;
        return;
    }
    switch (item.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        EXPECT_LE(line.width, room.width - 8) << what;
        EXPECT_LE(line.height, room.height - 4) << what;
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        EXPECT_LE(line.width, room.width - (checkBoxSize + 4)) << what;
        EXPECT_LE(line.height, room.height) << what;
        break;
    case BS_GROUPBOX:
        EXPECT_LE(GetTextBaseUnits().x + line.width + 2, room.width - 1) << what;
        break;
    default:
        ADD_FAILURE() << what << " has a style this test does not know";
    }
}

TEST(DialogTextFit, EveryTextFitsItsControl)
{
    const std::pair<const DialogTemplate*, const char*> dialogs[] = {
        {&ConfigureTemplate, "setup"},
        {&ChangePasswordTemplate, "change password"},
        {&GetPasswordTemplate, "unlock prompt"},
        {&InvalidPasswordTemplate, "incorrect password"},
    };
    for (const auto& [dialog, name] : dialogs) {
        for (std::uint16_t i = 0; i < dialog->itemCount; ++i) {
            const DialogItemTemplate& item = dialog->items[i];
            const bool hasText = item.text != nullptr && *item.text != '\0';
            if (hasText && std::strcmp(item.className, "EDIT") != 0)
                ExpectTextFits(item, name);
        }
    }
}

} // namespace
