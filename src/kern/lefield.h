#pragma once
// Fields of the settings file image: little-endian, byte-aligned, so a record laid out from
// these has no padding of its own and the same bytes on every host.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

template <class T>
struct le {
    std::array<std::uint8_t, sizeof(T)> b{};

    operator T() const noexcept { return get(); }
    le& operator=(T v) noexcept { set(v); return *this; }

    T get() const noexcept
    {
        auto raw = b;
        if constexpr (std::endian::native == std::endian::big) std::reverse(raw.begin(), raw.end());
        return std::bit_cast<T>(raw);
    }
    void set(T v) noexcept
    {
        b = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(v);
        if constexpr (std::endian::native == std::endian::big) std::reverse(b.begin(), b.end());
    }
};

using le_i32 = le<std::int32_t>;
using le_u16 = le<std::uint16_t>;
using le_f64 = le<double>;

// One byte, 0 = false. Any other stored byte reads as true; writing stores 0 or 1.
struct le_bool {
    std::uint8_t b = 0;
    operator bool() const noexcept { return b != 0; }
    le_bool& operator=(bool v) noexcept { b = v ? 1 : 0; return *this; }
};

template <std::size_t N>
using pad = std::array<std::uint8_t, N>;
