/*
 * Builds a PNG in memory chunk by chunk, each with a matching length and checksum, so a decoder
 * that verifies them still gets as far as the claimed size.
 */
#include "support/PictureBomb.h"

namespace TestSupport {

namespace {

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // The mask is all ones when the low bit is set, else zero, so the polynomial applies
        // without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xffu);
}

void AppendChunk(std::string& out, const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum also covers the type.
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    AppendBigEndian(out, Crc32(type + data));
}

}  // namespace

std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    // The explicit count keeps the zero bytes; without it the string would end at the first.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlacing
    AppendChunk(png, "IHDR", header);
    // One empty stored zlib block: the data ends long before the rows the header promises.
    AppendChunk(png, "IDAT", std::string("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11));
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace TestSupport
