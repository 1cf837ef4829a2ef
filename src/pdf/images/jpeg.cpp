// JPEG reader: finds the frame header for the size and colour of the image; the data itself
// is embedded unchanged for the viewer's DCT decoder. Only the frame kinds that PDF readers
// decode (baseline, extended and progressive Huffman) are taken.
#include "pdf/images/image_support.h"

namespace pdf::images {

using namespace image_support;

DecodedImage DecodeJpeg(std::string_view d) {
  const std::size_t n = d.size();
  std::size_t p = 0;
  bool start = false;
  for (; p + 2 < n; ++p) {
    if (Byte(d, p) == 0xFF && Byte(d, p + 1) == 0xD8 && Byte(d, p + 2) == 0xFF) {
      start = true;
      break;
    }
  }
  if (!start) return Refuse("inizio dell'immagine JPEG non trovato");
  p += 2;  // on the FF of the first marker
  bool colourTransformSegment = false;  // APP14 seen
  for (;;) {
    // Any bytes up to a marker, and fill bytes FF before its code, are passed over.
    while (p < n && Byte(d, p) != 0xFF) ++p;
    while (p + 1 < n && Byte(d, p + 1) == 0xFF) ++p;
    if (p + 1 >= n) return Refuse("intestazione di formato JPEG non trovata");
    const unsigned code = Byte(d, p + 1);
    p += 1;  // on the marker code
    if (code == 0x01 || code == 0xD8 || (code >= 0xD0 && code <= 0xD7)) {
      p += 1;  // markers without a segment
      continue;
    }
    if (code == 0xD9 || code == 0xDA) return Refuse("intestazione di formato JPEG non trovata");
    if (!Within(d, p + 1, 2)) return Refuse("file JPEG incompleto");
    const std::size_t length = Be16(d, p + 1);
    if (length < 2 || !Within(d, p + 1, length)) return Refuse("segmento JPEG danneggiato");
    const bool frame = (code >= 0xC0 && code <= 0xCF) && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (frame) {
      if (code > 0xC2)
        return Refuse("compressione JPEG non supportata (senza perdita, gerarchica o aritmetica)");
      if (length < 8) return Refuse("intestazione di formato JPEG danneggiata");
      const unsigned precision = Byte(d, p + 3);
      const std::int32_t height = static_cast<std::int32_t>(Be16(d, p + 4));
      const std::int32_t width = static_cast<std::int32_t>(Be16(d, p + 6));
      const unsigned components = Byte(d, p + 8);
      if (precision != 8) return Refuse("precisione JPEG diversa da 8 bit");
      if (width == 0 || height == 0) return Refuse("larghezza o altezza nulla");
      DecodedImage img;
      switch (components) {
        case 1: img.color = ImageColor::Gray; break;
        case 3: img.color = ImageColor::Rgb; break;
        case 4:
          img.color = ImageColor::Cmyk;
          // The APP14 segment marks CMYK data stored inverted.
          if (colourTransformSegment) img.decode = "1 0 1 0 1 0 1 0";
          break;
        default: return Refuse("numero di componenti JPEG non supportato");
      }
      img.ok = true;
      img.width = width;
      img.height = height;
      img.bits = 8;
      img.samples = std::string(d);
      return img;
    }
    if (code == 0xEE && length >= 14 && d.substr(p + 3, 5) == "Adobe") colourTransformSegment = true;
    p += 1 + length;  // on the byte after the segment
  }
}

}  // namespace pdf::images
