#include "platform/display/sdl/sdl_xshm.h"

#include "platform/display/sdl/sdl_x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace {

struct SharedPixels {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
    bool refused = false; // not on X, or the server would not share: SDL's surface is used
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    GC gc = nullptr;
};

struct XShmRecord {
    // Each in a place of its own: an image keeps the address of its segment.
    std::vector<std::unique_ptr<SharedPixels>> windows;
    // While a segment is attached: the request's number and what became of it.
    unsigned long attachRequest = 0;
    bool attachFailed = false;
    XErrorHandler previousHandler = nullptr;
};

// Never destroyed: the display may let its windows go in its own
// destructor, at the program's exit, after this file's globals are gone.
XShmRecord& XShm = *new XShmRecord;

SharedPixels* Find(SDL_Window* window)
{
    auto found = std::find_if(
        XShm.windows.begin(), XShm.windows.end(),
        [window](const std::unique_ptr<SharedPixels>& s) { return s->window == window; });
    return found == XShm.windows.end() ? nullptr : found->get();
}

// The attach fails, asynchronously, where the server cannot reach our
// memory (across a network); every other error goes where it went before.
int CatchAttachError(Display* display, XErrorEvent* error)
{
    if (error->serial == XShm.attachRequest) {
        XShm.attachFailed = true;
        return 0;
    }
    return XShm.previousHandler != nullptr ? XShm.previousHandler(display, error) : 0;
}

bool Attach(Display* display, XShmSegmentInfo& segment)
{
    XShm.attachFailed = false;
    XShm.attachRequest = NextRequest(display);
    XShm.previousHandler = XSetErrorHandler(CatchAttachError);
    Status sent = XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(XShm.previousHandler);
    XShm.previousHandler = nullptr;
    return sent != 0 && !XShm.attachFailed;
}

bool IsXrgb(const XImage& image)
{
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
           image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
}

// Our images point at the shared memory, which XDestroyImage must not free.
void DestroyImage(XImage* image)
{
    image->data = nullptr;
    XDestroyImage(image);
}

// A segment readable and writable by this user only; the server, which may
// run as another user, attaches it on our behalf.
bool Make(SharedPixels& shared, int width, int height)
{
    XWindowAttributes attributes{};
    if (!XShmQueryExtension(shared.display) ||
        XGetWindowAttributes(shared.display, shared.xwindow, &attributes) == 0)
        return false;
    XShmSegmentInfo& segment = shared.segment;
    XImage* image = XShmCreateImage(
        shared.display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
        nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr)
        return false;
    if (!IsXrgb(*image)) {
        DestroyImage(image);
        return false;
    }
    auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        DestroyImage(image);
        return false;
    }
    void* memory = shmat(segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        DestroyImage(image);
        return false;
    }
#ifdef MADV_POPULATE_WRITE
    // The whole frame is written at once: its pages are made in one call
    // rather than taken a fault at a time (a 1920 x 1080 frame has two thousand).
    madvise(memory, bytes, MADV_POPULATE_WRITE);
#endif
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = False;
    bool attached = Attach(shared.display, segment);
    shmctl(segment.shmid, IPC_RMID, nullptr); // freed once both sides have let go
    if (!attached) {
        shmdt(memory);
        DestroyImage(image);
        return false;
    }
    XGCValues values{};
    values.graphics_exposures = False;
    shared.gc = XCreateGC(shared.display, shared.xwindow, GCGraphicsExposures, &values);
    shared.image = image;
    return true;
}

// The server may still be reading the segment: it is detached, and only
// once the server has answered is the memory let go.
void Release(SharedPixels& shared)
{
    if (shared.image == nullptr)
        return;
    XShmDetach(shared.display, &shared.segment);
    XSync(shared.display, False);
    shmdt(shared.segment.shmaddr);
    DestroyImage(shared.image);
    XFreeGC(shared.display, shared.gc);
    shared.image = nullptr;
    shared.gc = nullptr;
    shared.segment = XShmSegmentInfo{};
}

SharedPixels& RecordOf(SDL_Window* window)
{
    if (SharedPixels* known = Find(window))
        return *known;
    SharedPixels& shared = *XShm.windows.emplace_back(std::make_unique<SharedPixels>());
    shared.window = window;
    XWindowRef x = XWindowOf(window);
    shared.display = x.display;
    shared.xwindow = x.window;
    shared.refused = x.display == nullptr;
    return shared;
}

} // namespace

std::optional<XShmPixels> XShmPixelsOf(SDL_Window* window, SDL_Point largest)
{
    SharedPixels& shared = RecordOf(window);
    if (shared.refused)
        return std::nullopt;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A window handed over may be far larger than anything drawn in it.
    width = std::min(width, largest.x);
    height = std::min(height, largest.y);
    if (shared.image != nullptr && (shared.image->width != width || shared.image->height != height))
        Release(shared);
    if (shared.image == nullptr && !Make(shared, std::max(width, 1), std::max(height, 1))) {
        shared.refused = true;
        return std::nullopt;
    }
    return XShmPixels{reinterpret_cast<std::uint32_t*>(shared.image->data),
                      static_cast<std::size_t>(shared.image->bytes_per_line), shared.image->width,
                      shared.image->height};
}

// The server copies the pixels when it comes to the request, within a
// millisecond or two; the next frame is written a palette step later. A
// server that lags further shows pixels as new as the next frame's, never
// older than these, and the last put always carries the newest.
void PutXShmPixels(SDL_Window* window, const SDL_Rect& area)
{
    SharedPixels* shared = Find(window);
    if (shared == nullptr || shared->image == nullptr)
        return;
    int left = std::max(area.x, 0);
    int top = std::max(area.y, 0);
    int right = std::min(area.x + area.w, shared->image->width);
    int bottom = std::min(area.y + area.h, shared->image->height);
    if (left >= right || top >= bottom)
        return;
    XShmPutImage(shared->display, shared->xwindow, shared->gc, shared->image, left, top, left, top,
                 static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), False);
    XFlush(shared->display);
}

bool PutAllXShmPixels(SDL_Window* window)
{
    SharedPixels* shared = Find(window);
    if (shared == nullptr || shared->image == nullptr)
        return false;
    PutXShmPixels(window, SDL_Rect{0, 0, shared->image->width, shared->image->height});
    return true;
}

void ForgetXShmPixels(SDL_Window* window)
{
    SharedPixels* shared = Find(window);
    if (shared == nullptr)
        return;
    Release(*shared);
    std::erase_if(XShm.windows,
                  [shared](const std::unique_ptr<SharedPixels>& s) { return s.get() == shared; });
}
