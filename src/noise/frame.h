// One frame: the static composed in the work surface, smoothed, copied to the back buffer,
// and the tuner's read-out drawn over it.
#pragma once

// Called by WinMain once per pass of the main loop, before the flip. Advances the frame clock,
// locks the work surface (on a refused lock: the error box, a quit request with code 2, and
// nothing more), steps the reception level, composes and smooths the static, copies it to
// the back buffer, grows the body counters and draws the overlay.
void RenderFrame();
