// TrueType metrics reader: table directory, head, hhea, hmtx, OS/2, post, cmap (format 4),
// name, loca and glyf, each read through one bounds-checked reader.
#include "pdf/text/truetype.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pdf/metrics/metrics.h"

namespace pdf::text {
namespace {

struct Table {
  std::uint64_t offset = 0, length = 0;
  bool present = false;
};

// Reads big-endian numbers from one table of the file; the first read that falls outside the
// table marks the reader failed, and every later read gives 0.
class Reader {
 public:
  explicit Reader(std::string_view file) : bytes(file) {}

  std::uint32_t U16(const Table& t, std::uint64_t at, const char* what) {
    return static_cast<std::uint32_t>(Read(t, at, 2, what));
  }
  std::int32_t S16(const Table& t, std::uint64_t at, const char* what) {
    const std::uint32_t v = U16(t, at, what);
    return v >= 0x8000 ? static_cast<std::int32_t>(v) - 0x10000 : static_cast<std::int32_t>(v);
  }
  std::uint32_t U32(const Table& t, std::uint64_t at, const char* what) {
    return static_cast<std::uint32_t>(Read(t, at, 4, what));
  }
  void Fail(std::string why) {
    if (!failed) {
      failed = true;
      reason = std::move(why);
    }
  }

  bool failed = false;
  std::string reason;

 private:
  std::uint64_t Read(const Table& t, std::uint64_t at, int size, const char* what) {
    if (failed) return 0;
    if (at > t.length || t.length - at < static_cast<std::uint64_t>(size)) {
      Fail(std::string("lettura oltre la fine della tabella ") + what);
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i)
      v = (v << 8) | static_cast<unsigned char>(bytes[t.offset + at + static_cast<std::uint64_t>(i)]);
    return v;
  }
  std::string_view bytes;
};

// Font units to thousandths of the em, rounded to the nearest whole number, halves to even.
std::int32_t Scaled(double value, float scale) {
  const double v = std::nearbyint(value * static_cast<double>(scale));
  return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

std::int16_t Clamp16(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

bool IsEnglish(std::uint32_t language) {
  switch (language) {
    case 0x409: case 0x809: case 0xC09: case 0x1009: case 0x1409: case 0x1809: return true;
    default: return false;
  }
}

// One reading of a font file, step by step. A step that refuses the file says why in
// `refusal` and returns false; the steps read in a fixed order, so that the first read past a
// table is the one reported.
class FontFileReading {
 public:
  explicit FontFileReading(std::string_view file) : file(file), r(file) {}

  bool ReadTableDirectory();
  bool ReadFontValues();
  bool ReadCharacterMap();
  bool ReadWidthsAndBox();
  bool ReadFullName();

  TrueTypeMetrics m;
  std::string refusal;

 private:
  bool Refuse(std::string why) {
    refusal = std::move(why);
    return false;
  }
  // Glyphs past the last full entry of hmtx share that entry's advance, as the format says.
  std::uint32_t Advance(std::uint32_t glyph) {
    return r.U16(hmtx, 4 * static_cast<std::uint64_t>(std::min(glyph, fullMetrics - 1)), "hmtx");
  }

  std::string_view file;
  Reader r;
  Table head, hhea, hmtx, os2, post, cmap, name, loca, glyf;
  float scale = 1;
  std::int32_t locFormat = 0;
  std::uint32_t fullMetrics = 0;
  const metrics::UnicodeTable unicode = metrics::CodePageToUnicode(0);
  std::array<std::uint32_t, 256> glyphs{};  // the glyph of each Western code
};

// Table directory: the count must leave room for every record it announces, and each table
// used must lie inside the file.
bool FontFileReading::ReadTableDirectory() {
  const Table whole{0, file.size(), true};
  const std::uint32_t tableCount = r.U16(whole, 4, "dei contenuti");
  if (r.failed) return Refuse("file troppo corto");
  if (12 + 16 * static_cast<std::uint64_t>(tableCount) > file.size())
    return Refuse("il numero delle tabelle supera il file");
  const std::pair<const char*, Table*> wanted[] = {{"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                                                  {"OS/2", &os2},  {"post", &post}, {"cmap", &cmap},
                                                  {"name", &name}, {"loca", &loca}, {"glyf", &glyf}};
  for (std::uint32_t k = 0; k < tableCount; ++k) {
    const std::uint64_t at = 12 + 16 * static_cast<std::uint64_t>(k);
    std::string tag(file.substr(at, 4));
    while (!tag.empty() && tag.back() == ' ') tag.pop_back();
    const std::uint64_t offset = r.U32(whole, at + 8, "dei contenuti");
    const std::uint64_t length = r.U32(whole, at + 12, "dei contenuti");
    // Every table must lie inside the file: one that does not shows a cut or damaged file.
    if (offset > file.size() || file.size() - offset < length)
      return Refuse("la tabella " + tag + " esce dal file");
    for (const auto& [wantedTag, table] : wanted)
      if (tag == wantedTag && !table->present) *table = Table{offset, length, true};
  }
  for (const auto& [wantedTag, table] : wanted)
    if (!table->present) return Refuse(std::string("manca la tabella ") + wantedTag);
  return true;
}

// The single values of head, OS/2, hhea and post, with the scale to thousandths of the em.
bool FontFileReading::ReadFontValues() {
  const std::uint32_t unitsPerEm = r.U16(head, 18, "head");
  locFormat = r.S16(head, 50, "head");
  if (!r.failed && (unitsPerEm < 16 || unitsPerEm > 16384))
    return Refuse("unità per em non valide");
  scale = r.failed ? 1.0f : 1000.0f / static_cast<float>(unitsPerEm);
  const std::int32_t averageWidth = r.S16(os2, 2, "OS/2");
  const std::uint32_t weight = r.U16(os2, 4, "OS/2");
  const std::uint32_t winAscent = r.U16(os2, 74, "OS/2");
  const std::uint32_t winDescent = r.U16(os2, 76, "OS/2");
  const std::uint32_t maxAdvance = r.U16(hhea, 10, "hhea");
  fullMetrics = r.U16(hhea, 34, "hhea");
  const std::int32_t angleWhole = r.S16(post, 4, "post");
  const std::uint32_t angleFraction = r.U16(post, 6, "post");
  const std::uint32_t fixedPitch = r.U32(post, 12, "post");
  if (r.failed) return Refuse(r.reason);
  if (fullMetrics == 0) return Refuse("la tabella hmtx non ha larghezze");

  m.averageWidth = Scaled(averageWidth, scale);
  m.bold = weight > 500;
  m.ascent = Scaled(winAscent, scale);
  m.descent = -Scaled(winDescent, scale);
  m.maxWidth = Scaled(maxAdvance, scale);
  m.italicAngle = static_cast<float>(
      std::nearbyint((angleWhole + static_cast<double>(angleFraction) / 65535) * 100) / 100);
  m.fixedPitch = fixedPitch != 0;
  return true;
}

// Character map: the first Windows subtable of format 4 gives the glyph of each Western code.
bool FontFileReading::ReadCharacterMap() {
  const std::uint32_t subtableCount = r.U16(cmap, 2, "cmap");
  for (std::uint32_t k = 0; k < subtableCount && !r.failed; ++k) {
    const std::uint64_t at = 4 + 8 * static_cast<std::uint64_t>(k);
    const std::uint32_t platform = r.U16(cmap, at, "cmap");
    const std::uint32_t encoding = r.U16(cmap, at + 2, "cmap");
    const std::uint64_t offset = r.U32(cmap, at + 4, "cmap");
    if (r.failed || platform != 3) continue;
    if (offset > cmap.length) return Refuse("una tabella dei caratteri esce dalla tabella cmap");
    const Table sub{cmap.offset + offset, cmap.length - offset, true};
    if (r.U16(sub, 0, "cmap") != 4) continue;
    m.symbolic = encoding == 0;
    const std::uint64_t count = r.U16(sub, 6, "cmap") / 2;
    for (std::uint64_t i = 0; i < count && !r.failed; ++i) {
      const std::uint32_t end = std::min<std::uint32_t>(r.U16(sub, 14 + 2 * i, "cmap"), 0x2122);
      const std::uint32_t start = r.U16(sub, 16 + 2 * (count + i), "cmap");
      const std::uint32_t delta = r.U16(sub, 16 + 4 * count + 2 * i, "cmap");
      const std::uint64_t rangeAt = 16 + 6 * count + 2 * i;
      const std::uint32_t rangeOffset = r.U16(sub, rangeAt, "cmap");
      for (std::size_t c = 0; c < 256 && !r.failed; ++c) {
        const std::int32_t u = unicode[c];
        if (u < 0 || static_cast<std::uint32_t>(u) < start || static_cast<std::uint32_t>(u) > end) continue;
        const auto code = static_cast<std::uint32_t>(u);
        if (rangeOffset == 0) {
          glyphs[c] = (delta + code) & 0xFFFF;
        } else {
          const std::uint32_t g = r.U16(sub, rangeAt + rangeOffset + 2 * (code - start), "cmap");
          glyphs[c] = g == 0 ? 0 : (g + delta) & 0xFFFF;
        }
      }
    }
    break;
  }
  if (r.failed) return Refuse(r.reason);
  return true;
}

// Widths of the Western codes and the box around the glyphs they reach.
bool FontFileReading::ReadWidthsAndBox() {
  m.missingWidth = Scaled(Advance(0), scale);
  std::int32_t box[4] = {0, 0, 0, 0};
  for (std::size_t c = 0; c < 256 && !r.failed; ++c) {
    if (unicode[c] < 0) {
      m.widths[c] = Clamp16(m.missingWidth);
      continue;
    }
    const std::uint32_t g = glyphs[c];
    m.widths[c] = Clamp16(Scaled(Advance(g), scale));
    const std::uint64_t from = locFormat == 0 ? 2 * static_cast<std::uint64_t>(r.U16(loca, 2 * std::uint64_t{g}, "loca"))
                                              : r.U32(loca, 4 * std::uint64_t{g}, "loca");
    const std::uint64_t to = locFormat == 0 ? 2 * static_cast<std::uint64_t>(r.U16(loca, 2 * std::uint64_t{g} + 2, "loca"))
                                            : r.U32(loca, 4 * std::uint64_t{g} + 4, "loca");
    if (r.failed || to <= from) continue;  // a glyph without outline adds nothing to the box
    if (r.S16(glyf, from, "glyf") < 0) continue;
    const std::int32_t values[4] = {r.S16(glyf, from + 2, "glyf"), r.S16(glyf, from + 4, "glyf"),
                                    r.S16(glyf, from + 6, "glyf"), r.S16(glyf, from + 8, "glyf")};
    box[0] = std::min(box[0], values[0]);
    box[1] = std::min(box[1], values[1]);
    box[2] = std::max(box[2], values[2]);
    box[3] = std::max(box[3], values[3]);
  }
  if (r.failed) return Refuse(r.reason);
  m.xMin = Scaled(box[0], scale);
  m.yMin = Scaled(box[1], scale);
  m.xMax = Scaled(box[2], scale);
  m.yMax = Scaled(box[3], scale);
  return true;
}

// Name: the full name of the Windows platform, English when the font has it.
bool FontFileReading::ReadFullName() {
  const std::uint32_t nameCount = r.U16(name, 2, "name");
  const std::uint64_t storage = r.U16(name, 4, "name");
  std::int64_t chosen = -1;
  for (std::uint32_t k = 0; k < nameCount && !r.failed; ++k) {
    const std::uint64_t at = 6 + 12 * static_cast<std::uint64_t>(k);
    if (r.U16(name, at, "name") != 3 || r.U16(name, at + 2, "name") != (m.symbolic ? 0u : 1u) ||
        r.U16(name, at + 6, "name") != 4)
      continue;
    const bool english = IsEnglish(r.U16(name, at + 4, "name"));
    if (chosen < 0 || english) chosen = static_cast<std::int64_t>(at);
    if (english) break;
  }
  if (chosen >= 0) {
    const auto at = static_cast<std::uint64_t>(chosen);
    const std::uint64_t length = r.U16(name, at + 8, "name");
    const std::uint64_t offset = storage + r.U16(name, at + 10, "name");
    for (std::uint64_t i = 0; i + 1 < length && !r.failed; i += 2) {
      const auto c = static_cast<char>(r.U16(name, offset + i, "name") & 0xFF);
      if (c != ' ') m.fontName += c;
    }
  }
  if (r.failed) return Refuse(r.reason);
  if (m.fontName.empty()) return Refuse("il carattere non ha un nome completo");
  return true;
}

}  // namespace

std::optional<TrueTypeMetrics> ReadTrueType(std::string_view file, std::string* error) {
  FontFileReading reading(file);
  if (reading.ReadTableDirectory() && reading.ReadFontValues() && reading.ReadCharacterMap() &&
      reading.ReadWidthsAndBox() && reading.ReadFullName())
    return std::move(reading.m);
  if (error) *error = std::move(reading.refusal);
  return std::nullopt;
}

}  // namespace pdf::text
