#pragma once
// Small helpers shared by the image readers: bounded byte access and refusals.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <string>
#include <string_view>

#include "pdf/images/images.h"

namespace pdf::images::image_support {

inline DecodedImage Refuse(std::string reason) {
  DecodedImage d;
  d.error = std::move(reason);
  return d;
}

// Byte i of the data, or 0 past its end (callers check lengths before they rely on values).
inline unsigned Byte(std::string_view d, std::size_t i) {
  return i < d.size() ? static_cast<unsigned char>(d[i]) : 0u;
}
inline std::uint32_t Le16(std::string_view d, std::size_t i) { return Byte(d, i) | Byte(d, i + 1) << 8; }
inline std::uint32_t Le32(std::string_view d, std::size_t i) {
  return Le16(d, i) | Le16(d, i + 2) << 16;
}
inline std::uint32_t Be16(std::string_view d, std::size_t i) { return Byte(d, i) << 8 | Byte(d, i + 1); }
inline std::uint32_t Be32(std::string_view d, std::size_t i) {
  return Be16(d, i) << 16 | Be16(d, i + 2);
}
// True when [offset, offset + count) lies inside the data.
inline bool Within(std::string_view d, std::uint64_t offset, std::uint64_t count) {
  return offset <= d.size() && count <= d.size() - offset;
}

// Checks a size against the caps; returns an empty text when it fits.
inline std::string SizeProblem(std::int64_t width, std::int64_t height, const ImageLimits& limits) {
  if (width <= 0 || height <= 0) return "larghezza o altezza nulla";
  if (width > kMaxImageSide || height > kMaxImageSide ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels)
    return "immagine troppo grande";
  return {};
}

// The drawn size of a vector picture in user units: the placement's width and height; one of
// them 0 follows the other by the ratio of the picture's box; both 0 give its natural size.
inline std::pair<double, double> FitPicture(double naturalWidth, double naturalHeight, double boxWidth,
                                            double boxHeight, const PicturePlacement& place) {
  double w = place.width, h = place.height;
  if (w == 0 && h == 0) {
    w = naturalWidth;
    h = naturalHeight;
  } else if (w == 0) {
    w = boxWidth * h / boxHeight;
  } else if (h == 0) {
    h = boxHeight * w / boxWidth;
  }
  return {w, h};
}

inline std::string KeyText(unsigned v) { return std::to_string(v) + " " + std::to_string(v) + " "; }

}  // namespace pdf::images::image_support
