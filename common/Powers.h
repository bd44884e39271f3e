#pragma once

#include <array>
#include <cstddef>

namespace kav {

// base^0 .. base^(n-1), exact in T.
template <class T, std::size_t n>
constexpr std::array<T, n> powers(T base)
{
    std::array<T, n> t{};
    T p = 1;
    for (T& v : t) {
        v = p;
        p *= base;
    }
    return t;
}

} // namespace kav
