#pragma once
// Appends piece by piece: g++ 12 misreports chains of string + on -O3.
#include <initializer_list>
#include <string>
#include <string_view>

inline std::string verketten(std::initializer_list<std::string_view> teile)
{
    std::string s;
    for (auto t : teile) s.append(t);
    return s;
}
