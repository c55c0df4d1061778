// What every frame the program shows must be, whatever led to it: checked after every frame by
// the fuzz runs and now and then by the soak.
#pragma once

#include "platform/headless/headless.h"

#include <string>

// Checks one shown 320 x 240 frame: every pixel is green ink or a grey of level 28 or less,
// and the outermost rows and columns are black. Returns what is wrong, or an empty string.
std::string CheckShownPixels(const HeadlessFrame& frame);
