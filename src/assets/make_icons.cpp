// SPDX-License-Identifier: MIT
// Host tool run at build time: draws the program's icon at each size asked for and writes it as a
// PNG file, <folder>/<size>.png, for the install to place among the desktop's icons, and all of
// them in one Windows icon file, <folder>/blockedit.ico, for the Windows programs' resources.
//
//   make_icons <folder> <size>...
//
// Exits with status 1 and a message on standard error when a size is not a number from 1 to 256
// or a file cannot be written.
#include "assets/app_icon.h"
#include "assets/host_file.h"
#include "assets/ico_file.h"
#include "assets/png.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view toolName = "make_icons";
constexpr int largestSize = 256;  // the largest that an icon file holds

bool parseSize(std::string_view text, int& size) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc{} && end == text.data() + text.size() && size >= 1 && size <= largestSize;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons <folder> <size>...\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    if (!blockedit::assets::createFolder(folder, toolName)) return 1;
    std::vector<blockedit::assets::IcoImage> images;
    for (int i = 2; i < argc; ++i) {
        int size = 0;
        if (!parseSize(argv[i], size)) {
            std::fprintf(stderr, "make_icons: not a size from 1 to %d: %s\n", largestSize, argv[i]);
            return 1;
        }
        images.push_back({size, blockedit::assets::encodePng(blockedit::assets::drawAppIcon(size))});
        if (!blockedit::assets::writeWholeFile(folder / (std::to_string(size) + ".png"), images.back().png, toolName))
            return 1;
    }
    const std::vector<std::uint8_t> icoFile = blockedit::assets::icoFile(images);
    return blockedit::assets::writeWholeFile(folder / "blockedit.ico", icoFile, toolName) ? 0 : 1;
}
