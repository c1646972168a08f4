// SPDX-License-Identifier: MIT
// The virtual-key code each held key went down as, by its xkbcommon keycode, so that its release
// matches its press even if NumLock or the layout changed meanwhile.
#pragma once

#include <array>
#include <cstdint>

namespace blockedit::platform {

class HeldKeys {
public:
    // The code `keycode` went down as; 0 while it is up, and for keys past the kernel's last.
    int codeOf(std::uint32_t keycode) const { return keycode < codes_.size() ? codes_[keycode] : 0; }
    // `keycode` went down as `code` (0: a key without a code).
    void pressed(std::uint32_t keycode, int code) {
        if (keycode < codes_.size()) codes_[keycode] = code;
    }
    // `keycode` went up: the code it went down as, 0 for none.
    int released(std::uint32_t keycode) {
        const int code = codeOf(keycode);
        pressed(keycode, 0);
        return code;
    }
    static constexpr std::uint32_t keycodeCount = 0x300 + 8;  // the kernel's key numbers, plus 8

private:
    std::array<int, keycodeCount> codes_{};
};

}  // namespace blockedit::platform
