// SPDX-License-Identifier: MIT
#include "platform/win32/file_dialog.h"

// windows.h first: the other system headers need its types.
#include <windows.h>

#include <cderr.h>
#include <commdlg.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/utf16.h"

namespace blockedit::platform {

namespace {

// Long enough for any path Windows can open, well past MAX_PATH.
constexpr DWORD pathBufferLength = 32'768;

// The open dialog may change the current folder despite OFN_NOCHANGEDIR: put it back.
class CurrentFolderKeeper {
public:
    CurrentFolderKeeper() {
        folder_.resize(GetCurrentDirectoryW(0, nullptr));
        if (GetCurrentDirectoryW(static_cast<DWORD>(folder_.size()), folder_.data()) == 0) folder_.clear();
    }
    ~CurrentFolderKeeper() {
        if (!folder_.empty()) SetCurrentDirectoryW(folder_.c_str());
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    std::wstring folder_;
};

std::string dialogErrorReason(DWORD error) {
    switch (error) {
        case FNERR_BUFFERTOOSMALL: return "the chosen path is too long";
        case FNERR_INVALIDFILENAME: return "the file name is not valid";
        case CDERR_MEMALLOCFAILURE: return "out of memory";
        default: return "the common dialog failed with error " + std::to_string(error);
    }
}

}  // namespace

FileChoice showLevelFileDialog(HWND__* owner, std::string_view title, bool save) {
    const std::wstring wideTitle = utf16FromUtf8(title).value_or(L"");
    std::vector<wchar_t> path(pathBufferLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // A null filter can list no files at all.
    dialog.lpstrFilter = L"All files\0*.*\0\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = pathBufferLength;
    dialog.lpstrTitle = wideTitle.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const CurrentFolderKeeper keeper;
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) {
        const DWORD error = CommDlgExtendedError();
        if (error == 0) return {};
        return {{}, dialogErrorReason(error)};
    }
    const std::optional<std::string> utf8 = utf8FromUtf16(path.data());
    if (!utf8) return {{}, "the chosen file's name is not valid Unicode"};
    return {*utf8, {}};
}

}  // namespace blockedit::platform
