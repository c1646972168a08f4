// SPDX-License-Identifier: MIT
// The least an X11 program can do to show the editor's first frame: on one XCB connection it
// maps a 672 x 480 window, centred and named as the editor's, puts one frame of pixels into it
// and waits to be ended. bench/run.sh times it from exec to that frame on the screen, in turns
// with the editor, and reads its peak memory: what the editor takes beyond it is its own.
//
// Usage: x11_first_frame_floor
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "x11_first_frame_floor: no display\n");
        return 1;
    }
    constexpr int width = 672, height = 480;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                      static_cast<std::int16_t>((screen->width_in_pixels - width) / 2),
                      static_cast<std::int16_t>((screen->height_in_pixels - height) / 2), width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // What x_probe start-up looks for: the editor's title and the process's id.
    const char title[] = "blockedit";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::strlen(title), title);
    const char pidName[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* pidAtom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(pidName), pidName), nullptr);
    const auto pid = static_cast<std::uint32_t>(getpid());
    if (pidAtom != nullptr) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(pidAtom);
    }
    xcb_map_window(connection, window);
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, window, 0, nullptr);

    // One frame, in as few requests as the connection takes.
    const std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height, 0x6E79A2);
    const std::size_t largest = std::size_t{xcb_get_maximum_request_length(connection)} * 4;
    const int rowsPerRequest = std::max(1, static_cast<int>((largest - 24) / (width * 4)));
    for (int top = 0; top < height; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, context, width, static_cast<std::uint16_t>(rows), 0,
                      static_cast<std::int16_t>(top), 0, 24, static_cast<std::uint32_t>(width * rows * 4),
                      reinterpret_cast<const std::uint8_t*>(&frame[static_cast<std::size_t>(top) * width]));
    }
    xcb_flush(connection);
    pause();  // until a signal ends it
    return 0;
}
