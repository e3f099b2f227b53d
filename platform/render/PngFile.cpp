/*
 * Moves pictures between a PixelImage and the disk through libpng's simplified API, with a
 * png_image on the stack as the control block. Writing is one libpng call; reading passes through
 * stages, each guarding the next: kind of file, size on disk, header, decoded size, pixels. A
 * stage that fails fills `error` and returns false, and once libpng has been called the control
 * block is freed on that way out too.
 */
#include "platform/render/PngFile.h"

#include "platform/engine/Resources.h"

#include <cstring>
#include <filesystem>
#include <png.h>
#include <string>
#include <utility>

namespace Platform {

bool PngFile::Write(const std::string& path, const PixelImage& image, std::string& error) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) {
        error = "cannot write the PNG file '" + path + "': the picture is empty (" + std::to_string(image.GetWidth()) +
                " x " + std::to_string(image.GetHeight()) + ").";
        return false;
    }
    png_image png;
    // libpng expects the control block zeroed, with the version set, before its first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.GetWidth());
    png.height = static_cast<png_uint_32>(image.GetHeight());
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, width × 4 bytes each, which is how PixelImage
    // lays them out.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.GetBytes().data(), 0, nullptr)) {
        error = "cannot write the PNG file '" + path + "': " + png.message + ".";
        png_image_free(&png);
        return false;
    }
    return true;
}

std::string PngFile::SizeProblem(std::uint32_t width, std::uint32_t height) {
    // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass. Both limits
    // are inclusive, so 8192 x 2048 is exactly 64 MiB and is taken, while 8192 x 2049 is not.
    const std::uint64_t decoded = std::uint64_t{width} * height * 4;
    if (width <= MaxSide && height <= MaxSide && decoded <= MaxDecodedBytes) return {};
    return "it is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, over the limit on a picture (" + std::to_string(MaxSide) + " pixels a side and " +
           std::to_string(MaxDecodedBytes >> 20) + " MiB decoded)";
}

bool PngFile::Read(const std::string& path, PixelImage& image, std::string& error) {
    // A FIFO would block the read and a huge file would be taken whole into memory.
    if (const std::string kind = Resources::NotAFile(path); !kind.empty()) {
        error = "cannot read the PNG file '" + path + "': it is " + kind + ", not a regular file.";
        return false;
    }
    std::error_code ec;
    // When the size cannot be had, `ec` is set and this test is skipped, leaving the outcome to
    // libpng's own open.
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > MaxFileBytes) {
        error = "cannot read the PNG file '" + path + "': it is " + std::to_string(size) + " bytes, over the " +
                std::to_string(MaxFileBytes) + "-byte limit on a picture.";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read the PNG file '" + path + "': " + png.message + ".";
        png_image_free(&png);
        return false;
    }
    // The header alone has been read: what the picture would take is known before any of it is.
    if (const std::string tooBig = SizeProblem(png.width, png.height); !tooBig.empty()) {
        error = "cannot read the PNG file '" + path + "': " + tooBig + ".";
        png_image_free(&png);
        return false;
    }
    // Set only after the header read, which fills this field with the file's own format; changing
    // it here makes libpng convert to four bytes a pixel, the size of the buffer below.
    png.format = PNG_FORMAT_RGBA;
    // Decoded into a local so that a failure halfway leaves the caller's picture untouched.
    PixelImage result(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, result.GetBytes().data(), 0, nullptr)) {
        error = "cannot read the PNG file '" + path + "': " + png.message + ".";
        png_image_free(&png);
        return false;
    }
    // No free is needed here, as a finished read releases libpng's state itself.
    image = std::move(result);
    return true;
}

}  // namespace Platform
