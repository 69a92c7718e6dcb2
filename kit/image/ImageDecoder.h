#pragma once
// kit/image/: what every core does with image files: finding them (ImageLocator),
// checking and reading them (ImageDecoder, PngCheck), PNG chunks and kinds (PngChunks,
// PngTraits) and stb_image (StbDecoder); each core folder adds its ImageCodec.
//
// Image files into the kit's texture layout: B, G, R, A bytes, rows without gaps,
// in a new[] array. Shared by every core, so tests decode real files too; the
// decoding itself is the platform's ImageCodec.

#include <cstddef>
#include <cstdint>
#include <string>

class ImageDecoder
{
public:
    // Images with more pixels than this (64 MiB of texture) are refused, where the
    // file states its size before decoding.
    static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;
    // The most bytes of a file's chunks the kit reads (PngFile): no image within the
    // pixel limit needs more, even stored without compression at 16 bits a channel.
    // What follows the image's end (IEND) is never read, whatever the file's length.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t{256} * 1024 * 1024;

    // How a core tells a failed load: on stderr and in the log, or in the log only.
    enum class Report
    {
        StderrAndLog,
        LogOnly
    };

    // The kit's LoadTexture, the same on every core: Load, and on failure one line
    // "cannot load the image NAME: REASON", told as report says.
    static bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                            int* height, Report report);
    // A core's watch over a load that hangs (its LoadWatch) is ending the run because of
    // why ("the window was closed"): the log says so and closes with its summary, before
    // the core ends the process its platform's way, without waiting for the decoder.
    static void EndedWhileLoading(const char* why, const char* fileName);

    // On success stores a new[] array and the size, and returns true. On failure
    // hands over nothing, sets reason and returns false. Anything but a regular
    // file is refused without being opened, so a pipe or a device cannot block. The
    // file is read chunk by chunk (PngFile), never more than its image needs.
    static bool Load(const char* fileName, std::uint8_t** pixels, int* width, int* height,
                     std::string* reason);

    // What Load does with the file's bytes: the kit's check (PngCheck), the platform's
    // decoder, and the delivered size within the limit. Same contract as Load.
    static bool Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                       int* width, int* height, std::string* reason);
};
