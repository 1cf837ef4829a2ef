// Decoding of source stream data through its filter chain, for cross-reference streams,
// object streams and the content parts that the page import joins.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pdf/codecs/inflate.h"
#include "pdf/reader/source_reader.h"

namespace pdf::reader {
namespace {

// Turns a stream's encoded bytes into plain data, one filter at a time. DecodeStreamData splits
// the filter and parameter texts into lists, pairs them by position and feeds the output of each
// step to the next; inflated data also goes through Predict, which undoes the row prediction. The
// decoders share no state: each returns false with a reason in why, and that ends the chain. The
// caller's out is written only after the last filter has succeeded.
std::vector<std::string> ListItems(std::string_view value) {
  // A single value, or the elements of an array (names, or dictionaries / null).
  std::vector<std::string> items;
  const Token t = NextToken(value, 0);
  if (t.kind == TokenKind::End) return items;
  // A lone name or dictionary is kept whole, from its first token to the end of the text, so "<<
  // /Predictor 12 >>" gives one item.
  if (t.kind != TokenKind::ArrayOpen) {
    items.emplace_back(value.substr(t.begin));
    return items;
  }
  std::size_t p = t.end;
  for (;;) {
    const Token e = NextToken(value, p);
    if (e.kind == TokenKind::End || e.kind == TokenKind::ArrayClose) break;
    // ValueEnd steps over a whole value, so a dictionary inside the array counts as one item. A
    // value without an end stops the list; the items before it are kept.
    const std::size_t end = ValueEnd(value, p);
    if (end == std::string_view::npos) break;
    items.emplace_back(value.substr(e.begin, end - e.begin));
    p = end;
  }
  return items;
}

std::int64_t ParamNumber(std::string_view parms, std::string_view key, std::int64_t fallback) {
  SourceCursor c;
  c.SetReaderText(std::string(parms));
  if (!c.FindKey(key)) return fallback;
  bool found = false;
  const double v = c.ReadNumber(&found);
  // A negative or huge number is treated like a missing one, which also keeps the cast below in
  // range.
  if (!found || v < 0 || v > 1e9) return fallback;
  return static_cast<std::int64_t>(v);
}

bool Predict(std::string& data, std::string_view parms, std::string& why) {
  const std::int64_t predictor = ParamNumber(parms, "Predictor", 1);
  if (predictor == 1) return true;
  const std::int64_t colors = ParamNumber(parms, "Colors", 1);
  const std::int64_t bpc = ParamNumber(parms, "BitsPerComponent", 8);
  const std::int64_t columns = ParamNumber(parms, "Columns", 1);
  if (colors < 1 || colors > 32 || columns < 1 || columns > (1 << 24) ||
      (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16)) {
    why = "parametri del predittore non validi";
    return false;
  }
  // Rows are padded to whole bytes: 10 columns of one 1-bit colour take (10 + 7) / 8 = 2 bytes.
  const auto rowBytes = static_cast<std::size_t>((colors * bpc * columns + 7) / 8);
  // Distance back to the same component of the pixel on the left: 3 colours of 8 bits give 3.
  // Pixels smaller than a byte would give 0, so the distance is at least 1.
  const auto bpp = static_cast<std::size_t>(std::max<std::int64_t>(1, colors * bpc / 8));
  if (predictor == 2) {
    if (bpc != 8) {
      why = "predittore TIFF con componenti diverse da 8 bit";
      return false;
    }
    // Each byte adds the restored byte one pixel before it, modulo 256, so the loop must run from
    // left to right. The first pixel of a row is stored as it is.
    for (std::size_t r = 0; r < data.size(); r += rowBytes)
      for (std::size_t i = r + bpp; i < std::min(r + rowBytes, data.size()); ++i)
        data[i] = static_cast<char>(data[i] + data[i - bpp]);
    return true;
  }
  // Values 10 to 15 all lead to the same loop: the byte ahead of each row, not this number, picks
  // the method for that row.
  if (predictor < 10 || predictor > 15) {
    why = "predittore non gestito";
    return false;
  }
  std::string out;
  out.reserve(data.size());
  // The row above the first one counts as all zeros.
  std::vector<unsigned char> prior(rowBytes, 0), row(rowBytes, 0);
  for (std::size_t at = 0; at < data.size(); at += rowBytes + 1) {
    const auto type = static_cast<unsigned char>(data[at]);
    // The last row may be cut short; a lone type byte at the end gives n = 0 and adds nothing.
    const std::size_t n = std::min(rowBytes, data.size() - at - 1);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned x = static_cast<unsigned char>(data[at + 1 + i]);
      const unsigned a = i >= bpp ? row[i - bpp] : 0;
      const unsigned b = prior[i];
      const unsigned c = i >= bpp ? prior[i - bpp] : 0;
      unsigned v;
      switch (type) {
        case 0: v = x; break;
        case 1: v = x + a; break;
        case 2: v = x + b; break;
        // The sum is taken in unsigned, not in a byte, so 200 + 100 halves to 150 instead of
        // wrapping first.
        case 3: v = x + (a + b) / 2; break;
        case 4: {
          const int p = static_cast<int>(a + b) - static_cast<int>(c);
          const int pa = std::abs(p - static_cast<int>(a)), pb = std::abs(p - static_cast<int>(b)),
                    pc = std::abs(p - static_cast<int>(c));
          // Paeth: the neighbour nearest to a + b - c wins, ties going to a, then b. With a = 10,
          // b = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is added.
          v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
          break;
        }
        default:
          why = "riga con un tipo di predittore PNG non valido";
          return false;
      }
      row[i] = static_cast<unsigned char>(v);
    }
    out.append(reinterpret_cast<const char*>(row.data()), n);
    prior = row;
  }
  data = std::move(out);
  return true;
}

bool AsciiHex(std::string_view in, std::string& out, std::string& why) {
  // Without a '>' end is npos and substr takes all the input, so a missing end mark is accepted.
  const std::size_t end = in.find('>');
  if (!DecodeHexString(in.substr(0, end), out)) {
    why = "dati ASCIIHex non validi";
    return false;
  }
  return true;
}

bool Ascii85(std::string_view in, std::string& out, std::string& why) {
  out.clear();
  std::uint32_t group = 0;
  int n = 0;
  std::size_t i = 0;
  // '<' is itself a valid digit and '~' ends the data, so an opening mark left in place would stop
  // the decoding at once.
  if (in.substr(0, 2) == "<~") i = 2;
  for (; i < in.size(); ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (IsBlank(c)) continue;
    if (c == '~') break;
    // 'z' stands for four zero bytes only between groups; inside one it falls through to the range
    // check and fails.
    if (c == 'z' && n == 0) {
      out.append(4, '\0');
      continue;
    }
    if (c < '!' || c > 'u') {
      why = "dati ASCII85 non validi";
      return false;
    }
    const std::uint64_t next = static_cast<std::uint64_t>(group) * 85 + (c - '!');
    // Five digits can exceed 32 bits, so the value is checked before it is narrowed.
    if (next > 0xFFFFFFFFu) {
      why = "dati ASCII85 non validi";
      return false;
    }
    group = static_cast<std::uint32_t>(next);
    if (++n == 5) {
      for (int k = 3; k >= 0; --k) out.push_back(static_cast<char>((group >> (8 * k)) & 0xFF));
      group = 0;
      n = 0;
    }
  }
  // A single leftover digit cannot describe a whole byte.
  if (n == 1) {
    why = "dati ASCII85 non validi";
    return false;
  }
  if (n > 1) {
    std::uint64_t g = group;
    // A short group of n digits gives n - 1 bytes. Filling up with the highest digit, 84, keeps
    // the leading bytes right: "DZ" (35, 57) becomes 1862641124, whose top byte is 111, 'o';
    // filling with zeros would give 110.
    for (int k = n; k < 5; ++k) g = g * 85 + 84;
    for (int k = 0; k < n - 1; ++k) out.push_back(static_cast<char>((g >> (8 * (3 - k))) & 0xFF));
  }
  return true;
}

bool RunLength(std::string_view in, std::string& out, std::size_t maxOutput, std::string& why) {
  out.clear();
  for (std::size_t i = 0; i < in.size();) {
    const auto len = static_cast<unsigned char>(in[i++]);
    // 128 ends the data. Below it, len + 1 bytes are copied, or as many as are left; above it, the
    // next byte is repeated 257 - len times, so 254 means three times.
    if (len == 128) break;
    if (len < 128) {
      const std::size_t n = std::min<std::size_t>(len + 1u, in.size() - i);
      out.append(in.substr(i, n));
      i += n;
    } else if (i < in.size()) {
      out.append(257u - len, in[i++]);
    }
    // Checked after every run, so the output passes the limit by at most 128 bytes before the call
    // fails.
    if (out.size() > maxOutput) {
      why = "dati decodificati oltre il limite";
      return false;
    }
  }
  return true;
}
}  // namespace

bool DecodeStreamData(std::string_view data, std::string_view filter, std::string_view decodeParms,
                      std::string& out, std::string& why, std::size_t maxOutput, std::size_t sizeHint,
                      bool checksumRequired) {
  const std::vector<std::string> filters = ListItems(filter);
  const std::vector<std::string> parms = ListItems(decodeParms);
  if (filters.size() > 8) {
    why = "troppi filtri";
    return false;
  }
  // With no filter the loop does not run and the data comes out unchanged.
  std::string current(data);
  for (std::size_t i = 0; i < filters.size(); ++i) {
    const std::string& f = filters[i];
    // A lone filter takes the first parameter item, whether it was given bare or in an array. A
    // filter past the end of the list gets an empty text, for which Predict does nothing.
    const std::string p = filters.size() == 1 && !parms.empty() ? parms[0]
                          : i < parms.size()                  ? parms[i]
                                                              : std::string();
    std::string next;
    if (f == "/FlateDecode" || f == "/Fl") {
      codecs::InflateOptions o;
      o.maxOutput = maxOutput;
      // The stream's decoded size, when the file gives it, sizes the last filter's output.
      o.expectedSize = sizeHint && i + 1 == filters.size() ? sizeHint : current.size() * 4;
      codecs::InflateResult r = codecs::InflateZlib(current, o);
      if (!r.ok()) {
        why = std::string(codecs::InflateErrorText(r.error));
        return false;
      }
      if (checksumRequired && r.checksum == codecs::Checksum::Mismatch) {
        why = "somma di controllo dei dati compressi errata";
        return false;
      }
      next = std::move(r.data);
      if (!Predict(next, p, why)) return false;
    } else if (f == "/ASCIIHexDecode" || f == "/AHx") {
      if (!AsciiHex(current, next, why)) return false;
    } else if (f == "/ASCII85Decode" || f == "/A85") {
      if (!Ascii85(current, next, why)) return false;
    } else if (f == "/RunLengthDecode" || f == "/RL") {
      if (!RunLength(current, next, maxOutput, why)) return false;
    } else {
      why = "filtro " + f + " non gestito";
      return false;
    }
    // The limit holds for every step, not just the final result; the ASCII decoders have no check
    // of their own, and a 'z' turns one byte into four.
    if (next.size() > maxOutput) {
      why = "dati decodificati oltre il limite";
      return false;
    }
    current = std::move(next);
  }
  out = std::move(current);
  return true;
}

}  // namespace pdf::reader
