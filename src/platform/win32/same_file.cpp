// SPDX-License-Identifier: MIT
#include "platform/win32/same_file.h"

#include <cstring>
#include <optional>

#include "platform/win32/level_io.h"

namespace blockedit::platform {

namespace {

// FILE_ID_INFO is declared only for builds that target Windows 8 or later; on older systems the
// call fails at run time and the 64-bit index is used alone.
#if _WIN32_WINNT >= 0x0602
#define BLOCKEDIT_HAVE_FILE_ID_INFO 1
#endif

// What tells files apart, in the two forms Windows gives: the 128-bit ID (ReFS's IDs do not fit
// in 64 bits), which needs Windows 8 and a file system that answers it, and the volume serial
// number with the 64-bit file index.
struct FileIdentity {
#ifdef BLOCKEDIT_HAVE_FILE_ID_INFO
    std::optional<FILE_ID_INFO> wide;
#endif
    std::optional<BY_HANDLE_FILE_INFORMATION> narrow;
};

#ifdef BLOCKEDIT_HAVE_FILE_ID_INFO
bool sameWide(const FILE_ID_INFO& a, const FILE_ID_INFO& b) {
    return a.VolumeSerialNumber == b.VolumeSerialNumber &&
           std::memcmp(a.FileId.Identifier, b.FileId.Identifier, sizeof a.FileId.Identifier) == 0;
}
#endif

bool sameNarrow(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

std::optional<FileIdentity> identityOf(const std::string& path) {
    const WindowsPath windowsPath = windowsPathFromUtf8(path);
    if (!windowsPath.failure.empty()) return std::nullopt;
    // Only attributes are read, so this works on files others hold open; FILE_FLAG_BACKUP_SEMANTICS
    // lets folders open too. SECURITY_ANONYMOUS: should the path name a pipe, its server cannot act
    // as this user.
    const HANDLE file = ::CreateFileW(windowsPath.path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;

    FileIdentity identity;
    if (::GetFileType(file) == FILE_TYPE_DISK) {  // devices and pipes are no one's file
#ifdef BLOCKEDIT_HAVE_FILE_ID_INFO
        FILE_ID_INFO wide{};
        if (::GetFileInformationByHandleEx(file, FileIdInfo, &wide, sizeof wide)) identity.wide = wide;
#endif
        BY_HANDLE_FILE_INFORMATION narrow{};
        if (::GetFileInformationByHandle(file, &narrow)) identity.narrow = narrow;
    }
    ::CloseHandle(file);
    if (!identity.narrow) return std::nullopt;  // no disk file, or one that cannot say which it is
    return identity;
}

}  // namespace

bool namesSameFile(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> a = identityOf(first);
    if (!a) return false;
    const std::optional<FileIdentity> b = identityOf(second);
    if (!b) return false;
#ifdef BLOCKEDIT_HAVE_FILE_ID_INFO
    if (a->wide && b->wide) return sameWide(*a->wide, *b->wide);
#endif
    return sameNarrow(*a->narrow, *b->narrow);
}

}  // namespace blockedit::platform
