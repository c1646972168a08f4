// SPDX-License-Identifier: MIT
#include "platform/win32/win32_platform.h"

// windows.h first: the other system headers need its types.
#include <windows.h>

#include <windowsx.h>

#include <optional>

#include "platform/input.h"
#include "platform/virtual_keys.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/key_translation.h"
#include "platform/win32/resources.h"
#include "platform/win32/utf16.h"

namespace blockedit::platform {

namespace {

constexpr wchar_t windowClassName[] = L"blockedit";
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // fixed size

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* platform = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    if (platform != nullptr && platform->handleMessage(message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The program's icon at the size of the two system metrics, from the resource's nearest image;
// nullptr, and then the system's icon, when it cannot be loaded.
HICON loadProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(BLOCKEDIT_ICON_RESOURCE), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}

bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;  // one device context for the window's life
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = loadProgramIcon(instance, SM_CXICON, SM_CYICON);
    windowClass.hIconSm = loadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = windowClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// What the frame adds to the client area's size at `dpi`.
PixelSize frameSize(unsigned dpi) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, 0, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

Win32Platform::~Win32Platform() {
    releaseFramePixels();
    if (window_ != nullptr) DestroyWindow(window_);
}

std::string Win32Platform::lastError() { return "Windows error " + std::to_string(GetLastError()); }

bool Win32Platform::createWindow(int width, int height) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerWindowClass(instance)) return false;
    // Made at the logical size, then sized for the DPI of the monitor it is on.
    window_ = CreateWindowExW(0, windowClassName, L"blockedit", windowStyle, 0, 0, width, height, nullptr, nullptr,
                              instance, this);
    if (window_ == nullptr) return false;
    windowDc_ = GetDC(window_);
    RECT workArea{};
    if (!scaleTo(GetDpiForWindow(window_), workArea)) return false;
    centreOn(workArea);  // as a new window of a fixed size is
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
    return true;
}

bool Win32Platform::scaleTo(unsigned dpi, RECT& workArea) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    workArea = monitor.rcWork;
    const PixelSize frame = frameSize(dpi);
    const PixelSize client = scaleWindow(dpi, frame, {workArea.right - workArea.left, workArea.bottom - workArea.top});
    SetWindowPos(window_, nullptr, 0, 0, client.width + frame.width, client.height + frame.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame's metrics can differ from what was asked for: mend the client size.
    RECT shown;
    GetClientRect(window_, &shown);
    if (shown.right != client.width || shown.bottom != client.height) {
        RECT outer;
        GetWindowRect(window_, &outer);
        SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left + client.width - shown.right,
                     outer.bottom - outer.top + client.height - shown.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return makeFramePixels(client.width, client.height);
}

bool Win32Platform::makeFramePixels(int width, int height) {
    releaseFramePixels();
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top-down rows, as the canvas keeps them
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    frameBitmap_ = CreateDIBSection(windowDc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    frameDc_ = CreateCompatibleDC(windowDc_);
    if (frameBitmap_ == nullptr || frameDc_ == nullptr) return false;
    originalBitmap_ = static_cast<HBITMAP>(SelectObject(frameDc_, frameBitmap_));
    framePixels_ = static_cast<std::uint32_t*>(bits);  // zeroed: black
    windowWidth_ = width;
    windowHeight_ = height;
    return true;
}

void Win32Platform::releaseFramePixels() {
    if (frameDc_ != nullptr) {
        SelectObject(frameDc_, originalBitmap_);
        DeleteDC(frameDc_);
        frameDc_ = nullptr;
    }
    if (frameBitmap_ != nullptr) DeleteObject(frameBitmap_);
    frameBitmap_ = nullptr;
    framePixels_ = nullptr;
    windowWidth_ = windowHeight_ = 0;
}

void Win32Platform::dpiChanged(unsigned dpi, const RECT& suggested) {
    // Where Windows suggests, on the monitor it lies on; then sized for the new DPI, and centred
    // where Windows suggested.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT workArea{};
    const bool madePixels = scaleTo(dpi, workArea);
    centreOn(suggested);
    if (madePixels) windowPixelsReplaced();
}

void Win32Platform::centreOn(const RECT& area) {
    RECT outer;
    GetWindowRect(window_, &outer);
    SetWindowPos(window_, nullptr, (area.left + area.right - (outer.right - outer.left)) / 2,
                 (area.top + area.bottom - (outer.bottom - outer.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

canvas::PixelRows Win32Platform::windowPixels() {
    GdiFlush();  // GDI may still be reading the bits
    // The DIB's DWORD 0x00RRGGBB is the canvas's pixel; GDI ignores the top byte.
    return {reinterpret_cast<std::uint8_t*>(framePixels_), windowWidth_, windowHeight_,
            windowWidth_ * static_cast<int>(sizeof(std::uint32_t))};
}

void Win32Platform::showRegion(const canvas::PixelRect& region) {
    BitBlt(windowDc_, region.x, region.y, region.width, region.height, frameDc_, region.x, region.y, SRCCOPY);
    GdiFlush();
}

void Win32Platform::paint() {
    PAINTSTRUCT painting;
    const HDC target = BeginPaint(window_, &painting);
    const RECT& area = painting.rcPaint;
    // The bitmap holds the last prepared frame: whatever is uncovered shows it at once, also
    // while a dialog keeps the frame loop waiting.
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, frameDc_, area.left, area.top,
           SRCCOPY);
    EndPaint(window_, &painting);
}

void Win32Platform::setWindowTitle(std::string_view title) {
    if (window_ == nullptr) return;
    if (const std::optional<std::wstring> wide = utf16FromUtf8(title)) SetWindowTextW(window_, wide->c_str());
}

void Win32Platform::handlePendingEvents() {
    // The kinds of message waiting now, in the high word: far cheaper than an empty PeekMessage,
    // and the frame loop asks at every input query. The key states follow only taken messages.
    if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) return;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            input().closeRequestArrived();
            continue;
        }
        // No TranslateMessage: keys are polled, never typed as characters.
        DispatchMessageW(&message);
    }
    releaseIfUp(vk::leftShift);
    releaseIfUp(vk::rightShift);
}

void Win32Platform::releaseIfUp(int key) {
    // The thread's key state follows the messages it has taken, a modal window's included.
    if (keyDown_[key] && (GetKeyState(key) & 0x8000) == 0) {
        keyDown_[key] = false;
        input().keyReleased(key);
    }
}

void Win32Platform::keyDown(std::uintptr_t wParam, std::intptr_t lParam) {
    const int key = editorKeyCode(wParam, lParam);
    if (key == 0) return;
    keyDown_[key] = true;
    input().keyPressed(key, isAutoRepeat(lParam));
}

void Win32Platform::keyUp(std::uintptr_t wParam, std::intptr_t lParam) {
    const int key = editorKeyCode(wParam, lParam);
    // After a modal dialog, the release of a key pressed in it still comes here.
    if (key == 0 || !keyDown_[key]) return;
    keyDown_[key] = false;
    input().keyReleased(key);
}

void Win32Platform::buttonDown(int button, std::intptr_t lParam) {
    // Captured, the pointer and the release keep coming from outside the window.
    if (buttonsDown_ == 0) SetCapture(window_);
    buttonsDown_ |= 1U << button;
    pointerMovedInWindow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    input().buttonPressed(button);
}

void Win32Platform::buttonUp(int button, std::intptr_t lParam) {
    buttonsDown_ &= ~(1U << button);
    if (buttonsDown_ == 0 && GetCapture() == window_) ReleaseCapture();
    pointerMovedInWindow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    input().buttonReleased(button);
}

bool Win32Platform::handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                  std::intptr_t& result) {
    switch (message) {
        case WM_KEYDOWN: keyDown(wParam, lParam); return true;
        case WM_KEYUP: keyUp(wParam, lParam); return true;
        // DefWindowProc still sees the system keys, so that Alt+F4 closes as in any window.
        case WM_SYSKEYDOWN: keyDown(wParam, lParam); return false;
        case WM_SYSKEYUP: keyUp(wParam, lParam); return false;
        case WM_SYSCOMMAND:
            // Alt or F10 alone would enter the menu's modal loop and stop the frames.
            return (wParam & 0xFFF0) == SC_KEYMENU;
        case WM_LBUTTONDOWN: buttonDown(leftButton, lParam); return true;
        case WM_RBUTTONDOWN: buttonDown(rightButton, lParam); return true;
        case WM_MBUTTONDOWN: buttonDown(middleButton, lParam); return true;
        case WM_LBUTTONUP: buttonUp(leftButton, lParam); return true;
        case WM_RBUTTONUP: buttonUp(rightButton, lParam); return true;
        case WM_MBUTTONUP: buttonUp(middleButton, lParam); return true;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != window_) buttonsDown_ = 0;
            return true;
        case WM_MOUSEMOVE: pointerMovedInWindow(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return true;
        case WM_DPICHANGED: dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return true;
        case WM_MOUSEWHEEL: input().wheelTurned(GET_WHEEL_DELTA_WPARAM(wParam)); return true;
        case WM_CLOSE: input().closeRequestArrived(); return true;
        case WM_ACTIVATE: windowActivationChanged(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0); return false;
        case WM_ERASEBKGND: result = 1; return true;  // paint() covers every pixel
        case WM_PAINT: paint(); return true;
        default: return false;
    }
}

void Win32Platform::afterOwnModalWindow() {
    SetForegroundWindow(window_);
    SetFocus(window_);
    handlePendingEvents();
    // A key let go while the modal window had the keyboard sent its release there.
    for (int key = 1; key < static_cast<int>(keyDown_.size()); ++key) releaseIfUp(key);
}

FileChoice Win32Platform::runFileDialog(std::string_view title, std::string_view /*extensions*/, bool save,
                                        std::string_view /*initialPath*/) {
    // The editor passes no filter and no starting folder: every file is listed, and the
    // dialog starts where the system wants.
    return showLevelFileDialog(window_, title, save);
}

std::string Win32Platform::showMessageBox(const std::string& title, const std::string& text) {
    const std::optional<std::wstring> wideTitle = utf16FromUtf8(title);
    const std::optional<std::wstring> wideText = utf16FromUtf8(text);
    if (!wideTitle || !wideText) return "the message is not valid UTF-8";
    if (MessageBoxW(window_, wideText->c_str(), wideTitle->c_str(), MB_OK | MB_ICONERROR) == 0)
        return "MessageBoxW: " + lastError();
    return {};
}

}  // namespace blockedit::platform
