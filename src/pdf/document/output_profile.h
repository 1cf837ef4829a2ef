#pragma once
// The colour profile that a PDF/A document names as its output intent: a small RGB display
// profile (primaries adapted to D50, a 2.2 gamma curve), built from its numbers.
#include <string>

namespace pdf {

// The profile's bytes, one char per byte.
std::string RgbOutputProfile();
// The name the output intent gives it.
inline constexpr const char* kRgbOutputProfileName = "RGB gamma 2.2";

}  // namespace pdf
