// SPDX-License-Identifier: MIT
// The PNG codec of the Windows build: encodePng and decodePng of assets/png.h done by the Windows
// Imaging Component, which ships with Windows, in place of libpng.
//
// WIC (Wine's at least) decodes files cut inside IEND and files with wrong CRCs, so the chunk
// structure is checked before WIC sees the file.
//
// Where WIC decides, not this file (measured under Wine 8, whose WIC is built on libpng):
// - 16-bit channels go through WIC's format converter to 8 bits; Wine keeps the high byte,
//   native Windows may round instead.
// - WIC offers no compression level for PNG, only a row filter, so PngEffort picks the filter.
#include "assets/png.h"
#include "assets/png_chunk_stream.h"

#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <new>
#include <utility>

namespace blockedit::assets {
namespace {

using Microsoft::WRL::ComPtr;

// COM for the calling thread during one codec call. The editor's main thread has usually
// initialised it already, which makes this a reference count.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_))  // S_OK and S_FALSE both need their CoUninitialize
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment, where WIC works as well.
    bool ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

ComPtr<IWICImagingFactory> createFactory() {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.GetAddressOf()))))
        return nullptr;
    return factory;
}

// Swaps bytes 0 and 2 of every pixel: RGBA to BGRA and back.
void swapRedAndBlue(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

// Pixels of a width × height image; nullopt when memory runs out.
std::optional<std::vector<std::uint8_t>> allocatePixels(UINT width, UINT height) {
    try {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The first frame of a PNG that WIC decodes from `file`. The container is checked because WIC picks
// the decoder by content, and another installed codec may claim a file.
ComPtr<IWICBitmapFrameDecode> decodeFirstPngFrame(IWICImagingFactory* factory, std::span<const std::uint8_t> file) {
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    GUID container{};
    ComPtr<IWICBitmapFrameDecode> frame;
    // The stream only reads through the pointer. WIC reads in place, so `file` must outlive the frame.
    if (FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatPng ||
        FAILED(decoder->GetFrame(0, &frame)))
        return nullptr;
    return frame;
}

// Straight BGRA: WIC's premultiplied format would lose the colour of transparent pixels.
ComPtr<IWICFormatConverter> convertToBgra(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame) {
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return nullptr;
    return converter;
}

// Adaptive tries every filter on each row, for the smallest file.
WICPngFilterOption filterFor(PngEffort effort) {
    // Rows of a level repeat block images: the previous row predicts most of a row well.
    return effort == PngEffort::fast ? WICPngFilterUp : WICPngFilterAdaptive;
}

// A filter is a hint: an encoder that does not take it still writes a valid file.
void requestFilter(IPropertyBag2* options, PngEffort effort) {
    wchar_t name[] = L"FilterOption";
    PROPBAG2 option{};
    option.pstrName = name;
    VARIANT value{};  // zeroed is VT_EMPTY, as VariantInit (in oleaut32) would make it
    value.vt = VT_UI1;
    value.bVal = static_cast<BYTE>(filterFor(effort));
    options->Write(1, &option, &value);
}

bool writeFrame(IWICBitmapEncoder* encoder, const RgbaImage& image, PngEffort effort) {
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (FAILED(encoder->CreateNewFrame(&frame, &options))) return false;
    requestFilter(options.Get(), effort);
    // The encoder answers with the format it will write: anything but BGRA would need converting.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const UINT width = static_cast<UINT>(image.width);
    const UINT height = static_cast<UINT>(image.height);
    if (FAILED(frame->Initialize(options.Get())) || FAILED(frame->SetSize(width, height)) ||
        FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA)
        return false;
    std::vector<std::uint8_t> bgra;
    try {
        bgra = image.pixels;
    } catch (const std::bad_alloc&) {
        return false;
    }
    swapRedAndBlue(bgra);
    return SUCCEEDED(frame->WritePixels(height, width * 4, static_cast<UINT>(bgra.size()), bgra.data())) &&
           SUCCEEDED(frame->Commit());
}

// All bytes of `stream`, read from its start; empty when reading fails.
std::vector<std::uint8_t> readAll(IStream* stream) {
    STATSTG status{};
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME)) || status.cbSize.QuadPart > MAXDWORD ||
        FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)))
        return {};
    const ULONG size = static_cast<ULONG>(status.cbSize.QuadPart);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), size, &read)) || read != size) return {};
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbaImage& image, PngEffort effort) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4 ||
        image.pixels.size() > MAXDWORD)
        return {};
    // Declared first so that every interface below is released before COM is.
    const ComApartment com;
    if (!com.ready()) return {};
    const ComPtr<IWICImagingFactory> factory = createFactory();
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    if (!factory || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        !writeFrame(encoder.Get(), image, effort) || FAILED(encoder->Commit()))
        return {};
    return readAll(stream.Get());
}

std::optional<RgbaImage> decodePng(std::span<const std::uint8_t> file) {
    if (file.size() > MAXDWORD || !isCompleteChunkStream(file)) return std::nullopt;
    const ComApartment com;
    if (!com.ready()) return std::nullopt;
    const ComPtr<IWICImagingFactory> factory = createFactory();
    if (!factory) return std::nullopt;
    const ComPtr<IWICBitmapFrameDecode> frame = decodeFirstPngFrame(factory.Get(), file);
    constexpr UINT largestSide = maxPngSide;
    UINT width = 0;
    UINT height = 0;
    if (!frame || FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > largestSide ||
        height > largestSide)
        return std::nullopt;
    const ComPtr<IWICFormatConverter> converter = convertToBgra(factory.Get(), frame.Get());
    std::optional<std::vector<std::uint8_t>> pixels = allocatePixels(width, height);
    if (!converter || !pixels ||
        FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels->size()), pixels->data())))
        return std::nullopt;
    swapRedAndBlue(*pixels);
    return RgbaImage{static_cast<int>(width), static_cast<int>(height), std::move(*pixels)};
}

}  // namespace blockedit::assets
