// The millisecond clock the program paces everything by: an unsigned 32-bit count that wraps
// after 2^32 ms. On Windows this is winmm's timeGetTime from <mmsystem.h>; elsewhere the
// backend supplies it.
#pragma once

#include "windows_ui.h"

#if defined(_WIN32) && !defined(TVSTATIC_STAND_IN)
#include <mmsystem.h>
#else
DWORD WINAPI timeGetTime();
#endif
