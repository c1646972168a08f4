// SPDX-License-Identifier: MIT
#include "assets/host_file.h"

#include <fstream>
#include <system_error>

namespace blockedit::assets {

bool writeWholeFile(const std::filesystem::path& path, std::string_view contents)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace blockedit::assets
