// SPDX-License-Identifier: MIT
// The editor's entry point on Windows: builds the Win32 platform and runs frames until the user
// ends it.
// windows.h first: the other system headers need its types.
#include <windows.h>

#include <objbase.h>

#include <cstdio>

#include "editor/editor.h"
#include "platform/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
    // The common dialogs use the shell's objects, which want a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    int status = 0;
    {
        blockedit::platform::Win32Platform platform;
        blockedit::editor::EditorState state;
        if (blockedit::editor::startUp(platform, state)) {
            while (blockedit::editor::runFrame(platform, state)) {}
            blockedit::editor::shutDown(state);
        } else {
            std::fprintf(stderr, "blockedit: cannot open the window: %s\n",
                         blockedit::platform::Win32Platform::lastError().c_str());
            status = 1;
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return status;
}
