// TGA reader: true-colour images, raw or run-length, of 24 or 32 bits, turned into 8-bit
// RGB rows from the bottom row of the picture up, whatever corner the file starts from.
#include "pdf/images/image_support.h"

namespace pdf::images {

using namespace image_support;

DecodedImage DecodeTga(std::string_view d, const ImageLimits& limits) {
  if (d.size() < 18) return Refuse("file TGA incompleto");
  const unsigned idLength = Byte(d, 0), mapType = Byte(d, 1), type = Byte(d, 2);
  const std::uint32_t mapLength = Le16(d, 5);
  const unsigned mapEntryBits = Byte(d, 7);
  const std::int32_t width = static_cast<std::int32_t>(Le16(d, 12));
  const std::int32_t height = static_cast<std::int32_t>(Le16(d, 14));
  const unsigned depth = Byte(d, 16), descriptor = Byte(d, 17);
  if (type != 2 && type != 10) return Refuse("tipo di immagine TGA non supportato");
  if (depth != 24 && depth != 32) return Refuse("profondit\xE0 TGA non supportata");
  const unsigned alphaBits = descriptor & 15;
  // Alpha belongs to 32-bit pixels only; a 24-bit file's alpha bits are no concern.
  if (depth == 32 && alphaBits != 8 && alphaBits != 0) return Refuse("canale alfa TGA non valido");
  if (const std::string problem = SizeProblem(width, height, limits); !problem.empty()) return Refuse(problem);
  // A colour map that a true-colour file carries is passed over.
  std::uint64_t p = 18 + idLength;
  if (mapType == 1) p += static_cast<std::uint64_t>(mapLength) * ((mapEntryBits + 7) / 8);
  const unsigned pixelBytes = depth / 8;
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (type == 2 && !Within(d, p, pixels * pixelBytes)) return Refuse("dati TGA incompleti");
  // A run packet of 1 + pixelBytes bytes gives at most 128 pixels.
  if (type == 10 && (p > d.size() || pixels > (d.size() - p) * 128 / (1 + pixelBytes) + 128))
    return Refuse("dati TGA incompleti");
  std::string px(static_cast<std::size_t>(pixels * 3), '\0');
  DecodedImage img;
  std::uint64_t k = 0;
  auto readPixel = [&](unsigned char rgb[3]) -> bool {
    if (!Within(d, p, pixelBytes)) return false;
    rgb[2] = static_cast<unsigned char>(Byte(d, p));
    rgb[1] = static_cast<unsigned char>(Byte(d, p + 1));
    rgb[0] = static_cast<unsigned char>(Byte(d, p + 2));
    if (depth == 32 && alphaBits == 8 && Byte(d, p + 3) == 0) {
      // The colour of the last fully transparent pixel is keyed.
      img.mask = KeyText(rgb[0]) + KeyText(rgb[1]) + KeyText(rgb[2]);
    }
    p += pixelBytes;
    return true;
  };
  auto store = [&](const unsigned char rgb[3]) {
    if (k < pixels) {
      px[static_cast<std::size_t>(3 * k)] = static_cast<char>(rgb[0]);
      px[static_cast<std::size_t>(3 * k + 1)] = static_cast<char>(rgb[1]);
      px[static_cast<std::size_t>(3 * k + 2)] = static_cast<char>(rgb[2]);
      ++k;
    }
  };
  unsigned char rgb[3];
  if (type == 2) {
    while (k < pixels) {
      if (!readPixel(rgb)) return Refuse("dati TGA incompleti");
      store(rgb);
    }
  } else {
    while (k < pixels) {
      if (p >= d.size()) return Refuse("dati TGA incompleti");
      const unsigned header = Byte(d, p++);
      if (header >= 128) {
        if (!readPixel(rgb)) return Refuse("dati TGA incompleti");
        for (unsigned i = 0; i < header - 127; ++i) store(rgb);
      } else {
        for (unsigned i = 0; i <= header; ++i) {
          if (!readPixel(rgb)) return Refuse("dati TGA incompleti");
          store(rgb);
        }
      }
    }
  }
  // Bit 4: rows run right to left; bit 5: the first stored row is the top one.
  const std::size_t rowLength = static_cast<std::size_t>(width) * 3;
  if (descriptor & 16) {
    for (std::int32_t y = 0; y < height; ++y) {
      char* row = px.data() + static_cast<std::size_t>(y) * rowLength;
      for (std::int32_t a = 0, b = width - 1; a < b; ++a, --b)
        for (int c = 0; c < 3; ++c) std::swap(row[3 * a + c], row[3 * b + c]);
    }
  }
  if (descriptor & 32) {
    for (std::int32_t a = 0, b = height - 1; a < b; ++a, --b)
      std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(a * rowLength),
                       px.begin() + static_cast<std::ptrdiff_t>((a + 1) * rowLength),
                       px.begin() + static_cast<std::ptrdiff_t>(b * rowLength));
  }
  img.ok = true;
  img.width = width;
  img.height = height;
  img.bits = 8;
  img.color = ImageColor::Rgb;
  img.samples = std::move(px);
  return img;
}

}  // namespace pdf::images
