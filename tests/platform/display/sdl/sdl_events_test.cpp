/*
 * Feeds hand-made SDL key and text events through one SdlEventFeed per test and checks which
 * character messages reach the window's log. A test creates its window first, feeds the events in
 * typing order, then pumps the queue before reading the log.
 */
#include "platform/display/sdl/sdl_events.h"

#include "tests/platform/user/window_test_support.h"

namespace {

class SdlEventsTest : public WindowTest {
protected:
    void Key(SDL_Keycode key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // The modifier field stays zero, so Alt shows only through its own key event, fed before
        // the letter.
        event.key.keysym.sym = key;
        feed.Feed(event, Lookup());
    }

    void Text(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
        feed.Feed(event, Lookup());
    }

    SdlTargetLookup Lookup()
    {
        // Every window ID resolves to this handle, copied at the call, so window must be set
        // before an event is fed.
        HWND target = window;
        return [target](Uint32) { return std::optional<SdlEventTarget>(SdlEventTarget{target}); };
    }

    // The characters the window got, as (message, character) pairs.
    std::vector<std::pair<UINT, WPARAM>> Characters()
    {
        std::vector<std::pair<UINT, WPARAM>> found;
        // Both kinds are kept, so a letter delivered twice, once as each, would show as two
        // entries.
        for (const LoggedMessage& m : testLog.messages)
            if (m.message == WM_CHAR || m.message == WM_SYSCHAR)
                found.emplace_back(m.message, m.wParam);
        return found;
    }

    SdlEventFeed feed;
    HWND window = 0;
};

TEST_F(SdlEventsTest, ControlKeysTypeTheirCharactersAsTheOldKeyTranslationDid)
{
    window = MakeFullscreen();
    for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_TAB, SDLK_RETURN, SDLK_ESCAPE}) {
        Key(key, true);
        Key(key, false);
    }
    // The control keys above had no text event; a letter has both, and must still give just one
    // character.
    Key(SDLK_a, true);
    Text("a");
    Key(SDLK_a, false);
    Pump();
    using Typed = std::vector<std::pair<UINT, WPARAM>>;
    EXPECT_EQ(Characters(), (Typed{{WM_CHAR, VK_BACK},
                                   {WM_CHAR, VK_TAB},
                                   {WM_CHAR, VK_RETURN},
                                   {WM_CHAR, VK_ESCAPE},
                                   {WM_CHAR, 'a'}}));
}

TEST_F(SdlEventsTest, AltWithALetterTypesItOnceAsASystemCharacter)
{
    window = MakeFullscreen();
    Key(SDLK_LALT, true);
    // With Alt down the character must come as WM_SYSCHAR, and the text event after it must add no
    // WM_CHAR.
    Key(SDLK_p, true);
    Text("p"); // some input methods type it all the same
    Key(SDLK_p, false);
    Key(SDLK_LALT, false);
    Pump();
    using Typed = std::vector<std::pair<UINT, WPARAM>>;
    EXPECT_EQ(Characters(), (Typed{{WM_SYSCHAR, 'p'}}));
}

} // namespace
