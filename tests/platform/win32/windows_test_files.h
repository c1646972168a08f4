// SPDX-License-Identifier: MIT
// Real files for the Windows tests, reached through the W functions with `\\?\` paths so that
// long paths work: a fresh folder, whole-file writes and reads, and the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace blockedit::platform::test_support {

std::wstring wide(const std::string& utf8);     // "?invalid?" for text that does not convert
std::string narrow(const std::wstring& utf16);  // the same
// The `\\?\` form of an absolute drive path written with `\`, for the tests' own calls.
std::wstring longForm(const std::string& absolutePath);

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readWholeFile(const std::string& path);
void makeFolder(const std::string& path);
// Removes a folder with everything in it, read-only files too.
void removeTree(const std::wstring& longPath);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }  // UTF-8, `\` separators, no trailing one

private:
    std::string path_;
};

// Makes `folder` the current folder while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring previous_;
};

}  // namespace blockedit::platform::test_support
