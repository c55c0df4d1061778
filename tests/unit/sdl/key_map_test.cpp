// The SDL backend's translation of key-downs into the virtual-key codes of WM_KEYDOWN.
#include "key_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

struct KeyCase
{
    SDL_Keycode keycode;
    std::uint16_t modifiers;
    std::uint32_t expected;
};

TEST(SdlKeyMap, GivesTheCodesWindowsWould)
{
    const KeyCase cases[] = {
        // The keys the program acts on.
        {SDLK_F1, KMOD_NONE, 0x70},
        {SDLK_F2, KMOD_NONE, 0x71},
        {SDLK_F3, KMOD_NONE, 0x72},
        {SDLK_F4, KMOD_NONE, 0x73},
        {SDLK_F5, KMOD_NONE, 0x74},
        {SDLK_ESCAPE, KMOD_NONE, 0x1B},
        // Shift, Control and the lock keys do not change a key's code.
        {SDLK_F1, KMOD_LSHIFT, 0x70},
        {SDLK_ESCAPE, KMOD_RCTRL | KMOD_NUM | KMOD_CAPS, 0x1B},
        // Letters are their upper-case ASCII codes whatever the case, digits their own.
        {SDLK_a, KMOD_NONE, 'A'},
        {SDLK_z, KMOD_SHIFT, 'Z'},
        {SDLK_0, KMOD_NONE, '0'},
        {SDLK_9, KMOD_NONE, '9'},
        // The ends of the function-key runs, which are not contiguous in SDL.
        {SDLK_F12, KMOD_NONE, 0x7B},
        {SDLK_F13, KMOD_NONE, 0x7C},
        {SDLK_F24, KMOD_NONE, 0x87},
        // A few usual codes, and 0 for a key without one.
        {SDLK_RETURN, KMOD_NONE, 0x0D},
        {SDLK_SPACE, KMOD_NONE, 0x20},
        {SDLK_LEFT, KMOD_NONE, 0x25},
        {SDLK_KP_5, KMOD_NUM, 0x65},
        {SDLK_LSHIFT, KMOD_NONE, 0x10},
        {SDLK_RCTRL, KMOD_NONE, 0x11},
        {SDLK_MUTE, KMOD_NONE, 0},
        // System keys on Windows: never a WM_KEYDOWN, so never a command.
        {SDLK_LALT, KMOD_NONE, NO_KEY_MESSAGE},
        {SDLK_F10, KMOD_NONE, NO_KEY_MESSAGE},
        {SDLK_F1, KMOD_LALT, NO_KEY_MESSAGE},
        {SDLK_ESCAPE, KMOD_RALT, NO_KEY_MESSAGE},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.keycode, c.modifiers), c.expected)
            << "SDL key " << SDL_GetKeyName(c.keycode) << " with modifiers 0x" << std::hex
            << c.modifiers;
}

} // namespace
