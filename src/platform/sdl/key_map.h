// The translation of SDL key codes into the Windows virtual-key codes the program reads from
// its key-down messages. Kept apart from the rest of the SDL backend so it can be tested alone.
#pragma once

#include <cstdint>

// Returned for a key-down that Windows would not deliver as WM_KEYDOWN at all.
constexpr std::uint32_t NO_KEY_MESSAGE = 0xFFFFFFFFu;

// The virtual-key code for an SDL key code (SDL_Keycode) pressed with the modifier state
// `modifiers` (SDL_Keymod). Called by the SDL backend for every SDL_KEYDOWN, repeats included.
// Keys without a usual code give 0. Alt, F10 and keys pressed with Alt give NO_KEY_MESSAGE:
// Windows reports those as system keys (WM_SYSKEYDOWN), which never reach the program.
std::uint32_t VirtualKeyFromSdl(std::int32_t keycode, std::uint16_t modifiers);
