// GIF reader: one image of the file, chosen by its number, decoded with the format's LZW
// (clear and end codes, 3 to 12 bit codes, all 4096 entries) onto a canvas of the logical
// screen's size, rows from the bottom of the screen up. Extensions of any kind are passed
// over by their sub-blocks; the graphic control block before the image gives the
// transparent index, keyed out only when its flag is set.
#include <array>
#include <vector>

#include "pdf/images/image_support.h"

namespace pdf::images {

using namespace image_support;

namespace {

// Passes over a sequence of sub-blocks starting at p; false when the data ends inside it.
bool SkipSubBlocks(std::string_view d, std::size_t& p, std::string* collect) {
  while (p < d.size()) {
    const unsigned n = Byte(d, p);
    ++p;
    if (n == 0) return true;
    if (!Within(d, p, n)) return false;
    if (collect) collect->append(d.substr(p, n));
    p += n;
  }
  return false;
}

// Width of a table of 2^(s+1) entries as an image may hold it: 1, 2, 4 or 8 bits.
unsigned TableBits(unsigned s) {
  const unsigned b = s + 1;
  return b <= 2 ? b : b <= 4 ? 4 : 8;
}

// Reads a colour table of 2^(s+1) triples at p into a table of 2^TableBits entries.
bool ReadTable(std::string_view d, std::size_t& p, unsigned s, std::string& table, unsigned& bits) {
  const std::size_t entries = std::size_t(1) << (s + 1);
  if (!Within(d, p, entries * 3)) return false;
  bits = TableBits(s);
  table.assign((std::size_t(1) << bits) * 3, '\0');
  table.replace(0, entries * 3, d.substr(p, entries * 3));
  p += entries * 3;
  return true;
}

// The image the caller asked for: its place on the screen, its colour table and its
// LZW data joined from the sub-blocks.
struct GifFrame {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::string table;
  unsigned bits = 0;         // bits per index of the table
  unsigned minimumCode = 0;  // the LZW minimum code size
  std::string data;
  int key = -1;  // the transparent index, or -1
};

// Walks the blocks after the screen's colour table to the image numbered `frame`. Extensions
// are passed over; a graphic control block gives its transparent index to the next image
// only. Returns the refusal, or an empty text when the image was found.
std::string FindFrame(std::string_view d, std::size_t p, std::int32_t frame, const std::string& globalTable,
                      unsigned globalBits, GifFrame& f) {
  std::int32_t counter = 0;
  int transparent = -1;  // from the last graphic control block, for the next image
  while (p < d.size()) {
    const unsigned block = Byte(d, p++);
    if (block == 0x3B) break;
    if (block == 0x21) {
      if (p >= d.size()) break;
      const unsigned label = Byte(d, p++);
      if (label == 0xF9 && p < d.size() && Byte(d, p) >= 4 && Within(d, p, 5))
        transparent = (Byte(d, p + 1) & 1) ? static_cast<int>(Byte(d, p + 4)) : -1;
      if (!SkipSubBlocks(d, p, nullptr)) break;
      continue;
    }
    if (block != 0x2C) continue;
    if (!Within(d, p, 9)) break;
    f.left = static_cast<std::int32_t>(Le16(d, p));
    f.top = static_cast<std::int32_t>(Le16(d, p + 2));
    f.width = static_cast<std::int32_t>(Le16(d, p + 4));
    f.height = static_cast<std::int32_t>(Le16(d, p + 6));
    const unsigned imageFlags = Byte(d, p + 8);
    f.interlaced = (imageFlags & 0x40) != 0;
    p += 9;
    f.table = globalTable;
    f.bits = globalBits;
    if ((imageFlags & 0x80) && !ReadTable(d, p, imageFlags & 7, f.table, f.bits)) return "tavolozza GIF incompleta";
    if (p >= d.size()) break;
    f.minimumCode = Byte(d, p++);
    ++counter;
    const bool wanted = counter == frame;
    f.data.clear();
    if (!SkipSubBlocks(d, p, wanted ? &f.data : nullptr) && !wanted) break;
    f.key = transparent;
    transparent = -1;
    if (wanted) return {};
  }
  return "fotogramma GIF non trovato";
}

// Decoded rows in file order: the image rows they stand for (four passes when interlaced).
std::vector<std::int32_t> RowOrder(std::int32_t height, bool interlaced) {
  std::vector<std::int32_t> rowOf;
  rowOf.reserve(static_cast<std::size_t>(height));
  if (interlaced) {
    static constexpr std::array<std::array<int, 2>, 4> kPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& pass : kPasses)
      for (std::int32_t r = pass[0]; r < height; r += pass[1]) rowOf.push_back(r);
  } else {
    for (std::int32_t r = 0; r < height; ++r) rowOf.push_back(r);
  }
  return rowOf;
}

// A screen-sized canvas of indices, one byte each, rows from the bottom of the screen up.
// Indices arrive in the frame's decoding order; those that fall outside the screen are dropped.
class GifCanvas {
 public:
  GifCanvas(const GifFrame& f, std::int32_t screenW, std::int32_t screenH)
      : pixels(static_cast<std::size_t>(screenW) * static_cast<std::size_t>(screenH), '\0'), f(f),
        rowOf(RowOrder(f.height, f.interlaced)), screenW(screenW), screenH(screenH),
        indexMask((1u << f.bits) - 1) {}

  std::string pixels;

  bool Full() const { return r >= rowOf.size(); }
  void Put(unsigned index) {
    if (r >= rowOf.size()) return;
    const std::size_t W = static_cast<std::size_t>(screenW), H = static_cast<std::size_t>(screenH);
    const std::int64_t x = static_cast<std::int64_t>(f.left) + j;
    const std::int64_t y = static_cast<std::int64_t>(f.top) + rowOf[r];
    if (x < screenW && y < screenH)
      pixels[(H - 1 - static_cast<std::size_t>(y)) * W + static_cast<std::size_t>(x)] =
          static_cast<char>(index & indexMask);
    if (++j == f.width) {
      j = 0;
      ++r;
    }
  }

 private:
  const GifFrame& f;
  const std::vector<std::int32_t> rowOf;
  const std::int32_t screenW, screenH;
  const unsigned indexMask;
  std::size_t r = 0;   // the decoded row being filled
  std::int32_t j = 0;  // the column in it
};

// The format's LZW: codes of 3 to 12 bits, least significant bit first, with clear and end
// codes and all 4096 entries. Stops at the end code, at the end of the data, when the canvas
// is full, or at a code not yet defined.
void DecodeLzw(std::string_view data, unsigned m, GifCanvas& canvas) {
  const unsigned clear = 1u << m, end = clear + 1;
  std::array<std::uint16_t, 4096> prefix{};
  std::array<std::uint8_t, 4096> suffix{}, first{};
  std::array<std::uint8_t, 4096> stack{};
  for (unsigned c = 0; c < clear; ++c) {
    suffix[c] = first[c] = static_cast<std::uint8_t>(c);
  }
  unsigned next = clear + 2, width = m + 1;
  int previous = -1;
  std::uint64_t bitPos = 0;
  const std::uint64_t totalBits = static_cast<std::uint64_t>(data.size()) * 8;
  while (!canvas.Full() && bitPos + width <= totalBits) {
    unsigned code = 0;
    for (unsigned i = 0; i < width; ++i, ++bitPos)
      code |= ((static_cast<unsigned char>(data[bitPos >> 3]) >> (bitPos & 7)) & 1u) << i;
    if (code == clear) {
      next = clear + 2;
      width = m + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (previous < 0) {
      if (code >= clear) break;  // nothing defined yet
      canvas.Put(code);
      previous = static_cast<int>(code);
      continue;
    }
    unsigned k = 0;
    if (code < next) k = first[code];
    else if (code == next) k = first[previous];
    else break;  // a code not defined: the data is damaged from here on
    if (next < 4096) {
      prefix[next] = static_cast<std::uint16_t>(previous);
      suffix[next] = static_cast<std::uint8_t>(k);
      first[next] = first[previous];
      ++next;
      if (next == (1u << width) && width < 12) ++width;
    }
    // The string of the code, last index first on the stack.
    std::size_t depth = 0;
    unsigned c = code;
    while (c >= clear && depth < stack.size()) {
      stack[depth++] = suffix[c];
      c = prefix[c];
    }
    if (depth < stack.size()) stack[depth++] = static_cast<std::uint8_t>(c);
    while (depth > 0) canvas.Put(stack[--depth]);
    previous = static_cast<int>(code);
  }
}

// Packs the canvas's indices at the table's bits per index, each row from a byte boundary.
std::string PackIndices(const std::string& canvas, std::size_t W, std::size_t H, unsigned bits) {
  const std::size_t packed = (W * bits + 7) / 8;
  std::string samples(packed * H, '\0');
  for (std::size_t y = 0; y < H; ++y)
    for (std::size_t x = 0; x < W; ++x) {
      const unsigned v = static_cast<unsigned char>(canvas[y * W + x]);
      char& out = samples[y * packed + x * bits / 8];
      const unsigned shift = 8 - bits - static_cast<unsigned>(x % (8 / bits)) * bits;
      out = static_cast<char>(static_cast<unsigned char>(out) | (v << shift));
    }
  return samples;
}

}  // namespace

DecodedImage DecodeGif(std::string_view d, std::int32_t frame, const ImageLimits& limits) {
  // The header and the logical screen, with its colour table.
  if (d.size() < 13 || (d.substr(0, 6) != "GIF87a" && d.substr(0, 6) != "GIF89a"))
    return Refuse("non \xE8 un file GIF");
  const std::int32_t screenW = static_cast<std::int32_t>(Le16(d, 6));
  const std::int32_t screenH = static_cast<std::int32_t>(Le16(d, 8));
  const unsigned flags = Byte(d, 10);
  if (const std::string problem = SizeProblem(screenW, screenH, limits); !problem.empty()) return Refuse(problem);
  std::size_t p = 13;
  std::string globalTable;
  unsigned globalBits = 0;
  if ((flags & 0x80) && !ReadTable(d, p, flags & 7, globalTable, globalBits))
    return Refuse("tavolozza GIF incompleta");

  GifFrame f;
  if (std::string problem = FindFrame(d, p, frame, globalTable, globalBits, f); !problem.empty())
    return Refuse(std::move(problem));
  if (f.table.empty()) return Refuse("GIF senza tavolozza");
  if (f.minimumCode < 1 || f.minimumCode > 11) return Refuse("dati GIF danneggiati");

  GifCanvas canvas(f, screenW, screenH);
  DecodeLzw(f.data, f.minimumCode, canvas);
  DecodedImage img;
  img.samples = PackIndices(canvas.pixels, static_cast<std::size_t>(screenW), static_cast<std::size_t>(screenH), f.bits);
  img.ok = true;
  img.width = screenW;
  img.height = screenH;
  img.bits = static_cast<std::uint8_t>(f.bits);
  img.color = ImageColor::Indexed;
  img.palette = std::move(f.table);
  if (f.key >= 0 && static_cast<unsigned>(f.key) < (1u << f.bits)) img.mask = KeyText(static_cast<unsigned>(f.key));
  return img;
}

}  // namespace pdf::images
