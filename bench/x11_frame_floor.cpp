// SPDX-License-Identifier: MIT
// The least a 60 fps X11 client with a pulsing cell can cost: it maps a window of the editor's
// size and, on the editor's 16/17/17 ms schedule with one sleep per frame, sends one 48 x 48
// PutImage of changed pixels and flushes, and does nothing else. bench/run.sh measures its CPU
// beside the editor's, on the same server: what the editor costs beyond it is its own.
//
// Usage: x11_frame_floor SECONDS
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11_frame_floor SECONDS\n");
        return 2;
    }
    const int frames = std::atoi(argv[1]) * 60;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "x11_frame_floor: no display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 672, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, window);
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, window, 0, nullptr);
    xcb_flush(connection);

    static std::array<std::uint32_t, 48 * 48> cell{};
    timespec target{};
    clock_gettime(CLOCK_MONOTONIC, &target);
    long long targetMs = target.tv_sec * 1000LL + target.tv_nsec / 1'000'000;
    int accumulator = 0;
    for (int frame = 0; frame < frames; ++frame) {
        cell[static_cast<std::size_t>(frame) % cell.size()] = static_cast<std::uint32_t>(frame);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, context, 48, 48, 312, 240, 0, 24, sizeof cell,
                      reinterpret_cast<const std::uint8_t*>(cell.data()));
        xcb_flush(connection);
        targetMs += 16;
        accumulator += 40;
        if (accumulator >= 60) {
            accumulator -= 60;
            ++targetMs;
        }
        target = {static_cast<time_t>(targetMs / 1000), static_cast<long>(targetMs % 1000) * 1'000'000};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
    }
    xcb_disconnect(connection);
    return 0;
}
