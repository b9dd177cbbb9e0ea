/*
 * Turns changed areas of the 8-bit surface into XRGB frames and hands them to the compositor one
 * at a time. Draw marks the area stale in the buffers, brings one free buffer up to date and lets
 * CommitWhenReady send it. Configured and FrameDone call CommitWhenReady too, so a drawn frame
 * goes out as soon as the last obstacle to it falls, and Released makes a buffer free for drawing
 * again. SetSize has to give a size before Draw can show anything.
 */
#include "platform/display/wayland/shm_presenter.h"

#include <wayland-client.h>

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t mostBuffers = 3;

bool Empty(const RECT& area)
{
    return area.left >= area.right || area.top >= area.bottom;
}

// An empty operand is skipped, so that a zeroed RECT does not pull the box to the origin: it and
// 10, 10 to 20, 20 give 10, 10 to 20, 20.
RECT Union(const RECT& a, const RECT& b)
{
    if (Empty(a))
        return b;
    if (Empty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -0x8000, 0x7FFF));
}

// `area` within the surface and within the part that a buffer of the given size shows.
RECT Visible(const RECT& area, POINT part, int width, int height, const Surface& surface)
{
    // Without an overlap the edges come out crossed or equal, which the callers test with Empty.
    return RECT{ToInt16(std::max({int{area.left}, int{part.x}, 0})),
                ToInt16(std::max({int{area.top}, int{part.y}, 0})),
                ToInt16(std::min({int{area.right}, part.x + width, int{surface.width}})),
                ToInt16(std::min({int{area.bottom}, part.y + height, int{surface.height}}))};
}

} // namespace

ShmPresenter::ShmPresenter(wl_shm* shm, wl_surface* surface, std::uint32_t compositorVersion)
    : shm_(shm), surface_(surface), compositorVersion_(compositorVersion)
{
}

ShmPresenter::~ShmPresenter()
{
    // A pending callback holds a pointer to this object; once destroyed it can no longer call
    // FrameDone.
    if (frame_ != nullptr)
        wl_callback_destroy(frame_);
    DropBuffers();
}

void ShmPresenter::SetSize(int width, int height, int bufferScale, int block)
{
    // A call with unchanged values, as after a mere change of title, keeps the drawn buffers.
    if (width == width_ && height == height_ && bufferScale == bufferScale_ && block == block_)
        return;
    DropBuffers();
    width_ = width;
    height_ = height;
    bufferScale_ = bufferScale;
    block_ = std::max(block, 1);
    wl_surface_set_buffer_scale(surface_, bufferScale_);
}

std::size_t ShmPresenter::Stride() const
{
    return static_cast<std::size_t>(width_ * bufferScale_) * sizeof(std::uint32_t);
}

// Rounds down to whole blocks: a width of 50 at buffer scale 2 in blocks of 3 shows 100 / 3 = 33
// surface pixels, and the last buffer column stays black.
int ShmPresenter::ShownWidth() const
{
    return width_ * bufferScale_ / block_;
}

int ShmPresenter::ShownHeight() const
{
    return height_ * bufferScale_ / block_;
}

void ShmPresenter::Configured()
{
    configured_ = true;
    CommitWhenReady();
}

bool ShmPresenter::Draw(const Surface& surface, const XrgbTable& table, const RECT& area,
                        POINT part)
{
    // Buffer pixels are placed relative to part_, so what was drawn for another part is of no use.
    if (part.x != part_.x || part.y != part_.y) {
        DropBuffers();
        part_ = part;
    }
    RECT visible = Visible(area, part, ShownWidth(), ShownHeight(), surface);
    if (Empty(visible))
        return true;
    // Marked even when no buffer is free now; a buffer that sits out several frames gathers their
    // changes in one box.
    for (Buffer& buffer : buffers_)
        buffer.stale = Union(buffer.stale, visible);
    // A buffer drawn but not yet committed is drawn on further, so several calls can end in one
    // frame.
    if (next_ < 0)
        next_ = FreeBuffer();
    if (next_ < 0)
        return false;
    Buffer& buffer = buffers_[static_cast<std::size_t>(next_)];
    RECT stale = Visible(buffer.stale, part, ShownWidth(), ShownHeight(), surface);
    if (!Empty(stale) && block_ == 1)
        ConvertToXrgb(surface, table, stale, part, buffer.pixels, Stride());
    else if (!Empty(stale))
        ConvertToXrgbInBlocks(surface, table, stale, part, block_, buffer.pixels, Stride());
    buffer.stale = RECT{};
    // Damage grows by visible, not by stale: stale compares this buffer with the surface, damage
    // the next frame with the last.
    damage_ = Union(damage_, visible);
    CommitWhenReady();
    return true;
}

// A buffer that the compositor does not hold, made when there is none.
int ShmPresenter::FreeBuffer()
{
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        if (!buffers_[i].busy)
            return static_cast<int>(i);
    }
    if (buffers_.size() >= mostBuffers || width_ <= 0 || height_ <= 0)
        return -1;
    Buffer buffer;
    if (!MakeBuffer(buffer))
        return -1;
    // This may move the buffers in memory, so the listener is given the presenter and not a
    // Buffer.
    buffers_.push_back(buffer);
    // A new buffer is black: all of it is to be drawn.
    buffers_.back().stale =
        RECT{part_.x, part_.y, ToInt16(part_.x + ShownWidth()), ToInt16(part_.y + ShownHeight())};
    return static_cast<int>(buffers_.size() - 1);
}

bool ShmPresenter::MakeBuffer(Buffer& buffer)
{
    std::size_t stride = Stride();
    buffer.bytes = stride * static_cast<std::size_t>(height_ * bufferScale_);
    // ftruncate fills the new file with zeros, which is why a new buffer is black.
    int file = memfd_create("nimbrel-frame", MFD_CLOEXEC);
    if (file < 0)
        return false;
    void* memory = MAP_FAILED;
    if (ftruncate(file, static_cast<off_t>(buffer.bytes)) == 0)
        memory = mmap(nullptr, buffer.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
        close(file);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, file, static_cast<std::int32_t>(buffer.bytes));
    buffer.buffer =
        wl_shm_pool_create_buffer(pool, 0, width_ * bufferScale_, height_ * bufferScale_,
                                  static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive and the mapping needs no open descriptor, so
    // both can go.
    wl_shm_pool_destroy(pool);
    close(file);
    static const wl_buffer_listener bufferListener{Released};
    wl_buffer_add_listener(buffer.buffer, &bufferListener, this);
    buffer.pixels = static_cast<std::uint32_t*>(memory);
    return true;
}

// next_ is an index into buffers_ and damage_ belongs to the frame drawn there, so both are reset.
// frame_ stays: a callback already asked for still holds back the next commit.
void ShmPresenter::DropBuffers()
{
    for (Buffer& buffer : buffers_) {
        wl_buffer_destroy(buffer.buffer);
        munmap(buffer.pixels, buffer.bytes);
    }
    buffers_.clear();
    next_ = -1;
    damage_ = RECT{};
}

void ShmPresenter::CommitWhenReady()
{
    if (!configured_ || frame_ != nullptr || next_ < 0 || Empty(damage_))
        return;
    Buffer& buffer = buffers_[static_cast<std::size_t>(next_)];
    wl_surface_attach(surface_, buffer.buffer, 0, 0);
    // The damage in buffer pixels, and in surface coordinates rounded outwards.
    int left = (damage_.left - part_.x) * block_;
    int top = (damage_.top - part_.y) * block_;
    int right = (damage_.right - part_.x) * block_;
    int bottom = (damage_.bottom - part_.y) * block_;
    // Rounding outwards at scale 2: buffer columns 3 to 7 become x = 1 and width 4 - 1 = 3, which
    // covers columns 2 to 8.
    if (compositorVersion_ >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface_, left, top, right - left, bottom - top);
    else
        wl_surface_damage(surface_, left / bufferScale_, top / bufferScale_,
                          (right + bufferScale_ - 1) / bufferScale_ - left / bufferScale_,
                          (bottom + bufferScale_ - 1) / bufferScale_ - top / bufferScale_);
    static const wl_callback_listener frameListener{FrameDone};
    // Asked for before the commit, since the callback is part of the state that the commit
    // applies.
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &frameListener, this);
    wl_surface_commit(surface_);
    // Draw must not write to this buffer until Released clears the flag; with next_ at -1 it looks
    // for another.
    buffer.busy = true;
    next_ = -1;
    damage_ = RECT{};
}

void ShmPresenter::Released(void* data, wl_buffer* released)
{
    auto* presenter = static_cast<ShmPresenter*>(data);
    for (Buffer& buffer : presenter->buffers_) {
        if (buffer.buffer == released)
            buffer.busy = false;
    }
}

void ShmPresenter::FrameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* presenter = static_cast<ShmPresenter*>(data);
    wl_callback_destroy(callback);
    // Cleared first, or CommitWhenReady would return at once. If nothing was drawn meanwhile, no
    // new callback is asked for and the next Draw commits directly.
    presenter->frame_ = nullptr;
    presenter->CommitWhenReady();
}
