// Frames of one Wayland surface through shared-memory buffers of our own:
// two XRGB8888 buffers (a third only while the compositor holds both), each
// brought up to date only where pixels changed since it was last drawn, and
// committed at the compositor's pace (its frame callbacks) with damage only
// where the frame changed. No OpenGL.
#pragma once

#include "platform/gdi/present.h"

#include <cstdint>
#include <vector>

struct wl_buffer;
struct wl_callback;
struct wl_shm;
struct wl_surface;

class ShmPresenter {
public:
    ShmPresenter(wl_shm* shm, wl_surface* surface, std::uint32_t compositorVersion);
    ~ShmPresenter();
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // The surface's size in surface coordinates, the buffer scale (the
    // buffers hold width x height pixels times the scale on each side) and
    // how many buffer pixels a side each pixel of the 8-bit surface takes: 1
    // for the saver's picture at device pixels, the window's scale for
    // another window. A new size or scale starts from black buffers.
    void SetSize(int width, int height, int bufferScale, int block);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BufferScale() const { return bufferScale_; }

    // Brings the next buffer up to date with `area` of the 8-bit surface
    // (surface coordinates; what lies outside the part that this surface
    // shows, whose top-left pixel is surface point `part`, is left out) and
    // commits it when the compositor is ready for a frame. False when no
    // buffer could be had.
    bool Draw(const Surface& surface, const XrgbTable& table, const RECT& area, POINT part);

    // The surface's role is set up: frames may be committed from now on.
    void Configured();

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        std::size_t bytes = 0;
        bool busy = false; // held by the compositor until it releases it
        RECT stale{};      // changed since it was last drawn (surface coordinates)
    };

    static void Released(void* data, wl_buffer* buffer);
    static void FrameDone(void* data, wl_callback* callback, std::uint32_t time);

    std::size_t Stride() const; // bytes from one buffer row to the next
    // The part of the 8-bit surface that a buffer shows, whose blocks lie wholly in it.
    int ShownWidth() const;
    int ShownHeight() const;
    int FreeBuffer();
    bool MakeBuffer(Buffer& buffer);
    void DropBuffers();
    void CommitWhenReady();

    wl_shm* shm_;
    wl_surface* surface_;
    std::uint32_t compositorVersion_;
    int width_ = 0;
    int height_ = 0;
    int bufferScale_ = 1;
    int block_ = 1;
    POINT part_{};
    std::vector<Buffer> buffers_;
    int next_ = -1; // the buffer drawn for the next commit
    RECT damage_{}; // what the next commit changes (surface coordinates)
    wl_callback* frame_ = nullptr;
    bool configured_ = false;
};
