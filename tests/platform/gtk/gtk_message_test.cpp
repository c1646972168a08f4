// SPDX-License-Identifier: MIT
// GTK's message dialog, the first way the Linux editor shows a message, where it cannot be shown:
// it says why, so that the message chain can name the reason beside the message on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/gtk/message_dialog.h"

namespace blockedit::platform {
namespace {

// Sets an environment variable, or removes it, for a test's time.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        set(value);
    }
    ~ScopedVariable() { set(before_ ? before_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const char* value) const {
        if (value != nullptr) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    std::string name_;
    std::optional<std::string> before_;
};

// Whatever display the machine has: the one named here has no server.
TEST(GtkMessage, WithNoServerAtTheDisplayItSaysGtkCouldNotConnect) {
    const ScopedVariable display("DISPLAY", ":32767");
    const ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    bool whileOpenCalled = false;
    EXPECT_EQ(showGtkMessage("Level not loaded", "Could not load \"/levels/a b.lvl\": too short.", DialogParent{},
                             [&] { whileOpenCalled = true; }),
              "GTK could not connect to the X display");
    EXPECT_FALSE(whileOpenCalled);
}

}  // namespace
}  // namespace blockedit::platform
