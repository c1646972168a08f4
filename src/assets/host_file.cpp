// SPDX-License-Identifier: MIT
#include "assets/host_file.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace blockedit::assets {

// Makes folders and writes files for command-line tools, turning a failure into one line on
// standard error and a false result. Both write overloads end in the text one, which fills a
// sibling file and then renames it onto the target.
bool createFolder(const std::filesystem::path& folder, std::string_view tool) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    if (error)
        std::fprintf(stderr, "%s: cannot create %s: %s\n", std::string{tool}.c_str(), folder.c_str(),
                     error.message().c_str());
    return !error;
}

bool writeWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> contents, std::string_view tool) {
    return writeWholeFile(path, {reinterpret_cast<const char*>(contents.data()), contents.size()}, tool);
}

bool writeWholeFile(const std::filesystem::path& path, std::string_view contents, std::string_view tool) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    bool written = false;
    if (!contents.empty()) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        // Flushed before the test, since buffered bytes can still fail to reach the disk; a failed
        // open gives false here too.
        written = static_cast<bool>(out.flush());
    }
    std::error_code error;
    if (written) std::filesystem::rename(temporary, path, error);
    if (!written || error) {
        std::fprintf(stderr, "%s: cannot write %s\n", std::string{tool}.c_str(), path.c_str());
        return false;
    }
    return true;
}

}  // namespace blockedit::assets
