// SDL key codes to Windows virtual-key codes.
#include "key_map.h"

#include <SDL.h>

namespace
{

// Translates one key press by trying the cases in order: system keys first, then the contiguous
// runs of letters, digits and function keys by arithmetic, and last a linear search of a constant
// table. The table holds pairs of this type, and nothing is kept between calls.
struct KeyPair
{
    SDL_Keycode keycode;
    std::uint32_t virtualKey;
};

// Keys whose SDL code is not a letter, a digit or a function key. Shift and Control give the
// generic codes, as WM_KEYDOWN does, not the left/right ones.
constexpr KeyPair OTHER_KEYS[] = {
    {SDLK_ESCAPE, 0x1B},      {SDLK_BACKSPACE, 0x08},    {SDLK_TAB, 0x09},
    {SDLK_RETURN, 0x0D},      {SDLK_KP_ENTER, 0x0D},     {SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, 0x14},    {SDLK_SPACE, 0x20},        {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},    {SDLK_END, 0x23},          {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},        {SDLK_UP, 0x26},           {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},        {SDLK_PRINTSCREEN, 0x2C},  {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},      {SDLK_LGUI, 0x5B},         {SDLK_RGUI, 0x5C},
    {SDLK_APPLICATION, 0x5D}, {SDLK_KP_0, 0x60},         {SDLK_KP_1, 0x61},
    {SDLK_KP_2, 0x62},        {SDLK_KP_3, 0x63},         {SDLK_KP_4, 0x64},
    {SDLK_KP_5, 0x65},        {SDLK_KP_6, 0x66},         {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68},        {SDLK_KP_9, 0x69},         {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, 0x6B},     {SDLK_KP_MINUS, 0x6D},     {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F},   {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_LSHIFT, 0x10},      {SDLK_RSHIFT, 0x10},       {SDLK_LCTRL, 0x11},
    {SDLK_RCTRL, 0x11},       {SDLK_SEMICOLON, 0xBA},    {SDLK_EQUALS, 0xBB},
    {SDLK_COMMA, 0xBC},       {SDLK_MINUS, 0xBD},        {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF},       {SDLK_BACKQUOTE, 0xC0},    {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC},   {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

} // namespace

std::uint32_t VirtualKeyFromSdl(std::int32_t keycode, std::uint16_t modifiers)
{
    // Must come first: with Alt held, the A key would otherwise match the letter range below and
    // be posted as an ordinary key-down.
    if (keycode == SDLK_LALT || keycode == SDLK_RALT || keycode == SDLK_F10 ||
        (modifiers & KMOD_ALT) != 0)
        return NO_KEY_MESSAGE;
    // SDL names letter keys by their lowercase character, while Windows uses the uppercase one:
    // 'c' is 2 past 'a' and gives 'C', 0x43, whether or not Shift is down.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<std::uint32_t>(keycode - SDLK_a) + 'A';
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<std::uint32_t>(keycode - SDLK_0) + '0';
    // F5 gives 0x70 + 4 = 0x74. F10 lies inside this range but has already returned above.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return static_cast<std::uint32_t>(keycode - SDLK_F1) + 0x70u;
    // SDL's codes for F13 to F24 do not follow on from F12, so this run needs its own base,
    // although the Windows codes continue from 0x7B to 0x7C.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return static_cast<std::uint32_t>(keycode - SDLK_F13) + 0x7Cu;
    for (const KeyPair& pair : OTHER_KEYS)
        if (pair.keycode == keycode)
            return pair.virtualKey;
    // Unlike NO_KEY_MESSAGE, 0 does not suppress the message: BackendPumpEvents still posts a
    // WM_KEYDOWN carrying it.
    return 0;
}
