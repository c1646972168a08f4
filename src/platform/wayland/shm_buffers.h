// SPDX-License-Identifier: MIT
// The window's pixels in two wl_shm buffers, so that one is written while the compositor may still
// read the other. The pixels themselves are kept in memory, where the base draws them; showing a
// region copies it into a free buffer together with what that buffer missed while the other one
// was shown, so at rest a frame copies the preview's cell and nothing more.
#pragma once

#include <array>
#include <cstdint>

#include "canvas/pixel_rows.h"
#include "platform/window_pixels.h"
#include "platform/window_scale.h"

struct wl_buffer;
struct wl_shm;

namespace blockedit::platform {

class ShmBuffers {
public:
    // Two buffers of `size`, 0x00RRGGBB pixels (XRGB8888), in one shared-memory file; none when the
    // file cannot be made (valid() is false then).
    ShmBuffers(wl_shm* shm, PixelSize size);
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    bool valid() const { return memory_ != nullptr; }
    // A buffer the compositor does not hold, with `region` of `pixels` (of the buffers' size) and
    // all it missed copied in, to be attached and committed now; null while both are held.
    wl_buffer* fill(const WindowPixels& pixels, const canvas::PixelRect& region);

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        bool held = false;           // attached, and not yet released by the compositor
        canvas::PixelRect outdated;  // shown in the other buffer since this one was filled
    };
    static void released(void* data, wl_buffer* buffer);

    PixelSize size_;
    std::size_t bytes_ = 0;  // of the whole file
    void* memory_ = nullptr;
    std::array<Buffer, 2> buffers_{};
};

}  // namespace blockedit::platform
