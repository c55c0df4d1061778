// The process entry of tvstatic.exe and tvstatic.scr: asks Windows for a 1 ms timer period
// for the pacing of the present (platform/windows/present_pacing.h), reads the screen saver's
// command line in tvstatic.scr, and runs the program's entry as Windows starts a program.
#include "platform/screen_saver_arguments.h"
#include "platform/windows/screen_saver_mode.h"
#include "platform/windows_ui.h"

#include <mmsystem.h>

#include <cstdio>
#include <string>
#include <vector>

#ifndef TVSTATIC_SCREEN_SAVER
#define TVSTATIC_SCREEN_SAVER 0
#endif

namespace
{

constexpr const char* SAVER_NAME = "TV Static";
constexpr int BAD_ARGUMENTS_EXIT_CODE = 1;

constexpr const char* NOTHING_TO_SET =
    "TV Static has nothing to set: the static, the tuner and its keys are always the same.\n\n"
    "Photosensitivity warning: the whole screen flickers with fast-changing black-and-white "
    "noise at the display's refresh rate. Do not use it if flashing images can harm you.";

HWND AsWindow(std::uintptr_t number)
{
    return reinterpret_cast<HWND>(number);
}

int ShowSettings(std::uintptr_t owner)
{
    HWND window = AsWindow(owner);
    MessageBoxA(IsWindow(window) ? window : nullptr, NOTHING_TO_SET, SAVER_NAME,
                MB_OK | MB_ICONINFORMATION);
    return 0;
}

int RefuseArguments(const std::string& error)
{
    const std::string line = "tvstatic.scr: " + error;
    std::fprintf(stderr, "%s\n", line.c_str());
    MessageBoxA(nullptr, line.c_str(), SAVER_NAME, MB_OK | MB_ICONERROR);
    return BAD_ARGUMENTS_EXIT_CODE;
}

int RunProgram()
{
    // The program ignores its command line; it gets what follows the program's name.
    char empty[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, empty, SW_SHOWDEFAULT);
}

// What Windows asks of a screen saver; -1 where the program is to run.
int StartScreenSaver(const std::vector<std::string>& words)
{
    const ScreenSaverArguments arguments = ReadScreenSaverArguments(words);
    switch (arguments.action)
    {
    case ScreenSaverAction::FULL_SCREEN:
        RunAsFullScreenSaver();
        return -1;
    case ScreenSaverAction::PREVIEW:
        if (!IsWindow(AsWindow(arguments.window)))
            return RefuseArguments("/p " + std::to_string(arguments.window) + " is no window");
        RunAsPreview(AsWindow(arguments.window));
        return -1;
    case ScreenSaverAction::SETTINGS:
        return ShowSettings(arguments.window);
    case ScreenSaverAction::INVALID:
        break;
    }
    return RefuseArguments(arguments.error);
}

} // namespace

int main(int argc, char** argv)
{
    if constexpr (TVSTATIC_SCREEN_SAVER != 0)
    {
        const int exitCode = StartScreenSaver(std::vector<std::string>(argv + 1, argv + argc));
        if (exitCode >= 0)
            return exitCode;
    }
    timeBeginPeriod(1);
    const int exitCode = RunProgram();
    timeEndPeriod(1);
    return exitCode;
}
