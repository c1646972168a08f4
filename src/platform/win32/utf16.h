// SPDX-License-Identifier: MIT
// Conversions between UTF-8, which the rest of blockedit uses for text and paths, and the UTF-16
// of the Windows API. Both refuse malformed input rather than replace it, so that a path never
// silently names a different file; embedded NUL characters are kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace blockedit::platform {

// Nothing for invalid UTF-8: a truncated sequence, an overlong form, an encoded surrogate, a code
// point above U+10FFFF, a stray continuation byte. Empty text gives an empty string.
std::optional<std::wstring> utf16FromUtf8(std::string_view text);

// Nothing when the text holds a lone surrogate. Empty text gives an empty string.
std::optional<std::string> utf8FromUtf16(std::wstring_view text);

}  // namespace blockedit::platform
