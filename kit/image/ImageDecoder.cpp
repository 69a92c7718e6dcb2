/*
 * Turns an image's name into a pixel array and a size. LoadTexture calls Load, which finds the
 * file, checks its kind, reads it and hands the bytes to Decode for checking and decoding. The
 * first step that fails puts its reason in words and stops the chain, and LoadTexture makes one
 * log line of it. The caller's pixels and size are written only at the end of Decode, so a failure
 * leaves them as they were.
 */
#include "kit/image/ImageDecoder.h"

#include "kit/KitLog.h"
#include "kit/Utf8File.h"
#include "kit/image/ImageCodec.h"
#include "kit/image/ImageLocator.h"
#include "kit/image/PngCheck.h"
#include "kit/image/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Lets each early return in Load close the file. unique_ptr does not call its deleter for null, so
// a failed open never reaches fclose.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}

bool ImageDecoder::Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                          int* width, int* height, std::string* reason)
{
    // Runs before the platform's decoder, so data refused here costs no decoding.
    if (!PngCheck::Check(data, size, reason))
        return false;
    std::uint8_t* decoded = nullptr;
    int decodedWidth = 0;
    int decodedHeight = 0;
    if (!ImageCodec::Decode(data, size, &decoded, &decodedWidth, &decodedHeight, reason))
        return false;
    // The product is taken in 64 bits, as two large int sides could overflow. 4096 x 4096 is
    // exactly the limit and passes; 4097 x 4096 is refused.
    if (decodedWidth <= 0 || decodedHeight <= 0 ||
        std::int64_t{decodedWidth} * decodedHeight > kMaxPixels)
    {
        // The codec has handed over the array by now, and the caller gets nothing on failure, so
        // it must be freed here.
        delete[] decoded;
        *reason = "image size out of range";
        return false;
    }
    *pixels = decoded;
    *width = decodedWidth;
    *height = decodedHeight;
    return true;
}

bool ImageDecoder::Load(const char* fileName, std::uint8_t** pixels, int* width, int* height,
                        std::string* reason)
{
    std::string searched;
    const std::string path = ImageLocator::Find(fileName, &searched);
    // searched stays empty when the name itself was the only candidate: an absolute name, or a
    // program folder that could not be told.
    if (path.empty())
    {
        *reason = searched.empty() ? "file not found" : "file not found in " + searched;
        return false;
    }
    Utf8File::Status info{};
    // Find also returns a path it could not examine, for example in a folder that may not be
    // searched; the system's reason for that comes out here.
    if (const int error = Utf8File::Stat(path, &info))
    {
        *reason = std::string("cannot open: ") + std::strerror(error);
        return false;
    }
    if (!info.regular)
    {
        *reason = "not a regular file";
        return false;
    }
    FilePtr file(Utf8File::Open(path, "rb"));
    if (!file)
    {
        *reason = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    // Chunk by chunk up to IEND, within what the image's header states: no file costs
    // more than its image, whatever its length.
    std::vector<std::uint8_t> data;
    if (!PngFile::Read(file.get(), info.size, &data, reason))
        return false;
    if (data.empty())
    {
        *reason = "cannot decode: the file is empty";
        return false;
    }
    const std::size_t got = data.size();
    if (!Decode(data.data(), got, pixels, width, height, reason))
        return false;
    // The locator tries the name unchanged first, so an equal path that is not absolute was found
    // from the working folder. An absolute name is equal too, hence the second test.
    const bool inWorkingFolder = path == fileName && !Utf8File::IsAbsolute(path);
    KitLog::Info(std::string("loaded the image ") + KitLog::Cut(fileName) + " from " +
                 (inWorkingFolder ? std::string("the working folder") : KitLog::Cut(path)) +
                 ", " +
                 std::to_string(*width) + " x " + std::to_string(*height) +
                 " pixels");
    return true;
}

bool ImageDecoder::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                               int* height, Report report)
{
    std::string reason;
    if (Load(fileName, pixels, width, height, &reason))
        return true;
    const std::string line = std::string("cannot load the image ") + fileName + ": " + reason;
    // The reason is the same either way; report only chooses whether stderr gets the line as well.
    if (report == Report::StderrAndLog)
        KitLog::Error(line);
    else
        KitLog::Info(line);
    return false;
}

void ImageDecoder::EndedWhileLoading(const char* why, const char* fileName)
{
    // Written before the Close below, which ends the log.
    KitLog::Info(std::string(why) + " while the image " + fileName +
                 " was loading: ending the run without waiting for the decoder");
    KitLog::Close(std::string("run ended while loading the image ") + fileName);
}
