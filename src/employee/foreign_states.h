#pragma once
// The foreign states offered by the residence-abroad page: 283 lines of a three-digit code,
// one blank and the Italian name (code page 1252), in the order the pick shows them.
#include <span>
#include <string_view>

namespace employee {

std::span<const std::string_view> ForeignStateList();

}  // namespace employee
