// SPDX-License-Identifier: MIT
// Showing an error message by the first way that works, and on standard error when none does.
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace blockedit::platform {

// One way of showing a modal message: returns an empty text once the user has closed it, or why
// it could not be shown at all.
using MessageWay = std::function<std::string()>;

// Tries `ways` in order until one shows the message. When none can, writes the message to
// `lastResort` as one line, with why each way failed.
void showMessageByFirstWorkingWay(std::span<const MessageWay> ways, std::string_view title, std::string_view text,
                                  std::ostream& lastResort);

}  // namespace blockedit::platform
