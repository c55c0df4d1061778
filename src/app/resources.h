// The numbers of the Windows resources of tvstatic.exe and tvstatic.scr, shared by the program
// and dist/windows/tvstatic.rc.in. windres reads this file too, so it holds macros alone.
#pragma once

// The icon: the window class's, and the one Explorer shows for the files.
#define APP_ICON 1
// The screen saver's name: the Control Panel lists a .scr under its string 1.
#define SCREEN_SAVER_NAME 1
