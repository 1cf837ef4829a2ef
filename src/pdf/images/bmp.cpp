// BMP reader: Windows bitmaps with a core, an information (v3), a v4 or a v5 header. Palette
// images keep their indices (1, 2, 4 or 8 bits) with the real colour table, read from the end
// of the header whatever its size; 16-, 24- and 32-bit images, bit fields included, become
// 8-bit RGB. RLE8 and RLE4 are decoded with their deltas. Rows come out bottom row first, for
// bottom-up and top-down files alike.
#include "pdf/images/image_support.h"

namespace pdf::images {

using namespace image_support;

namespace {

// A channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  unsigned shift = 0;
  std::uint32_t maximum = 0;  // the mask shifted down
  bool FromMask(std::uint32_t mask) {
    if (mask == 0) return false;
    while ((mask & 1u) == 0) {
      mask >>= 1;
      ++shift;
    }
    if ((mask & (mask + 1)) != 0) return false;  // not one run of bits
    maximum = mask;
    return true;
  }
  unsigned char Of(std::uint32_t v) const {
    const std::uint64_t c = (v >> shift) & maximum;
    return static_cast<unsigned char>((c * 255 + maximum / 2) / maximum);
  }
};

// Decodes RLE8 (bits 8) or RLE4 (bits 4) into one index per pixel, row 0 the bottom row.
void DecodeRle(std::string_view d, std::size_t p, unsigned bits, std::int32_t width, std::int32_t height,
               std::string& indices) {
  std::int64_t x = 0, y = 0;
  auto put = [&](unsigned v) {
    if (x < width && y < height) indices[static_cast<std::size_t>(y * width + x)] = static_cast<char>(v);
    ++x;
  };
  while (p + 1 < d.size() && y < height) {
    const unsigned c = Byte(d, p), e = Byte(d, p + 1);
    p += 2;
    if (c > 0) {
      for (unsigned i = 0; i < c; ++i) put(bits == 8 ? e : (i % 2 == 0 ? e >> 4 : e & 15));
      continue;
    }
    if (e == 0) {
      x = 0;
      ++y;
    } else if (e == 1) {
      break;
    } else if (e == 2) {
      if (p + 1 >= d.size()) break;
      x += Byte(d, p);
      y += Byte(d, p + 1);
      p += 2;
    } else {
      const std::size_t bytes = bits == 8 ? e : (e + 1) / 2;
      if (!Within(d, p, bytes)) break;
      for (unsigned i = 0; i < e; ++i) {
        const unsigned b = Byte(d, p + (bits == 8 ? i : i / 2));
        put(bits == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 15));
      }
      p += bytes + (bytes % 2);
    }
  }
}

}  // namespace

DecodedImage DecodeBmp(std::string_view d, KeyColor key, const ImageLimits& limits) {
  if (d.size() < 26 || d.substr(0, 2) != "BM") return Refuse("non \xE8 un file BMP");
  const std::uint32_t dataOffset = Le32(d, 10), headerSize = Le32(d, 14);
  std::int64_t width = 0, height = 0;
  unsigned bits = 0;
  std::uint32_t compression = 0, coloursUsed = 0;
  unsigned entryBytes = 4;
  if (headerSize == 12) {
    width = Le16(d, 18);
    height = Le16(d, 20);
    bits = Le16(d, 24);
    entryBytes = 3;
  } else if (headerSize >= 40 && headerSize <= 1024 && Within(d, 14, headerSize)) {
    width = static_cast<std::int32_t>(Le32(d, 18));
    height = static_cast<std::int32_t>(Le32(d, 22));
    bits = Le16(d, 28);
    compression = Le32(d, 30);
    coloursUsed = Le32(d, 46);
  } else {
    return Refuse("intestazione BMP non valida");
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (const std::string problem = SizeProblem(width, height, limits); !problem.empty()) return Refuse(problem);
  const bool indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
  if (!indexed && bits != 16 && bits != 24 && bits != 32) return Refuse("profondit\xE0 BMP non supportata");
  const bool rle = compression == 1 || compression == 2;
  if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4))
    return Refuse("compressione BMP non valida");
  if ((compression == 3 || compression == 6) && bits != 16 && bits != 32)
    return Refuse("compressione BMP non valida");
  if (compression > 3 && compression != 6) return Refuse("compressione BMP non supportata");
  if (rle && topDown) return Refuse("BMP compresso dall'alto in basso non valido");

  DecodedImage img;
  img.width = static_cast<std::int32_t>(width);
  img.height = static_cast<std::int32_t>(height);
  if (indexed) {
    const std::uint32_t most = 1u << bits;
    const std::uint32_t entries = coloursUsed > 0 && coloursUsed <= most ? coloursUsed : most;
    const std::uint64_t at = 14 + static_cast<std::uint64_t>(headerSize);
    if (!Within(d, at, static_cast<std::uint64_t>(entries) * entryBytes)) return Refuse("tavolozza BMP incompleta");
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::size_t e = static_cast<std::size_t>(at + i * entryBytes);
      const unsigned r = Byte(d, e + 2), g = Byte(d, e + 1), b = Byte(d, e);
      img.palette += static_cast<char>(r);
      img.palette += static_cast<char>(g);
      img.palette += static_cast<char>(b);
      if (key.set && r == key.r && g == key.g && b == key.b) img.mask = KeyText(i);
    }
    img.color = ImageColor::Indexed;
    img.bits = static_cast<std::uint8_t>(bits);
  } else {
    if (key.set) img.mask = KeyText(key.r) + KeyText(key.g) + KeyText(key.b);
    img.color = ImageColor::Rgb;
    img.bits = 8;
  }

  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t rowBits = w * bits;
  const std::size_t stride = (rowBits + 31) / 32 * 4;
  const std::size_t packed = (rowBits + 7) / 8;
  if (dataOffset >= d.size()) return Refuse("dati BMP incompleti");
  if (rle) {
    std::string indices(w * h, '\0');
    DecodeRle(d, dataOffset, bits, img.width, img.height, indices);
    img.samples.assign(packed * h, '\0');
    for (std::size_t y = 0; y < h; ++y)
      for (std::size_t x = 0; x < w; ++x) {
        const unsigned v = static_cast<unsigned char>(indices[y * w + x]);
        char& out = img.samples[y * packed + x * bits / 8];
        if (bits == 8) out = static_cast<char>(v);
        else out = static_cast<char>(static_cast<unsigned char>(out) | (v & 15) << (x % 2 == 0 ? 4 : 0));
      }
    img.ok = true;
    return img;
  }
  if (!Within(d, dataOffset, stride * (h - 1) + packed)) return Refuse("dati BMP incompleti");
  // Row y of the samples (0 the bottom row) in the file.
  auto rowAt = [&](std::size_t y) -> std::size_t { return dataOffset + (topDown ? h - 1 - y : y) * stride; };
  if (indexed) {
    img.samples.reserve(packed * h);
    for (std::size_t y = 0; y < h; ++y) img.samples.append(d.substr(rowAt(y), packed));
    img.ok = true;
    return img;
  }
  Channel red, green, blue;
  if (compression == 3 || compression == 6) {
    if (!Within(d, 54, 12) || !red.FromMask(Le32(d, 54)) || !green.FromMask(Le32(d, 58)) ||
        !blue.FromMask(Le32(d, 62)))
      return Refuse("maschere di bit BMP non valide");
  } else if (bits == 16) {
    red.FromMask(0x7C00);
    green.FromMask(0x03E0);
    blue.FromMask(0x001F);
  } else {
    red.FromMask(0xFF0000);
    green.FromMask(0x00FF00);
    blue.FromMask(0x0000FF);
  }
  img.samples.resize(w * h * 3);
  const unsigned pixelBytes = bits / 8;
  char* out = img.samples.data();
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t row = rowAt(y);
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t at = row + x * pixelBytes;
      std::uint32_t v = 0;
      if (bits == 16) v = Le16(d, at);
      else if (bits == 24) v = Byte(d, at) | Byte(d, at + 1) << 8 | Byte(d, at + 2) << 16;
      else v = Le32(d, at);
      *out++ = static_cast<char>(red.Of(v));
      *out++ = static_cast<char>(green.Of(v));
      *out++ = static_cast<char>(blue.Of(v));
    }
  }
  img.ok = true;
  return img;
}

}  // namespace pdf::images
