// Fuzz target of the raster image readers (JPEG, PNG, TGA, BMP, GIF): any bytes are read by
// the reader the first byte picks; an image taken must hold exactly the samples and palette
// its size, colour and bits ask for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pdf/images/images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  using namespace pdf::images;
  const unsigned which = data[0] % 5, option = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  ImageLimits limits;
  limits.maxPixels = std::uint64_t(1) << 20;
  DecodedImage img;
  switch (which) {
    case 0: img = DecodeJpeg(bytes); break;
    case 1: img = DecodePng(bytes, limits); break;
    case 2: img = DecodeTga(bytes, limits); break;
    case 3: {
      KeyColor key;
      key.set = option & 1;
      key.r = static_cast<std::uint8_t>(option);
      img = DecodeBmp(bytes, key, limits);
      break;
    }
    default: img = DecodeGif(bytes, static_cast<std::int32_t>(option % 4), limits); break;
  }
  if (!img.ok) {
    if (img.error.empty()) std::abort();
    return 0;
  }
  if (img.width <= 0 || img.height <= 0 || img.width > kMaxImageSide || img.height > kMaxImageSide) std::abort();
  if (which == 0) {
    if (img.samples.size() != bytes.size()) std::abort();
    return 0;
  }
  if (img.palette.size() % 3 != 0) std::abort();
  if (img.color == ImageColor::Indexed &&
      (img.palette.empty() || img.palette.size() / 3 > (std::size_t(1) << img.bits)))
    std::abort();
  if (which == 1) return 0;  // compressed samples, checked by the reader itself
  const std::size_t channels = img.color == ImageColor::Rgb ? 3 : 1;
  const std::size_t row = (static_cast<std::size_t>(img.width) * channels * img.bits + 7) / 8;
  if (img.samples.size() != row * static_cast<std::size_t>(img.height)) std::abort();
  return 0;
}
