// SPDX-License-Identifier: MIT
#include "levelfile/display_path.h"

#include <cstdint>

namespace blockedit::levelfile {

namespace {

// Copies a path piece by piece, keeping each valid UTF-8 sequence whole and substituting one
// replacement character for each byte that cannot be shown. The sequence check reports a length,
// and the loop advances by it, or by a single byte after a failure.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence starting at `text[0]`, or 0 when there is none.
std::size_t utf8SequenceLength(std::string_view text) {
    // Going through an unsigned type keeps bytes from 0x80 up from comparing as negative where
    // char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // The size test comes first, so a sequence cut off by the end of the text is rejected without
    // reading past it.
    const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
        if (lead == 0xED && byte(1) > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (lead == 0xF0 && byte(1) < 0x90) return 0;  // overlong
        if (lead == 0xF4 && byte(1) > 0x8F) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

bool isControlCharacter(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string displayablePath(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
    while (!path.empty()) {
        const std::size_t length = utf8SequenceLength(path);
        if (length == 0 || (length == 1 && isControlCharacter(static_cast<std::uint8_t>(path[0])))) {
            shown += replacementCharacter;
            // Skipping just one byte lets a valid character right after a broken sequence survive:
            // E2 82 41 becomes two replacement characters and then "A".
            path.remove_prefix(1);
            continue;
        }
        shown += path.substr(0, length);
        path.remove_prefix(length);
    }
    return shown;
}

}  // namespace blockedit::levelfile
