// The least that a program does to show a frame on X: it opens the display,
// maps a borderless window over the whole screen, puts one picture into it
// and waits to be ended. first_frame_probe times it beside the saver.
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "one_frame_window: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    auto width = static_cast<unsigned>(DisplayWidth(display, screen));
    auto height = static_cast<unsigned>(DisplayHeight(display, screen));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != Expose);

    // One frame of a grey ramp, in the screen's own depth.
    Visual* visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    auto* pixels = static_cast<char*>(std::malloc(std::size_t{4} * width * height));
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, pixels,
                                 width, height, 32, 0);
    for (unsigned y = 0; y < height; ++y) {
        char* row = pixels + static_cast<std::size_t>(y) * image->bytes_per_line;
        for (int x = 0; x < image->bytes_per_line; ++x)
            row[x] = static_cast<char>((static_cast<unsigned>(x) / 4 + y) & 0xFF);
    }
    XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
    XFlush(display);
    for (;;)
        pause(); // until SIGTERM ends it
}
