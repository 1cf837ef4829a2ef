#pragma once
// The image registry of one document: each raster image is written once and placed by name.
#include <cstdint>
#include <string>
#include <vector>

namespace pdf::internal {

struct ImageEntry {
  // The lookup key: the file's path as the caller spelt it (normalised), or the upper-case
  // alias of AddImage / AddImagePattern (aliases match without regard to case).
  std::string name;
  bool alias = false;
  std::int32_t pixelWidth = 0, pixelHeight = 0;  // 0: nothing was decoded
  std::int16_t frameNumber = 1;
  std::uint8_t imageKind = 0;  // 0, 2: first row at the top; 1, 3, 4: at the bottom
  bool written = false;        // its image object exists
};

struct ImageState {
  std::vector<ImageEntry> images;  // entry n is images[n - 1]; imageCount entries in use
};

}  // namespace pdf::internal
