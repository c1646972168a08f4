// SPDX-License-Identifier: MIT
// blockedit-level's entry point: the command line in, the exit status out.
#include <iostream>
#include <string>
#include <vector>

#include "leveltool/level_tool.h"

#if defined(_WIN32)
#include <windows.h>

#include <optional>

#include "platform/win32/utf16.h"
#endif

namespace {

int run(const std::vector<std::string>& arguments) {
    const int status = blockedit::leveltool::runLevelTool(arguments, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : blockedit::leveltool::exitOutputFailed;
}

}  // namespace

#if defined(_WIN32)
// The wide command line, so that every file name arrives whole whatever the code page.
int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);  // the lines written are UTF-8
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::optional<std::string> argument = blockedit::platform::utf8FromUtf16(argv[i]);
        if (!argument) {
            std::cerr << "blockedit-level: argument " << i << " is not valid Unicode\n";
            return blockedit::leveltool::exitUnreadable;
        }
        arguments.push_back(std::move(*argument));
    }
    return run(arguments);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)); }
#endif
