#include "platform/display/sdl/sdl_xshm.h"

#include "platform/display/sdl/sdl_x11_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace {

// About this much shared memory a band: a 3840 x 2160 frame goes in 16
// bands, with a wait for the server every second one.
constexpr std::size_t bandBytes = std::size_t{2} << 20;
constexpr int fewestBandRows = 64;

struct Band {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool sent = false; // asked to be shown since the server last answered
};

struct SharedPixels {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
    bool refused = false; // not on X, or the server would not share: SDL's surface is used
    int width = 0;        // what the bands cover
    int height = 0;
    // Two, where one would not cover the window: one is written while the
    // server takes the other.
    std::array<Band, 2> bands{};
    int bandCount = 0;
    int nextBand = 0;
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
bool MakeBand(Display* display, const XWindowAttributes& attributes, int width, int rows,
              Band& band)
{
    XShmSegmentInfo& segment = band.segment;
    XImage* image = XShmCreateImage(
        display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
        &segment, static_cast<unsigned>(width), static_cast<unsigned>(rows));
    if (image == nullptr)
        return false;
    if (!IsXrgb(*image)) {
        DestroyImage(image);
        return false;
    }
    auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(rows);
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
    // The whole band is written at once: its pages are made in one call
    // rather than taken a fault at a time.
    madvise(memory, bytes, MADV_POPULATE_WRITE);
#endif
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = False;
    bool attached = Attach(display, segment);
    shmctl(segment.shmid, IPC_RMID, nullptr); // freed once both sides have let go
    if (!attached) {
        shmdt(memory);
        DestroyImage(image);
        return false;
    }
    band.image = image;
    band.sent = false;
    return true;
}

// The server may still be reading the segments: they are detached, and
// only once the server has answered is the memory let go.
void Release(SharedPixels& shared)
{
    if (shared.bandCount == 0)
        return;
    for (int i = 0; i < shared.bandCount; ++i)
        XShmDetach(shared.display, &shared.bands[i].segment);
    XSync(shared.display, False);
    for (int i = 0; i < shared.bandCount; ++i) {
        Band& band = shared.bands[i];
        shmdt(band.segment.shmaddr);
        DestroyImage(band.image);
        band = Band{};
    }
    if (shared.gc != nullptr) // none yet when the second band could not be made
        XFreeGC(shared.display, shared.gc);
    shared.gc = nullptr;
    shared.bandCount = 0;
    shared.width = 0;
    shared.height = 0;
}

bool Make(SharedPixels& shared, int width, int height)
{
    XWindowAttributes attributes{};
    if (!XShmQueryExtension(shared.display) ||
        XGetWindowAttributes(shared.display, shared.xwindow, &attributes) == 0)
        return false;
    std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(width);
    int rows = std::min(height, std::max(fewestBandRows, static_cast<int>(bandBytes / rowBytes)));
    int count = rows < height ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        if (!MakeBand(shared.display, attributes, width, rows, shared.bands[i])) {
            shared.bandCount = i;
            Release(shared);
            return false;
        }
        shared.bandCount = i + 1;
    }
    XGCValues values{};
    values.graphics_exposures = False;
    shared.gc = XCreateGC(shared.display, shared.xwindow, GCGraphicsExposures, &values);
    shared.width = width;
    shared.height = height;
    shared.nextBand = 0;
    return true;
}

// The next band to write, once the server has taken what it last showed of
// it: a round trip makes sure of that for every band sent.
Band& FreeBand(SharedPixels& shared)
{
    Band& band = shared.bands[shared.nextBand];
    shared.nextBand = (shared.nextBand + 1) % shared.bandCount;
    if (band.sent) {
        XSync(shared.display, False);
        for (int i = 0; i < shared.bandCount; ++i)
            shared.bands[i].sent = false;
    }
    return band;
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

std::optional<SDL_Point> XShmSizeOf(SDL_Window* window, SDL_Point largest)
{
    SharedPixels& shared = RecordOf(window);
    if (shared.refused)
        return std::nullopt;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A window handed over may be far larger than anything drawn in it.
    width = std::max(std::min(width, largest.x), 1);
    height = std::max(std::min(height, largest.y), 1);
    if (shared.bandCount != 0 && (shared.width != width || shared.height != height))
        Release(shared);
    if (shared.bandCount == 0 && !Make(shared, width, height)) {
        shared.refused = true;
        return std::nullopt;
    }
    return SDL_Point{shared.width, shared.height};
}

// The server copies a band's pixels when it comes to its request, within a
// millisecond or two, so a band is rarely waited for.
void PutXShmArea(SDL_Window* window, const SDL_Rect& area, int rowMultiple,
                 const std::function<void(const XShmBand&)>& fill)
{
    SharedPixels* shared = Find(window);
    if (shared == nullptr || shared->bandCount == 0)
        return;
    int left = std::max(area.x, 0);
    int top = std::max(area.y, 0);
    int right = std::min(area.x + area.w, shared->width);
    int bottom = std::min(area.y + area.h, shared->height);
    if (left >= right || top >= bottom)
        return;
    int bandRows = shared->bands[0].image->height;
    int step = std::max(rowMultiple, bandRows / rowMultiple * rowMultiple);
    for (int y = top; y < bottom; y += step) {
        int rows = std::min({step, bandRows, bottom - y});
        Band& band = FreeBand(*shared);
        fill(XShmBand{reinterpret_cast<std::uint32_t*>(band.image->data),
                      static_cast<std::size_t>(band.image->bytes_per_line), y, rows});
        XShmPutImage(shared->display, shared->xwindow, shared->gc, band.image, left, 0, left, y,
                     static_cast<unsigned>(right - left), static_cast<unsigned>(rows), False);
        band.sent = true;
    }
    XFlush(shared->display);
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
