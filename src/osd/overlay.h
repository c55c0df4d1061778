// The tuner's read-out over the static: the help screen, the sweep bar, the body count and
// statistics panels and the band label.
#pragma once

// The last stage of RenderFrame, after the static is on the back buffer and the body counters
// have grown. Runs the sweep, the statistics refresh and the blink at the points where what
// they move is drawn.
void DrawOverlay();
