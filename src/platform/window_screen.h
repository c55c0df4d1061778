// The 320 x 240 picture shown in a window instead of in the exclusive display mode: in a
// borderless, top-most window covering the monitor where the 320 x 240 x 16 mode is refused,
// in one covering every monitor for the screen saver (which never changes the mode), and in a
// child of the Control Panel's window for its preview. The picture is scaled by the largest
// whole multiple that fits (scaled down to fit in a preview), nearest pixel, centred on black.
//
// This is Windows only: the stand-in's backends scale the 320 x 240 screen themselves, so
// there the display mode is always what the program asks for, no such window is ever had, and
// the calls below are the program's own behaviour (they are inline here).
#pragma once

#include "direct_draw.h"

#if defined(_WIN32) && !defined(TVSTATIC_STAND_IN)

// False for the screen saver: InitDisplay then goes straight to the window. True otherwise.
bool DisplayModeMayChange();

// The window the screen saver's preview draws in, handed over on its command line; null when
// this is no preview. CreateMainWindow then makes its window with CreatePreviewWindow.
HWND PreviewHost();
// A visible child window of `host`, of the class `className`, covering the host's client area;
// the cursor is left alone. Null when it cannot be made.
HWND CreatePreviewWindow(HWND host, const char* className, const char* title, HINSTANCE instance);

// Called by InitDisplay with the device it made, where it shows the picture in `window`: sets
// the device's normal cooperative level, places the window (top-most over its monitor, over
// every monitor for the screen saver, left as it is for the preview), and replaces `device`
// with one that holds it and makes every surface described without a pixel format in the
// 320 x 240 x 16 mode's 5-6-5, in system memory, as the glyph and work surfaces expect. For the
// screen saver it also makes the window end the program on the user's input. Returns false,
// with `device` untouched, when any of it cannot be had.
bool OpenWindowScreen(HWND window, IDirectDraw7*& device);

// The present step in the window: shows the 320 x 240 5-6-5 surface `picture` scaled and
// centred on black in the window, once a refresh. Called by PresentFrame in place of the flip.
void PresentInWindow(IDirectDrawSurface7* picture);

// Called by PresentFrame after every present, in either mode: where the present came back
// before a refresh period had passed since the previous one (no wait for the vertical blank,
// as under Wine or in a window), sleeps out the rest of the period, so that the frames and the
// counters run at the display's rate instead of as fast as the processor goes.
void WaitOutRefreshPeriod();

#else

inline bool DisplayModeMayChange()
{
    return true;
}
inline HWND PreviewHost()
{
    return nullptr;
}
inline HWND CreatePreviewWindow(HWND, const char*, const char*, HINSTANCE)
{
    return nullptr;
}
inline bool OpenWindowScreen(HWND, IDirectDraw7*&)
{
    return false;
}
inline void PresentInWindow(IDirectDrawSurface7*) {}
// The backends pace the frames themselves: the SDL one waits for the display, the headless one
// counts passes.
inline void WaitOutRefreshPeriod() {}

#endif
