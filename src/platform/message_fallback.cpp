// SPDX-License-Identifier: MIT
#include "platform/message_fallback.h"

#include <algorithm>

namespace blockedit::platform {

namespace {

// A line break inside the text would split the line a reader greps for.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

void showMessageByFirstWorkingWay(std::span<const MessageWay> ways, std::string_view title, std::string_view text,
                                  std::ostream& lastResort) {
    std::string failures;
    for (const MessageWay& way : ways) {
        const std::string failure = way();
        if (failure.empty()) return;
        failures += (failures.empty() ? "" : "; ") + failure;
    }
    std::string line = "blockedit: " + std::string(title) + ": " + std::string(text);
    if (!failures.empty()) line += " (no message window: " + failures + ")";
    lastResort << oneLine(std::move(line)) << '\n' << std::flush;
}

}  // namespace blockedit::platform
