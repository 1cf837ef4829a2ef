#pragma once
// What the fuzz targets of the picture readers share: the writer's number form, the place
// the input's first byte chooses, and the frame every result must have.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/images/images.h"

namespace picture_fuzz {

inline std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// The picture at (x, y); the option byte chooses its width, height and scale factor.
inline pdf::images::PicturePlacement Placement(unsigned option, double x, double y) {
  return {x, y, static_cast<double>(option & 3) * 50, static_cast<double>(option >> 2 & 3) * 40,
          (option & 16) ? 2.83465 : 1.0};
}

// A result is either nothing, with its error, or content between a first q and a last Q.
// True when something was drawn.
inline bool Drawn(const pdf::images::PictureResult& r) {
  if (r.lines.empty()) {
    if (r.error.empty()) std::abort();
    return false;
  }
  if (r.lines.front() != "q" || r.lines.back() != "Q") std::abort();
  return true;
}

}  // namespace picture_fuzz
