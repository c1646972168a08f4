// SPDX-License-Identifier: MIT
#include "platform/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

namespace blockedit::platform {

// Each early return leaves memory_ null and the buffers unset, so valid() is false and the
// destructor has nothing to free.
ShmBuffers::ShmBuffers(wl_shm* shm, PixelSize size) : size_(size) {
    // Four bytes a pixel: 800 x 600 takes 1,920,000 bytes, so the file has 3,840,000 and the
    // second buffer starts at byte 1,920,000.
    const std::size_t bufferBytes = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
    bytes_ = bufferBytes * buffers_.size();
    const int file = memfd_create("blockedit-window", MFD_CLOEXEC);
    if (file < 0) return;
    if (ftruncate(file, static_cast<off_t>(bytes_)) != 0) {
        close(file);
        return;
    }
    void* memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
        close(file);
        return;
    }
    memory_ = memory;
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<std::int32_t>(bytes_));
    close(file);  // the pool keeps its own reference
    static constexpr wl_buffer_listener listener{.release = released};
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        Buffer& buffer = buffers_[i];
        buffer.pixels = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(memory_) + i * bufferBytes);
        buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * bufferBytes), size.width,
                                                  size.height, size.width * 4, WL_SHM_FORMAT_XRGB8888);
        // released gets the address of the array's element, which stays good because a ShmBuffers
        // can be neither copied nor moved.
        wl_buffer_add_listener(buffer.buffer, &listener, &buffer);
    }
    // The buffers made from the pool keep its memory alive on the compositor's side.
    wl_shm_pool_destroy(pool);
}

ShmBuffers::~ShmBuffers() {
    for (Buffer& buffer : buffers_) {
        if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
    }
    if (memory_ != nullptr) munmap(memory_, bytes_);
}

void ShmBuffers::released(void* data, wl_buffer* /*buffer*/) { static_cast<Buffer*>(data)->held = false; }

wl_buffer* ShmBuffers::fill(const WindowPixels& pixels, const canvas::PixelRect& region) {
    if (!valid()) return nullptr;
    const auto free = std::find_if(buffers_.begin(), buffers_.end(), [](const Buffer& buffer) { return !buffer.held; });
    if (free == buffers_.end()) return nullptr;
    // Clipped to the buffer, so that a region reaching past an edge does not make the copy write
    // outside it.
    const canvas::PixelRect copied =
        intersect(unite(free->outdated, region), {0, 0, size_.width, size_.height});
    // One start offset serves both the source and the target row, which holds only where their
    // widths are equal.
    if (pixels.width() == size_.width && !copied.empty()) {
        for (int row = copied.y; row < copied.y + copied.height; ++row) {
            const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.width) +
                                      static_cast<std::size_t>(copied.x);
            std::copy_n(pixels.data() + start, copied.width, free->pixels + start);
        }
    }
    free->outdated = {};
    // The caller has to attach and commit the buffer now: only the compositor's release makes it
    // free again.
    free->held = true;
    // The other buffer misses just this region: what the free one had missed was shown from the
    // other, which therefore has it already.
    for (Buffer& other : buffers_) {
        if (&other != &*free) other.outdated = unite(other.outdated, region);
    }
    return free->buffer;
}

}  // namespace blockedit::platform
