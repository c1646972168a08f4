// SPDX-License-Identifier: MIT
// Both directions through the system's converters, asked to fail on malformed input. The lengths
// are passed explicitly, so NUL characters are converted like any other and nothing is appended.
#include "platform/win32/utf16.h"

#include <windows.h>

#include <limits>

namespace blockedit::platform {

std::optional<std::wstring> utf16FromUtf8(std::string_view text) {
    if (text.empty()) return std::wstring();
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    const int inputLength = static_cast<int>(text.size());
    // The first call measures, the second converts; UTF-16 never needs more units than UTF-8 bytes.
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), inputLength, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), inputLength, converted.data(), length) !=
        length) {
        return std::nullopt;
    }
    return converted;
}

std::optional<std::string> utf8FromUtf16(std::wstring_view text) {
    if (text.empty()) return std::string();
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    const int inputLength = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), inputLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::nullopt;
    std::string converted(static_cast<std::size_t>(length), '\0');
    if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), inputLength, converted.data(), length,
                              nullptr, nullptr) != length) {
        return std::nullopt;
    }
    return converted;
}

}  // namespace blockedit::platform
