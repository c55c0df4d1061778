// The process entry of tvstatic on the SDL2 backend: opens the display, runs the program's
// entry as Windows would start it, and hands its exit code to the shell.
#include "platform/backend.h"
#include "platform/windows_ui.h"

#include <cstdio>
#include <string>

namespace
{

// The program only stores its instance handle; any distinct non-null value serves.
char s_instanceObject;

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!BackendOpen(error))
    {
        std::fprintf(stderr, "tvstatic: cannot open a display: %s\n", error.c_str());
        return 1;
    }
    // The program ignores its command line, but it gets one as on Windows: the arguments
    // after the program's name, separated by spaces.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    const int exitCode = WinMain(reinterpret_cast<HINSTANCE>(&s_instanceObject), nullptr,
                                 commandLine.data(), SW_SHOWDEFAULT);
    BackendClose();
    return exitCode;
}
