// SPDX-License-Identifier: MIT
#include "support/scratch_files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace blockedit::test_support {

namespace fs = std::filesystem;

// Lets tests work on real files: bytes go out and come back unchanged in binary mode, and a
// randomly named folder under the system's temporary directory holds them until its object dies.
void writeFile(const fs::path& path, const Bytes& bytes, fs::perms permissions) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::permissions(path, permissions);
}

Bytes readWholeFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(stream), {});
}

TempFolder::TempFolder() {
    std::random_device random;
    constexpr int attempts = 8;  // a clash of 64 random bits means something else is wrong
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::uint64_t name = (std::uint64_t{random()} << 32) | random();
        path_ = fs::temp_directory_path() / ("blockedit_test." + std::to_string(name));
        // False means the name is already taken, so the loop draws another; the destructor may
        // delete the whole folder because it was made here.
        if (fs::create_directory(path_)) {
            // Set explicitly, since the umask may have narrowed the mode at creation.
            fs::permissions(path_, fs::perms(0755));
            return;
        }
    }
    throw fs::filesystem_error("cannot make a fresh test folder", path_, std::make_error_code(std::errc::file_exists));
}

TempFolder::~TempFolder() { fs::remove_all(path_); }

}  // namespace blockedit::test_support
