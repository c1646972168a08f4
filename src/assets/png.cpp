// SPDX-License-Identifier: MIT
// libpng reports errors by jumping back to a setjmp. Each setjmp sits in one small C-style function
// (writeRgbaPng, readRgbaPng) in which no object with a destructor lives, so a jump skips none; the
// C++ objects it fills belong to the caller.
#include "assets/png.h"

#include <png.h>

#include <cstring>
#include <new>

namespace blockedit::assets {
namespace {

// Must not return: jumps to the setjmp of the running writeRgbaPng or readRgbaPng. The message is
// dropped; the caller learns of the failure from the result.
[[noreturn]] void jumpOnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

void ignoreWarning(png_structp, png_const_charp) {}

void appendToVector(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool appended = false;
    try {
        out->insert(out->end(), data, data + length);
        appended = true;
    } catch (const std::bad_alloc&) {}
    // Raised outside the handler, so that the jump leaves no exception half handled.
    if (!appended) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

bool writeRgbaPng(png_structp png, png_infop info, const RgbaImage* image, PngEffort effort,
                  std::vector<std::uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendToVector, flushNothing);
    png_set_IHDR(png, info, image->width, image->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (effort == PngEffort::smallest) {
        png_set_compression_level(png, 9);
    } else {
        // Rows of a level repeat block images: the previous row predicts most of a row well.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(image->width) * 4;
    for (int y = 0; y < image->height; ++y) png_write_row(png, image->pixels.data() + y * rowBytes);
    png_write_end(png, nullptr);
    return true;
}

struct DecodeState {
    std::span<const std::uint8_t> file;
    std::size_t readOffset = 0;
    RgbaImage image;
};

void readFromSpan(png_structp png, png_bytep out, std::size_t length) {
    auto* state = static_cast<DecodeState*>(png_get_io_ptr(png));
    if (length > state->file.size() - state->readOffset) png_error(png, "truncated");
    std::memcpy(out, state->file.data() + state->readOffset, length);
    state->readOffset += length;
}

// False when memory runs out.
bool allocatePixels(DecodeState* state, png_uint_32 width, png_uint_32 height) {
    try {
        state->image.width = static_cast<int>(width);
        state->image.height = static_cast<int>(height);
        state->image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Asks libpng for rows of 8-bit RGBA whatever the file's colour type and bit depth, without any
// gamma or colour-space correction (libpng applies none unless asked to).
void requestRgba8(png_structp png, png_infop info) {
    const png_byte colourType = png_get_color_type(png, info);
    const bool hasTransparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparencyChunk) png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparencyChunk)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
}

bool readRgbaPng(png_structp png, png_infop info, DecodeState* state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, state, readFromSpan);
    // libpng refuses larger images while reading the header, before anything is allocated for them.
    png_set_user_limits(png, maxPngSide, maxPngSide);
    png_read_info(png, info);
    requestRgba8(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes || !allocatePixels(state, width, height)) return false;
    // An interlaced file fills every row once per pass.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, state->image.pixels.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbaImage& image, PngEffort effort) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> encoded;
    const bool written = info != nullptr && writeRgbaPng(png, info, &image, effort, &encoded);
    png_destroy_write_struct(&png, &info);
    if (!written) return {};
    return encoded;
}

std::optional<RgbaImage> decodePng(std::span<const std::uint8_t> file) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    DecodeState state;
    state.file = file;
    const bool decoded = info != nullptr && readRgbaPng(png, info, &state);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) return std::nullopt;
    return std::move(state.image);
}

}  // namespace blockedit::assets
