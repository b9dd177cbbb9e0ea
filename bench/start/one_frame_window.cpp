// The least that a program does to show a frame on X: it opens the display,
// puts one picture into a pixmap the size of the screen and maps a borderless
// window over the whole screen with that pixmap as its background, then waits
// to be ended. first_frame_probe times it beside the saver. (The mapping of a
// window is itself reported as drawing over it whole, so the frame is there
// from the mapping on, not drawn after it.)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "one_frame_window: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    auto width = static_cast<unsigned>(DisplayWidth(display, screen));
    auto height = static_cast<unsigned>(DisplayHeight(display, screen));
    auto depth = static_cast<unsigned>(DefaultDepth(display, screen));

    // One frame of grey bands, in the screen's own depth.
    auto* pixels = static_cast<char*>(std::malloc(std::size_t{4} * width * height));
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), depth, ZPixmap, 0, pixels,
                                 width, height, 32, 0);
    for (unsigned y = 0; y < height; ++y)
        std::memset(pixels + static_cast<std::size_t>(y) * image->bytes_per_line,
                    static_cast<int>(y & 0xFF), static_cast<std::size_t>(image->bytes_per_line));
    Pixmap frame = XCreatePixmap(display, root, width, height, depth);
    XPutImage(display, frame, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = frame;
    Window window =
        XCreateWindow(display, root, 0, 0, width, height, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
    XMapWindow(display, window);
    XFlush(display);
    for (;;)
        pause(); // until SIGTERM ends it
}
