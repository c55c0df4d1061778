// make_window: stands in for the screen saver framework. Creates a plain window of the given
// size at (x, y), maps it, prints its id in hexadecimal and keeps it until standard input
// closes or the process gets SIGTERM. Lines on standard input act on the window, each answered
// with "ok" once the X server has carried it out:
//   resize W H    resizes the window, as the framework does when the screen's size changes
//   destroy       destroys the window, as the framework does when it unblanks
// With --pixmap it makes a pixmap instead and prints that id: a resource that is no window.
//
//   make_window WIDTH HEIGHT [X Y]
//   make_window --pixmap
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

void Answer(Display* display)
{
    XSync(display, False);
    std::printf("ok\n");
    std::fflush(stdout);
}

// Carries out the commands on standard input until it ends.
void FollowCommands(Display* display, Window window)
{
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr)
    {
        unsigned width = 0;
        unsigned height = 0;
        if (std::sscanf(line, "resize %u %u", &width, &height) == 2)
        {
            XResizeWindow(display, window, width, height);
            Answer(display);
        }
        else if (std::strncmp(line, "destroy", 7) == 0)
        {
            XDestroyWindow(display, window);
            Answer(display);
        }
        else
        {
            std::fprintf(stderr, "make_window: unknown command %s", line);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool pixmap = argc == 2 && std::strcmp(argv[1], "--pixmap") == 0;
    if (!pixmap && argc != 3 && argc != 5)
    {
        std::fprintf(stderr, "usage: make_window WIDTH HEIGHT [X Y] | make_window --pixmap\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "make_window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    if (pixmap)
    {
        const Pixmap id = XCreatePixmap(display, RootWindow(display, screen), 64, 64,
                                        static_cast<unsigned>(DefaultDepth(display, screen)));
        XSync(display, False);
        std::printf("0x%lx\n", id);
        std::fflush(stdout);
        FollowCommands(display, None);
        XCloseDisplay(display);
        return 0;
    }
    const auto width = static_cast<unsigned>(std::atoi(argv[1]));
    const auto height = static_cast<unsigned>(std::atoi(argv[2]));
    const int x = argc == 5 ? std::atoi(argv[3]) : 0;
    const int y = argc == 5 ? std::atoi(argv[4]) : 0;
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

    // The window lives as long as this connection.
    FollowCommands(display, window);
    XCloseDisplay(display);
    return 0;
}
