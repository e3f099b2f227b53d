// Included before every file of the web build: fills what the C++ library that comes with
// Debian's emscripten lacks of C++20, with the compiler's own built-ins.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
