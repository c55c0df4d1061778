// The 320 x 240 picture shown in a window instead of in the exclusive display mode: in a
// borderless, top-most window covering the monitor where the 320 x 240 x 16 mode is refused,
// in one covering every monitor for the screen saver (which never changes the mode), and in a
// child of the Control Panel's window for its preview. On each monitor the picture goes where
// the present core's fit puts it, nearest pixel, on black; the full-screen saver's drifts.
// Used by the screen device (screen_device.h) and its primary surface.
#pragma once

#include <ddraw.h>

// False for the screen saver, which shows the picture in the window and never asks for the
// display mode; true otherwise.
bool DisplayModeMayChange();

// Makes `window`, the program's window, the picture's: places it (top-most over its monitor,
// over every monitor for the screen saver, into the host's client area as a child for the
// preview, with the cursor given back to the host), and for the screen saver puts its own
// window procedure ahead of the program's, which ends the full-screen saver on the user's input
// and keeps keys from the preview. The device's normal cooperative level must be set. False
// when any of it cannot be had.
bool OpenWindowScreen(HWND window);

// The present in the window: shows the 320 x 240 5-6-5 surface `picture` on each monitor, black
// around it, and where the desktop is composed waits for its next frame. The full-screen
// saver's picture is moved along the present core's drift.
void PresentInWindow(IDirectDrawSurface7* picture);
