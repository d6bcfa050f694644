#pragma once
// How deeply a TOML text nests, counted without parsing it: the parser and the tree it builds
// recurse once per level, so a file of a few hundred thousand levels overflows the stack.
// Arrays and inline tables count a level per bracket, dotted keys and table headers a level
// per part. Strings and comments are passed over.
#include <cstddef>
#include <string_view>

constexpr std::size_t tomltiefengrenze = 64; // far beyond any settings file, far below the stack

std::size_t tomltiefe(std::string_view text);
