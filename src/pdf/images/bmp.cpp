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

// What the headers of a file say, checked.
struct BmpHeader {
  std::uint32_t dataOffset = 0, headerSize = 0;
  std::int64_t width = 0, height = 0;
  unsigned bits = 0;
  std::uint32_t compression = 0, coloursUsed = 0;
  unsigned entryBytes = 4;  // of a colour-table entry
  bool topDown = false, indexed = false, rle = false;
};

// The file header and the core or information header; the reason the file is refused, or
// empty.
std::string ReadHeader(std::string_view d, const ImageLimits& limits, BmpHeader& h) {
  if (d.size() < 26 || d.substr(0, 2) != "BM") return "non \xE8 un file BMP";
  h.dataOffset = Le32(d, 10);
  h.headerSize = Le32(d, 14);
  if (h.headerSize == 12) {
    h.width = Le16(d, 18);
    h.height = Le16(d, 20);
    h.bits = Le16(d, 24);
    h.entryBytes = 3;
  } else if (h.headerSize >= 40 && h.headerSize <= 1024 && Within(d, 14, h.headerSize)) {
    h.width = static_cast<std::int32_t>(Le32(d, 18));
    h.height = static_cast<std::int32_t>(Le32(d, 22));
    h.bits = Le16(d, 28);
    h.compression = Le32(d, 30);
    h.coloursUsed = Le32(d, 46);
  } else {
    return "intestazione BMP non valida";
  }
  h.topDown = h.height < 0;
  if (h.topDown) h.height = -h.height;
  if (std::string problem = SizeProblem(h.width, h.height, limits); !problem.empty()) return problem;
  const unsigned bits = h.bits;
  const std::uint32_t compression = h.compression;
  h.indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
  if (!h.indexed && bits != 16 && bits != 24 && bits != 32) return "profondit\xE0 BMP non supportata";
  h.rle = compression == 1 || compression == 2;
  if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4)) return "compressione BMP non valida";
  if ((compression == 3 || compression == 6) && bits != 16 && bits != 32) return "compressione BMP non valida";
  if (compression > 3 && compression != 6) return "compressione BMP non supportata";
  if (h.rle && h.topDown) return "BMP compresso dall'alto in basso non valido";
  return {};
}

// The colour table of a palette image, read from the end of the header whatever its size;
// the colour key, when set, is the index of its colour. False when the table is cut off.
bool ReadPalette(std::string_view d, const BmpHeader& h, KeyColor key, DecodedImage& img) {
  const std::uint32_t most = 1u << h.bits;
  const std::uint32_t entries = h.coloursUsed > 0 && h.coloursUsed <= most ? h.coloursUsed : most;
  const std::uint64_t at = 14 + static_cast<std::uint64_t>(h.headerSize);
  if (!Within(d, at, static_cast<std::uint64_t>(entries) * h.entryBytes)) return false;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t e = static_cast<std::size_t>(at + i * h.entryBytes);
    const unsigned r = Byte(d, e + 2), g = Byte(d, e + 1), b = Byte(d, e);
    img.palette += static_cast<char>(r);
    img.palette += static_cast<char>(g);
    img.palette += static_cast<char>(b);
    if (key.set && r == key.r && g == key.g && b == key.b) img.mask = KeyText(i);
  }
  return true;
}

// RLE8 or RLE4 data as packed rows of indices.
void DecodeRleRows(std::string_view d, const BmpHeader& h, std::size_t packed, DecodedImage& img) {
  const std::size_t w = static_cast<std::size_t>(h.width), rows = static_cast<std::size_t>(h.height);
  std::string indices(w * rows, '\0');
  DecodeRle(d, h.dataOffset, h.bits, img.width, img.height, indices);
  img.samples.assign(packed * rows, '\0');
  for (std::size_t y = 0; y < rows; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      const unsigned v = static_cast<unsigned char>(indices[y * w + x]);
      char& out = img.samples[y * packed + x * h.bits / 8];
      if (h.bits == 8) out = static_cast<char>(v);
      else out = static_cast<char>(static_cast<unsigned char>(out) | (v & 15) << (x % 2 == 0 ? 4 : 0));
    }
}

// The red, green and blue channels of a 16- or 32-bit pixel: the file's bit fields, or the
// fixed layouts. False when a bit field is not one run of bits.
bool PixelChannels(std::string_view d, const BmpHeader& h, Channel& red, Channel& green, Channel& blue) {
  if (h.compression == 3 || h.compression == 6) {
    return Within(d, 54, 12) && red.FromMask(Le32(d, 54)) && green.FromMask(Le32(d, 58)) &&
           blue.FromMask(Le32(d, 62));
  }
  if (h.bits == 16) {
    red.FromMask(0x7C00);
    green.FromMask(0x03E0);
    blue.FromMask(0x001F);
  } else {
    red.FromMask(0xFF0000);
    green.FromMask(0x00FF00);
    blue.FromMask(0x0000FF);
  }
  return true;
}

// 16-, 24- and 32-bit rows as 8-bit RGB; rowAt gives the file offset of row y (0 the bottom).
template <typename RowAt>
void DecodeRgbRows(std::string_view d, const BmpHeader& h, const Channel& red, const Channel& green,
                   const Channel& blue, RowAt rowAt, DecodedImage& img) {
  const std::size_t w = static_cast<std::size_t>(h.width), rows = static_cast<std::size_t>(h.height);
  img.samples.resize(w * rows * 3);
  const unsigned pixelBytes = h.bits / 8;
  char* out = img.samples.data();
  for (std::size_t y = 0; y < rows; ++y) {
    const std::size_t row = rowAt(y);
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t at = row + x * pixelBytes;
      std::uint32_t v = 0;
      if (h.bits == 16) v = Le16(d, at);
      else if (h.bits == 24) v = Byte(d, at) | Byte(d, at + 1) << 8 | Byte(d, at + 2) << 16;
      else v = Le32(d, at);
      *out++ = static_cast<char>(red.Of(v));
      *out++ = static_cast<char>(green.Of(v));
      *out++ = static_cast<char>(blue.Of(v));
    }
  }
}

}  // namespace

DecodedImage DecodeBmp(std::string_view d, KeyColor key, const ImageLimits& limits) {
  BmpHeader header;
  if (std::string problem = ReadHeader(d, limits, header); !problem.empty()) return Refuse(std::move(problem));

  DecodedImage img;
  img.width = static_cast<std::int32_t>(header.width);
  img.height = static_cast<std::int32_t>(header.height);
  if (header.indexed) {
    if (!ReadPalette(d, header, key, img)) return Refuse("tavolozza BMP incompleta");
    img.color = ImageColor::Indexed;
    img.bits = static_cast<std::uint8_t>(header.bits);
  } else {
    if (key.set) img.mask = KeyText(key.r) + KeyText(key.g) + KeyText(key.b);
    img.color = ImageColor::Rgb;
    img.bits = 8;
  }

  const std::size_t h = static_cast<std::size_t>(header.height);
  const std::size_t rowBits = static_cast<std::size_t>(header.width) * header.bits;
  const std::size_t stride = (rowBits + 31) / 32 * 4;
  const std::size_t packed = (rowBits + 7) / 8;
  const std::uint32_t dataOffset = header.dataOffset;
  if (dataOffset >= d.size()) return Refuse("dati BMP incompleti");
  if (header.rle) {
    DecodeRleRows(d, header, packed, img);
    img.ok = true;
    return img;
  }
  if (!Within(d, dataOffset, stride * (h - 1) + packed)) return Refuse("dati BMP incompleti");
  // Row y of the samples (0 the bottom row) in the file.
  auto rowAt = [&](std::size_t y) -> std::size_t { return dataOffset + (header.topDown ? h - 1 - y : y) * stride; };
  if (header.indexed) {
    img.samples.reserve(packed * h);
    for (std::size_t y = 0; y < h; ++y) img.samples.append(d.substr(rowAt(y), packed));
    img.ok = true;
    return img;
  }
  Channel red, green, blue;
  if (!PixelChannels(d, header, red, green, blue)) return Refuse("maschere di bit BMP non valide");
  DecodeRgbRows(d, header, red, green, blue, rowAt, img);
  img.ok = true;
  return img;
}

}  // namespace pdf::images
