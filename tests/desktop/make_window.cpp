// make_window: stands in for the screen saver framework. Creates a plain window of the given
// size at (x, y), maps it, prints its id in hexadecimal and keeps it open until standard input
// closes or the process gets SIGTERM.
//
//   make_window WIDTH HEIGHT [X Y]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
    {
        std::fprintf(stderr, "usage: make_window WIDTH HEIGHT [X Y]\n");
        return 2;
    }
    const auto width = static_cast<unsigned>(std::atoi(argv[1]));
    const auto height = static_cast<unsigned>(std::atoi(argv[2]));
    const int x = argc == 5 ? std::atoi(argv[3]) : 0;
    const int y = argc == 5 ? std::atoi(argv[4]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "make_window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    // A white background, so that a window nobody draws into is told apart from the black bars
    // around a picture.
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "screensaver stand-in");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != MapNotify);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);

    // Waits for the end of standard input; the window lives as long as this connection.
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0)
    {
    }
    XCloseDisplay(display);
    return 0;
}
