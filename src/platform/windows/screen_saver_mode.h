// How the Windows entry tells the window screen that it runs as a screen saver. Called once,
// before WinMain, by the entry of tvstatic.scr; tvstatic.exe calls neither.
#pragma once

#include <windows.h>

// `/s`: the picture on every monitor, no display mode change, and the user's first key, click,
// move of the pointer, closing or switching away ends the program with 0.
void RunAsFullScreenSaver();
// `/p`: the picture scaled into a child of `host`, no display mode change, no keys; the program
// ends with 0 when `host` goes. The program's window is made that child as it is created, so
// call this before WinMain.
void RunAsPreview(HWND host);
