#pragma once
// Image and vector-picture readers of the PDF writer. Each reader takes the bytes of one file
// and returns what the writer embeds (raster images) or the content lines it draws (WMF and
// EPS pictures). Every read is bounds-checked; a header cannot ask for more than the limits
// allow, and damaged or unsupported data is refused with a short Italian reason, never
// decoded into a garbled picture. No state is kept between calls.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf::images {

// Widths and heights above this are refused whatever the format can hold.
constexpr std::int32_t kMaxImageSide = 65535;

struct ImageLimits {
  std::uint64_t maxPixels = std::uint64_t(1) << 26;  // width x height at most (64 Mpixel)
};

enum class ImageColor : std::uint8_t { Gray, Rgb, Cmyk, Indexed };

struct DecodedImage {
  bool ok = false;
  std::string error;  // why the data was refused (Italian), when !ok
  std::int32_t width = 0, height = 0;
  std::uint8_t bits = 8;  // bits per component, or per index for Indexed
  ImageColor color = ImageColor::Rgb;
  // Raw images: rows packed from a byte boundary, in the order the reader documents.
  // JPEG: the whole file. PNG: the joined compressed image data (zlib, PNG row filters).
  std::string samples;
  std::string palette;  // Indexed: red, green, blue per entry (the real entries only)
  std::string mask;     // colour key ranges, "min max " per component, or empty
  std::string decode;   // the /Decode array's inside, or empty
};

// JPEG: baseline, extended and progressive Huffman frames of 1, 3 or 4 components at 8 bits;
// the file is embedded as it is. A 4-component file with the APP14 colour-transform segment
// holds inverted values and gets its /Decode.
DecodedImage DecodeJpeg(std::string_view data);
// PNG: grey, RGB and palette images of 1 to 8 bits, not interlaced; the image data must
// inflate to exactly the rows the header asks. tRNS becomes a colour key.
DecodedImage DecodePng(std::string_view data, const ImageLimits& limits = {});
// TGA: true colour, raw (type 2) or run-length (type 10), 24 or 32 bits; rows come out
// bottom row first whatever the file's origin; alpha 0 of 32-bit images keys its colour.
DecodedImage DecodeTga(std::string_view data, const ImageLimits& limits = {});
// BMP: 1, 4, 8 bits (Indexed), 16, 24, 32 bits (RGB), RLE8, RLE4, bit fields, bottom-up and
// top-down; rows come out bottom row first. The colour key, when set, is matched against the
// palette (indexed) or written as it is (RGB).
struct KeyColor {
  bool set = false;
  std::uint8_t r = 0, g = 0, b = 0;
};
DecodedImage DecodeBmp(std::string_view data, KeyColor key, const ImageLimits& limits = {});
// GIF: the image numbered `frame` (from 1) on a screen-sized canvas of palette indices, rows
// bottom row first; the transparent index of its graphic control block, when flagged, is
// keyed out.
DecodedImage DecodeGif(std::string_view data, std::int32_t frame, const ImageLimits& limits = {});

// Vector pictures. Placement in user units (origin top left, y down) and points per unit.
struct PicturePlacement {
  double x = 0, y = 0, width = 0, height = 0, scaleFactor = 1;
};
// The writer's number form (a value in points or plain numbers, never exponents).
using NumberFormat = std::function<std::string(double)>;
struct PictureResult {
  std::vector<std::string> lines;  // content lines, balanced q ... Q (empty: nothing drawn)
  std::string error;               // the last problem met (Italian), or empty
};
// A Windows metafile (placeable header optional): pens, brushes, fill mode, polygons,
// polylines and poly-polygons inside the transform of its window origin and extent.
PictureResult TranslateWmf(std::string_view data, const PicturePlacement& place,
                           const NumberFormat& number);
// An EPS drawing in the single-letter operator dialect: the lines between the end of its
// setup and its trailer, operands checked, scaled from its last bounding box.
PictureResult TranslateEps(std::string_view data, const PicturePlacement& place,
                           const NumberFormat& number);

}  // namespace pdf::images
