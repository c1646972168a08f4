// SPDX-License-Identifier: MIT
// The chain of ways to show an error message: the first that works shows it, and standard error
// gets it when none does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/message_fallback.h"

namespace blockedit::platform {
namespace {

// The tests hand showMessageByFirstWorkingWay a list of callables that each return a failure text,
// empty for success, and a string stream in place of standard error. They then compare the
// stream's text and, in the table-driven test, which callables ran.
TEST(MessageFallback, TheFirstWayThatWorksShowsTheMessageAndLaterOnesAreNotTried) {
    struct Case {
        const char* name;
        std::vector<std::string> failures;  // what each way answers, "" when it shows the message
        std::vector<bool> tried;
        std::string written;
    };
    const Case cases[] = {
        {"the dialog works", {"", ""}, {true, false}, ""},
        {"the dialog fails, the box works", {"no GTK", ""}, {true, true}, ""},
        {"both fail",
         {"no GTK", "SDL: No message system available"},
         {true, true},
         "blockedit: Level not loaded: Could not load \"a\": too short. (no message window: no GTK; SDL: No "
         "message system available)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One flag per way, sized up front because the ways write to it by index.
        std::vector<bool> tried(c.failures.size(), false);
        std::vector<MessageWay> ways;
        for (std::size_t i = 0; i < c.failures.size(); ++i) {
            // The index is captured by value, since the loop variable changes; the flags and the
            // case are captured by reference and outlive the ways.
            ways.push_back([&tried, &c, i] {
                tried[i] = true;
                return c.failures[i];
            });
        }
        std::ostringstream standardError;
        showMessageByFirstWorkingWay(ways, "Level not loaded", "Could not load \"a\": too short.", standardError);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(standardError.str(), c.written);
    }
}

TEST(MessageFallback, TheLastResortIsOneLine) {
    const MessageWay failing[] = {[] { return std::string("cannot\nconnect"); }};
    std::ostringstream standardError;
    showMessageByFirstWorkingWay(failing, "Level not saved", "line one\r\nline two", standardError);
    // Each line-break character becomes one space, so "\r\n" leaves two spaces and the "\n" in the
    // failure leaves one.
    EXPECT_EQ(standardError.str(),
              "blockedit: Level not saved: line one  line two (no message window: cannot connect)\n");
}

}  // namespace
}  // namespace blockedit::platform
