// SPDX-License-Identifier: MIT
// The chain of ways to show an error message: the first that works shows it, and standard error
// gets it when none does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/null/null_platform.h"
#include "support/fake_platform.h"

namespace blockedit::platform {
namespace {

// A backend whose message ways answer as a test says, noting which were tried.
class ScriptedMessageWays final : public NullPlatform {
public:
    explicit ScriptedMessageWays(std::vector<std::string> failures)
        : NullPlatform(std::make_unique<test_support::InstantClock>()), tried(failures.size(), false) {
        for (std::size_t i = 0; i < failures.size(); ++i) {
            ways_.push_back([this, i, failure = failures[i]](const std::string&, const std::string&) {
                tried[i] = true;
                return failure;
            });
        }
    }
    std::vector<bool> tried;

private:
    std::span<const MessageWay> messageWays() const override { return ways_; }
    std::vector<MessageWay> ways_;
};

// What standard error got while the backend showed the message.
std::string writtenWhileShowing(ScriptedMessageWays& backend, const char* title, const char* text) {
    ::testing::internal::CaptureStderr();
    backend.showMessage(title, text);
    return ::testing::internal::GetCapturedStderr();
}

TEST(MessageChain, TheFirstWayThatWorksShowsTheMessageAndLaterOnesAreNotTried) {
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
        {"the system has no way", {}, {}, "blockedit: Level not loaded: Could not load \"a\": too short.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageWays backend(c.failures);
        EXPECT_EQ(writtenWhileShowing(backend, "Level not loaded", "Could not load \"a\": too short."), c.written);
        EXPECT_EQ(backend.tried, c.tried);
    }
}

TEST(MessageChain, TheLastResortIsOneLine) {
    ScriptedMessageWays backend({"cannot\nconnect"});
    EXPECT_EQ(writtenWhileShowing(backend, "Level not saved", "line one\r\nline two"),
              "blockedit: Level not saved: line one  line two (no message window: cannot connect)\n");
}

}  // namespace
}  // namespace blockedit::platform
