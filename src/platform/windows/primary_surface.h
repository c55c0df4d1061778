// The primary surface the screen device hands the program: a front that paces each flip to the
// display, and where the picture is in a window, draws the back buffer into it on the flip.
#pragma once

#include <ddraw.h>

// The exclusive mode's: every call goes on to the system's `primary`, whose reference it takes
// over; Flip then waits out the rest of a refresh period where the flip did not wait for the
// display (present_pacing.h). Null when out of memory.
IDirectDrawSurface7* WrapPacedPrimary(IDirectDrawSurface7* primary);

// The window's: `backBuffer` (its reference taken over) is what GetAttachedSurface hands out
// for DDSCAPS_BACKBUFFER, and every other call but Flip goes on to it, so that the primary
// answers with the back buffer's pixel format. Flip draws the back buffer into the window
// (PresentInWindow), paced the same way; the back buffer stays the one drawn into. Null when
// out of memory.
IDirectDrawSurface7* WrapWindowPrimary(IDirectDrawSurface7* backBuffer);
