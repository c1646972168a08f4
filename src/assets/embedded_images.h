// SPDX-License-Identifier: MIT
// The block images compiled into the program as PNG files, looked up by file name. The table
// behind these functions is generated at build time by make_images.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace blockedit::assets {

// The PNG file named fileName (exact, case-sensitive); an empty span when no image has that name.
std::span<const std::uint8_t> findEmbeddedImage(std::string_view fileName);

// The names of all embedded images, in the order of the image catalogue.
std::vector<std::string_view> embeddedImageNames();

}  // namespace blockedit::assets
