// The entry of tvstatic in a web page: opens the canvas, runs the program's entry as Windows
// would start it, and hands its exit code to the page, which shows it and exposes it as
// window.tvstaticExitCode.
#include "platform/backend.h"
#include "platform/windows_ui.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

// Once the program has been suspended main's return value never reaches the page, so the exit
// code goes to it directly.
EM_JS(void, PageEnded, (int exitCode), { Module.tvstaticPage.ended(exitCode); });

namespace
{

// The program only stores its instance handle; any distinct non-null value serves.
char s_instanceObject;

} // namespace

int main()
{
    std::string error;
    if (!BackendOpen(error))
    {
        std::fprintf(stderr, "tvstatic: cannot open a display: %s\n", error.c_str());
        PageEnded(1);
        return 1;
    }
    char commandLine[] = "";
    const int exitCode = WinMain(reinterpret_cast<HINSTANCE>(&s_instanceObject), nullptr,
                                 commandLine, SW_SHOWDEFAULT);
    BackendClose();
    PageEnded(exitCode);
    return exitCode;
}
