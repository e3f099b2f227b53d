#pragma once

#include <cstdint>
#include <string>

namespace TestSupport {

/// The bytes of a PNG file whose header claims `width` x `height` RGBA pixels while its data is a
/// few bytes: a file of under a hundred bytes that would take gigabytes once decoded.
std::string PngClaiming(std::uint32_t width, std::uint32_t height);

}  // namespace TestSupport
