// The Windows platform's decoder: the Windows Imaging Component, for the PNG kinds whose
// bytes it gives as they are stored; stb_image for those where it may not (see
// PngTraits).

#include "kit/image/ImageCodec.h"

#include "kit/image/ImageDecoder.h"
#include "kit/image/PngChunks.h"
#include "kit/image/PngTraits.h"
#include "kit/image/StbDecoder.h"

#include "kit/win32/WindowsApi.h"

#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
template <typename Interface>
struct Releaser
{
    void operator()(Interface* object) const
    {
        if (object)
            object->Release();
    }
};
template <typename Interface>
using ComPtr = std::unique_ptr<Interface, Releaser<Interface>>;

std::string Failure(const char* what, HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
    return std::string(what) + " (" + code + ")";
}

bool IsPng(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

// True when the chunks of a PNG file run whole up to its IEND chunk.
bool HasAllChunks(const std::uint8_t* data, std::size_t size)
{
    PngChunks chunks(data, size);
    PngChunks::Chunk chunk{};
    bool ended = false;
    while (chunks.Next(&chunk))
        ended = PngChunks::IsType(chunk, "IEND");
    return ended;
}

// WIC's refusal of a decode told in the words the kit uses on every platform for
// that kind of file: libpng's "Error reading the PNG file." with what is wrong, and
// SDL_image's "Unsupported image format". A code no sentence covers keeps the code.
std::string DecodeFailure(HRESULT result, const std::uint8_t* data, std::size_t size)
{
    switch (result)
    {
    case E_OUTOFMEMORY:
        return "cannot decode: out of memory";
    case WINCODEC_ERR_IMAGESIZEOUTOFRANGE:
        return "image size out of range";
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
        return "cannot convert: unsupported pixel format";
    default:
        break;
    }
    const bool known = result == WINCODEC_ERR_UNKNOWNIMAGEFORMAT ||
                       result == WINCODEC_ERR_COMPONENTNOTFOUND ||
                       result == WINCODEC_ERR_BADIMAGE || result == WINCODEC_ERR_BADHEADER ||
                       result == WINCODEC_ERR_BADSTREAMDATA ||
                       result == WINCODEC_ERR_STREAMREAD || result == WINCODEC_ERR_FRAMEMISSING ||
                       result == E_FAIL;
    if (!IsPng(data, size))
        return known ? std::string("cannot decode: Unsupported image format")
                     : Failure("cannot decode: Unsupported image format", result);
    // Wine's decoder and Windows' own say a file cut short in different codes; the
    // chunks themselves tell it.
    if (!HasAllChunks(data, size))
        return "cannot decode: Error reading the PNG file. (the file ends before its last "
               "chunk)";
    if (result == WINCODEC_ERR_BADHEADER)
        return "cannot decode: Error reading the PNG file. (bad header)";
    return known ? std::string("cannot decode: Error reading the PNG file. (damaged image data)")
                 : Failure("cannot decode: Error reading the PNG file.", result);
}

// COM for the calling thread, for as long as one decode takes.
class ComScope
{
public:
    ComScope() : result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        if (SUCCEEDED(result))
            CoUninitialize();
    }
    // Started here, or already started on this thread in another mode: both serve.
    bool Ready() const { return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE; }
    HRESULT Result() const { return result; }

private:
    HRESULT result;
};

bool DecodeWithWic(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels, int* width,
                   int* height, std::string* reason)
{
    ComScope com;
    if (!com.Ready())
    {
        *reason = Failure("cannot start COM", com.Result());
        return false;
    }
    IWICImagingFactory* factoryRaw = nullptr;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(&factoryRaw));
    ComPtr<IWICImagingFactory> factory(factoryRaw);
    if (FAILED(result))
    {
        *reason = Failure("cannot start the Windows Imaging Component", result);
        return false;
    }
    IWICStream* streamRaw = nullptr;
    result = factory->CreateStream(&streamRaw);
    ComPtr<IWICStream> stream(streamRaw);
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (FAILED(result))
    {
        *reason = Failure("cannot read", result);
        return false;
    }
    IWICBitmapDecoder* decoderRaw = nullptr;
    result = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoderRaw);
    ComPtr<IWICBitmapDecoder> decoder(decoderRaw);
    IWICBitmapFrameDecode* frameRaw = nullptr;
    if (SUCCEEDED(result))
        result = decoder->GetFrame(0, &frameRaw);
    ComPtr<IWICBitmapFrameDecode> frame(frameRaw);
    if (FAILED(result))
    {
        *reason = DecodeFailure(result, data, size);
        return false;
    }
    UINT frameWidth = 0;
    UINT frameHeight = 0;
    result = frame->GetSize(&frameWidth, &frameHeight);
    if (FAILED(result) || frameWidth == 0 || frameHeight == 0 ||
        std::int64_t{frameWidth} * frameHeight > ImageDecoder::kMaxPixels)
    {
        *reason = "image size out of range";
        return false;
    }
    // 32bppBGRA is the kit's layout with straight alpha (the P variant would premultiply).
    IWICBitmapSource* convertedRaw = nullptr;
    result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), &convertedRaw);
    ComPtr<IWICBitmapSource> converted(convertedRaw);
    if (FAILED(result))
    {
        *reason = result == WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT
                      ? DecodeFailure(result, data, size)
                      : Failure("cannot convert", result);
        return false;
    }
    const UINT stride = frameWidth * 4;
    const std::size_t bytes = std::size_t{stride} * frameHeight;
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[bytes]);
    result = converted->CopyPixels(nullptr, stride, static_cast<UINT>(bytes), out.get());
    if (FAILED(result))
    {
        *reason = DecodeFailure(result, data, size);
        return false;
    }
    *pixels = out.release();
    *width = static_cast<int>(frameWidth);
    *height = static_cast<int>(frameHeight);
    return true;
}
}

bool ImageCodec::Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                        int* width, int* height, std::string* reason)
{
    if (size > 0x7fffffffu)
    {
        *reason = "file too large to decode";
        return false;
    }
    // stb_image's path checks the critical chunks' CRCs itself; WIC's is given the same
    // check, so that both refuse what libpng refuses.
    if (!PngTraits::DecodedExactlyByWic(data, size))
        return StbDecoder::Decode(data, size, pixels, width, height, reason);
    if (!StbDecoder::CheckChunks(data, size, reason))
        return false;
    return DecodeWithWic(data, size, pixels, width, height, reason);
}
