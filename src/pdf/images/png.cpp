// PNG reader: the header and the chunk list are read and the joined image data is embedded
// compressed as it is, for the Flate filter with the PNG predictors. The data is inflated
// once here to check that it holds exactly the rows the header asks, with valid row
// filters, so that damaged data never reaches a page.
#include "pdf/images/image_support.h"
#include "pdf/codecs/inflate.h"

namespace pdf::images {

using namespace image_support;

DecodedImage DecodePng(std::string_view d, const ImageLimits& limits) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
  if (d.size() < 33 || d.substr(0, 8) != std::string_view(kSignature, 8) || d.substr(12, 4) != "IHDR")
    return Refuse("non \xE8 un file PNG");
  const std::uint32_t width = Be32(d, 16), height = Be32(d, 20);
  const unsigned depth = Byte(d, 24), colourType = Byte(d, 25);
  if (const std::string problem = SizeProblem(width, height, limits); !problem.empty()) return Refuse(problem);
  if (depth == 16) return Refuse("PNG a 16 bit non supportato");
  if (Byte(d, 26) != 0 || Byte(d, 27) != 0) return Refuse("metodo di compressione PNG sconosciuto");
  if (Byte(d, 28) != 0) return Refuse("PNG interlacciato non supportato");
  unsigned channels = 0;
  DecodedImage img;
  switch (colourType) {
    case 0:
      channels = 1;
      img.color = ImageColor::Gray;
      if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return Refuse("profondit\xE0 PNG non valida");
      break;
    case 2:
      channels = 3;
      img.color = ImageColor::Rgb;
      if (depth != 8) return Refuse("profondit\xE0 PNG non valida");
      break;
    case 3:
      channels = 1;
      img.color = ImageColor::Indexed;
      if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return Refuse("profondit\xE0 PNG non valida");
      break;
    case 4:
    case 6: return Refuse("PNG con canale alfa non supportato");
    default: return Refuse("tipo di colore PNG non valido");
  }
  std::string palette, data;
  std::string trns;
  bool haveTrns = false;
  // Chunks from the end of IHDR; a chunk that claims more bytes than remain ends the scan.
  std::size_t p = 33;
  bool ended = false;
  while (Within(d, p, 8)) {
    const std::uint32_t length = Be32(d, p);
    const std::string_view type = d.substr(p + 4, 4);
    if (!Within(d, p + 8, length)) return Refuse("file PNG incompleto");
    const std::string_view body = d.substr(p + 8, length);
    if (type == "PLTE") {
      // A suggested palette of a true-colour image is not used.
      if (colourType == 3) palette.assign(body.substr(0, body.size() - body.size() % 3));
    } else if (type == "tRNS") {
      trns.assign(body);
      haveTrns = true;
    } else if (type == "IDAT") {
      data.append(body);
    } else if (type == "IEND") {
      ended = true;
      break;
    }
    p += 8 + static_cast<std::size_t>(length);
    if (p + 4 > d.size()) break;
    p += 4;  // CRC (not checked)
  }
  (void)ended;
  if (data.empty()) return Refuse("PNG senza dati d'immagine");
  if (colourType == 3) {
    const std::size_t most = std::size_t(1) << depth;
    if (palette.empty()) return Refuse("PNG a tavolozza senza tavolozza");
    if (palette.size() / 3 > most) palette.resize(most * 3);
  }
  if (haveTrns) {
    if (colourType == 0 || colourType == 2) {
      if (trns.size() >= 2 * channels)
        for (unsigned k = 0; k < channels; ++k) img.mask += KeyText(Byte(trns, 2 * k + 1));
    } else {
      // The last fully transparent palette entry is keyed; partly transparent ones stay opaque.
      for (std::size_t i = 0; i < trns.size() && i < palette.size() / 3; ++i)
        if (Byte(trns, i) == 0) img.mask = std::to_string(i) + " " + std::to_string(i);
    }
  }
  // The rows the header asks for: a filter byte and the packed samples each.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * channels * depth + 7) / 8;
  const std::uint64_t expected = static_cast<std::uint64_t>(height) * (rowBytes + 1);
  codecs::InflateOptions options;
  options.maxOutput = static_cast<std::size_t>(expected);
  options.expectedSize = options.maxOutput;
  const codecs::InflateResult r = codecs::InflateZlib(data, options);
  if (!r.ok() || r.data.size() != expected) return Refuse("dati d'immagine PNG danneggiati");
  for (std::uint64_t row = 0; row < height; ++row)
    if (static_cast<unsigned char>(r.data[static_cast<std::size_t>(row * (rowBytes + 1))]) > 4)
      return Refuse("dati d'immagine PNG danneggiati");
  img.ok = true;
  img.width = static_cast<std::int32_t>(width);
  img.height = static_cast<std::int32_t>(height);
  img.bits = static_cast<std::uint8_t>(depth);
  img.samples = std::move(data);
  img.palette = std::move(palette);
  return img;
}

}  // namespace pdf::images
