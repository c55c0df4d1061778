// The pace of the presents on Windows, where a flip may come back before the display has shown
// it (under Wine, in a virtual machine without vertical sync) and drawing into a window never
// waits: the present core's PacePresent on a wrapping microsecond clock.
#pragma once

// Called by the primary surface's Flip after each present, in either mode: sleeps what
// PacePresent says is left of the refresh period, rounded up to whole milliseconds (the entry
// asked for a 1 ms timer period, so Sleep keeps to about that). The period is the display's
// refresh rate as it is at the first call, 60 Hz where the driver gives none.
void PaceAfterPresent();
