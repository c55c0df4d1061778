// The program's entry, its one full-screen popup window and that window's procedure.
#pragma once

#include "platform/windows_ui.h"

// Set by WinMain before anything else; used for the window class and the window.
extern HINSTANCE g_hinstance;
// The one window: the exclusive display mode's window, the receiver of key-downs and the
// owner of the error message box.
extern HWND g_hwnd;

// Registers the class "Window" and creates the maximized popup covering the desktop, with the
// mouse cursor hidden. Called once by WinMain before InitDisplay.
void CreateMainWindow();

// Shows the one message box saying what kept the program from starting (caption "tvstatic",
// `what` as its text) with the same line once on stderr, where it is also seen when no box can
// show: written by the box where the box writes it (the stand-in's), here otherwise (Windows).
// Called by WinMain when the window or the display cannot be set up, after the display has been
// taken down again; WinMain then ends with STARTUP_FAILED_EXIT_CODE.
void ReportStartupFailure(const char* what);
constexpr int STARTUP_FAILED_EXIT_CODE = 1;

// Every key-down goes to HandleKeyCommand, auto-repeats included, and Escape then asks to
// quit with code 0. WM_DESTROY asks to quit with code 0 too, so that closing the window by
// the platform's own means ends the program. Everything goes on to DefWindowProcA.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
