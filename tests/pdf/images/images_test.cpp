// Images: each fixture is made by ImageMagick here, placed one point per pixel at the page's
// top-left corner, and the rendering (pdftoppm at 72 dpi) compared with ImageMagick's own
// reading of the source; pdfimages must list the image as the source has it and qpdf must
// pass every document. Refused kinds write no image and record an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../document/quire_internals.h"
#include "../pdf_test_files.h"
#include "pdf/document/quire.h"
#include "pdf/images/images.h"

namespace pdf {
namespace {
namespace fs = std::filesystem;
using test_files::QpdfCheck;
using test_files::Quoted;
using test_files::ReadAll;
using test_files::RunTool;
using test_files::WriteAll;

struct Pixels {
  int width = 0, height = 0;
  std::string rgb;  // 3 bytes per pixel, rows from the top
  unsigned char At(int x, int y, int c) const {
    return static_cast<unsigned char>(rgb[static_cast<std::size_t>((y * width + x) * 3 + c)]);
  }
};

// Reads a binary PPM (P6, maxval 255).
Pixels ReadPpm(const fs::path& p) {
  Pixels px;
  std::ifstream in(p, std::ios::binary);
  std::string magic;
  int maxval = 0;
  auto field = [&](auto& value) {
    // Comments (from "#" to the end of the line) may stand between the header's fields.
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    in >> value;
  };
  field(magic);
  field(px.width);
  field(px.height);
  field(maxval);
  in.get();
  if (magic != "P6" || maxval != 255) return Pixels{};
  px.rgb.resize(static_cast<std::size_t>(px.width * px.height * 3));
  in.read(px.rgb.data(), static_cast<std::streamsize>(px.rgb.size()));
  return px;
}

// The source as ImageMagick reads it, flattened on white.
Pixels Reference(const fs::path& source, const std::string& frame = "") {
  const fs::path out = source.string() + ".ref.ppm";
  EXPECT_EQ(RunTool("convert " + Quoted(source.string() + frame) +
                    " -background white -flatten -colorspace sRGB -depth 8 " + Quoted("ppm:" + out.string())),
            0);
  return ReadPpm(out);
}

// The page's top-left w x h points, one pixel per point: rendered at 720 dpi and sampled at
// the centre of each 10 x 10 block, so that the renderer's smoothing of image edges at 1:1
// does not count.
Pixels Render(const fs::path& pdf, int w, int h) {
  const fs::path base = pdf.string() + ".render";
  EXPECT_EQ(RunTool("pdftoppm -r 720 -aa no -aaVector no -singlefile -x 0 -y 0 -W " + std::to_string(10 * w) +
                    " -H " + std::to_string(10 * h) + " " + Quoted(pdf) + " " + Quoted(base)),
            0);
  const Pixels big = ReadPpm(base.string() + ".ppm");
  Pixels px;
  if (big.width != 10 * w || big.height != 10 * h) return px;
  px.width = w;
  px.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) px.rgb += static_cast<char>(big.At(10 * x + 5, 10 * y + 5, c));
  return px;
}

// Largest difference of one colour component, and the mean difference.
void Compare(const Pixels& a, const Pixels& b, int* maxDiff, double* meanDiff) {
  *maxDiff = 255;
  *meanDiff = 255;
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty()) return;
  int most = 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    const int d = std::abs(static_cast<unsigned char>(a.rgb[i]) - static_cast<unsigned char>(b.rgb[i]));
    most = std::max(most, d);
    sum += d;
  }
  *maxDiff = most;
  *meanDiff = sum / static_cast<double>(a.rgb.size());
}

struct ListedImage {
  int width = 0, height = 0, components = 0, bits = 0;
  std::string color, encoding;
};

std::vector<ListedImage> ListImages(const fs::path& pdf) {
  std::string out;
  EXPECT_EQ(RunTool("pdfimages -list " + Quoted(pdf), &out), 0);
  std::vector<ListedImage> list;
  std::istringstream lines(out);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (++n <= 2) continue;
    std::istringstream f(line);
    std::string page, num, type;
    ListedImage im;
    f >> page >> num >> type >> im.width >> im.height >> im.color >> im.components >> im.bits >> im.encoding;
    if (type == "image") list.push_back(im);
  }
  return list;
}

class Images : public test_files::TempDirTest {
 protected:
  // Runs ImageMagick's convert with the arguments (the last one is the output file).
  fs::path Make(const std::string& name, const std::string& arguments) {
    const fs::path p = dir / name;
    // A trailing "FORMAT:" prefixes the output file.
    const std::size_t blank = arguments.rfind(' ');
    std::string head = arguments, prefix;
    if (!arguments.empty() && arguments.back() == ':' && blank != std::string::npos) {
      head = arguments.substr(0, blank);
      prefix = arguments.substr(blank + 1);
    }
    EXPECT_EQ(RunTool("cd " + Quoted(dir) + " && convert " + head + " " + Quoted(prefix + p.string())), 0)
        << arguments;
    return p;
  }
  // A document with the file drawn at the top-left corner, one point per pixel.
  fs::path Place(const fs::path& file, std::int32_t* error, std::int16_t frame = 1,
                 const std::string& colorMask = "", std::int32_t filterWord = 0) {
    const fs::path pdf = file.string() + ".pdf";
    Quire q;
    q.BeginDoc(pdf.string());
    if (filterWord != 0) q.SetCompression(0, filterWord, 0);
    q.BeginPage();
    q.DrawImage(file.string(), 0, 0, 0, 0, frame, colorMask);
    *error = q.ErrNumber();
    q.EndDoc();
    std::string report;
    EXPECT_EQ(QpdfCheck(pdf, &report), 0) << report;
    return pdf;
  }
  void TearDown() override {
    if (std::getenv("IMAGES_TEST_KEEP") == nullptr) TempDirTest::TearDown();
    else std::printf("kept %s\n", dir.c_str());
  }
  void SetUp() override {
    TempDirTest::SetUp();
    // Four colours, none white, so that a keyed-out colour would show.
    Make("four.png",
         "-size 13x7 xc:red -fill blue -draw 'rectangle 2,1 6,4' -fill '#00ff00' -draw 'point 10,5' "
         "-fill yellow -draw 'point 12,6'");
    Make("two.png", "-size 11x5 xc:black -fill '#3366cc' -draw 'rectangle 2,1 6,3'");
    Make("many.png", "-size 13x7 gradient:red-blue -fill '#00ff00' -draw 'rectangle 1,1 3,5'");
    Make("rich.png", "-size 21x18 xc: -channel R -fx i/w -channel G -fx j/h -channel B -fx 0.4 +channel");
  }
};

// Byte edits of a made fixture, for the variants ImageMagick does not write.
std::uint32_t Le32(const std::string& d, std::size_t i) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(d[i]) | static_cast<unsigned char>(d[i + 1]) << 8 |
                                    static_cast<unsigned char>(d[i + 2]) << 16 |
                                    static_cast<unsigned char>(d[i + 3]) << 24);
}
void PutLe32(std::string& d, std::size_t i, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) d[i + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
}
// Reverses the order of `rows` rows of `stride` bytes starting at `at`.
void ReverseRows(std::string& d, std::size_t at, std::size_t stride, std::size_t rows) {
  for (std::size_t a = 0, b = rows - 1; a < b; ++a, --b)
    std::swap_ranges(d.begin() + static_cast<std::ptrdiff_t>(at + a * stride),
                     d.begin() + static_cast<std::ptrdiff_t>(at + (a + 1) * stride),
                     d.begin() + static_cast<std::ptrdiff_t>(at + b * stride));
}
// An uncompressed top-origin TGA of 24 bits made bottom-origin: rows reversed, bit 5 clear.
void TgaToBottomOrigin(std::string& d) {
  const std::size_t w = static_cast<unsigned char>(d[12]) | static_cast<unsigned char>(d[13]) << 8;
  const std::size_t h = static_cast<unsigned char>(d[14]) | static_cast<unsigned char>(d[15]) << 8;
  ReverseRows(d, 18 + static_cast<unsigned char>(d[0]), w * 3, h);
  d[17] = static_cast<char>(d[17] & ~0x20);
}
// A bottom-up 24-bit BMP made top-down: rows reversed, height negative.
void BmpToTopDown(std::string& d) {
  const std::uint32_t w = Le32(d, 18), h = Le32(d, 22);
  ReverseRows(d, Le32(d, 10), (w * 3 + 3) / 4 * 4, h);
  PutLe32(d, 22, static_cast<std::uint32_t>(-static_cast<std::int32_t>(h)));
}

struct LosslessCase {
  const char* file;
  const char* arguments;  // convert's arguments before the output file
  const char* color;      // as pdfimages lists it
  int components, bits;
  void (*edit)(std::string&) = nullptr;
};

TEST_F(Images, LosslessImagesRenderAsTheirSource) {
  const LosslessCase cases[] = {
      // PNG
      {"grey1.png", "two.png -colorspace Gray -threshold 50% -define png:color-type=0 -define png:bit-depth=1", "gray", 1, 1},
      {"grey8.png", "many.png -colorspace Gray -define png:color-type=0 -define png:bit-depth=8", "gray", 1, 8},
      {"pal1.png", "two.png -define png:color-type=3 -define png:bit-depth=1 -define png:exclude-chunks=bKGD", "index", 1, 1},
      {"pal2.png", "four.png -define png:color-type=3 -define png:bit-depth=2 -define png:exclude-chunks=bKGD", "index", 1, 2},
      {"pal4.png", "four.png -define png:color-type=3 -define png:bit-depth=4 -define png:exclude-chunks=bKGD", "index", 1, 4},
      {"pal8.png", "rich.png -colors 40 -define png:color-type=3 -define png:bit-depth=8", "index", 1, 8},
      {"rgb.png", "many.png -depth 8 -define png:color-type=2", "rgb", 3, 8},
      {"trns-pal.png", "four.png -transparent blue PNG8:", "index", 1, 8},
      {"trns-rgb.png", "four.png -transparent blue -define png:color-type=2 -define png:exclude-chunks=bKGD", "rgb", 3, 8},
      // BMP
      {"b1.bmp", "two.png -colors 2 -type Palette BMP3:", "index", 1, 1},
      {"b4.bmp", "four.png -type Palette BMP3:", "index", 1, 4},
      {"b8.bmp", "rich.png -colors 40 -type Palette BMP3:", "index", 1, 8},
      {"b8v5.bmp", "rich.png -colors 40 -type Palette", "index", 1, 8},
      {"b4v5.bmp", "four.png -type Palette", "index", 1, 4},
      {"b16.bmp", "many.png -define bmp:subtype=RGB555", "rgb", 3, 8},
      {"b16bf.bmp", "many.png -define bmp:subtype=RGB565", "rgb", 3, 8},
      {"b24.bmp", "many.png -type TrueColor BMP3:", "rgb", 3, 8},
      {"topdown.bmp", "many.png -type TrueColor BMP3:", "rgb", 3, 8, BmpToTopDown},
      {"b32.bmp", "many.png -define bmp:subtype=ARGB8888", "rgb", 3, 8},
      {"rle8.bmp", "rich.png -colors 40 -type Palette -compress RLE BMP3:", "index", 1, 8},
      // TGA
      // (ImageMagick marks the origin at the top only with -orient TopLeft.)
      {"top.tga", "many.png -orient TopLeft -compress None", "rgb", 3, 8},
      {"bottom.tga", "many.png -orient TopLeft -compress None", "rgb", 3, 8, TgaToBottomOrigin},
      {"rle.tga", "many.png -orient TopLeft -compress RLE", "rgb", 3, 8},
      {"alpha.tga", "four.png -transparent blue -alpha on -orient TopLeft -compress None", "rgb", 3, 8},
      // GIF
      {"global.gif", "four.png", "index", 1, 4},  // 8 entries: 4 bits
      {"interlaced.gif", "rich.png -colors 40 -interlace GIF", "index", 1, 8},
      {"transparent.gif", "four.png -transparent blue", "index", 1, 2},
  };
  for (const LosslessCase& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path source = Make(c.file, c.arguments);
    // The picture as made; an edited variant must show the same.
    const Pixels ref = Reference(source);
    if (c.edit != nullptr) {
      std::string bytes = ReadAll(source);
      c.edit(bytes);
      WriteAll(source, bytes);
    }
    std::int32_t error = -1;
    const fs::path pdf = Place(source, &error);
    EXPECT_EQ(error, 0);
    const auto list = ListImages(pdf);
    if (list.size() != 1u) {
      ADD_FAILURE() << "images listed: " << list.size();
      continue;
    }
    EXPECT_EQ(list[0].width, ref.width);
    EXPECT_EQ(list[0].height, ref.height);
    EXPECT_EQ(list[0].color, c.color);
    EXPECT_EQ(list[0].components, c.components);
    EXPECT_EQ(list[0].bits, c.bits);
    int maxDiff = 0;
    double mean = 0;
    Compare(Render(pdf, ref.width, ref.height), ref, &maxDiff, &mean);
    EXPECT_EQ(maxDiff, 0);
  }
}

}  // namespace
}  // namespace pdf

namespace pdf {
namespace {

// The document's bytes with the file drawn by the calls of `draw`.
template <typename F>
std::string Document(const fs::path& pdf, F draw, std::int32_t filterWord = 0) {
  Quire q;
  q.BeginDoc(pdf.string());
  if (filterWord != 0) q.SetCompression(0, filterWord, 0);
  q.BeginPage();
  draw(q);
  q.EndDoc();
  std::string report;
  EXPECT_EQ(QpdfCheck(pdf, &report), 0) << report;
  return ReadAll(pdf);
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(Images, JpegKindsAndTheirColourSpaces) {
  struct Case {
    const char* file;
    const char* arguments;
    const char* color;
    int components;
    bool decode;  // inverted CMYK
  } cases[] = {
      {"base.jpg", "rich.png -quality 95", "rgb", 3, false},
      {"prog.jpg", "rich.png -quality 95 -interlace Plane", "rgb", 3, false},
      {"grey.jpg", "rich.png -quality 95 -colorspace Gray", "gray", 1, false},
      {"cmyk.jpg", "rich.png -quality 95 -colorspace CMYK", "cmyk", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path source = Make(c.file, c.arguments);
    std::int32_t error = -1;
    const fs::path pdf = Place(source, &error);
    EXPECT_EQ(error, 0);
    const auto list = ListImages(pdf);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].width, 21);
    EXPECT_EQ(list[0].height, 18);
    EXPECT_EQ(list[0].color, c.color);
    EXPECT_EQ(list[0].components, c.components);
    EXPECT_EQ(list[0].bits, 8);
    EXPECT_EQ(list[0].encoding, "jpeg");
    EXPECT_EQ(ReadAll(pdf).find("/Decode [1 0 1 0 1 0 1 0]") != std::string::npos, c.decode);
    int maxDiff = 0;
    double mean = 0;
    const Pixels ref = Reference(source);
    Compare(Render(pdf, ref.width, ref.height), ref, &maxDiff, &mean);
    // CMYK goes to RGB by each renderer's own formula; an inverted image would be far off.
    EXPECT_LT(mean, c.components == 4 ? 20.0 : 6.0) << "largest difference " << maxDiff;
  }
}

// Every refused file records an error, writes no image and names no resource.
TEST_F(Images, RefusedFilesWriteNothingAndRecordAnError) {
  const fs::path base = Make("r.jpg", "rich.png");
  auto patched = [&](const char* name, const std::string& from, const std::string& to) {
    std::string bytes = ReadAll(base);
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    WriteAll(dir / name, bytes);
    return dir / name;
  };
  std::string cut = ReadAll(Make("cut.png", "rich.png -depth 8 -define png:color-type=2"));
  WriteAll(dir / "cut.png", cut.substr(0, cut.size() - 30));
  const fs::path refused[] = {
      Make("rgba.png", "four.png -transparent blue PNG32:"),
      Make("deep.png", "rich.png -depth 16 PNG48:"),
      Make("interlaced.png", "rich.png -depth 8 -interlace PNG -define png:color-type=2"),
      Make("greyalpha.png", "four.png -transparent blue -colorspace Gray -define png:color-type=4"),
      dir / "cut.png",
      patched("lossless.jpg", "\xFF\xC0", "\xFF\xC3"),
      patched("arithmetic.jpg", "\xFF\xC0", "\xFF\xC9"),
      dir / "missing.png",
      dir / "picture.tif",
  };
  for (const fs::path& file : refused) {
    SCOPED_TRACE(file.filename().string());
    const fs::path pdf = file.string() + ".pdf";
    std::int32_t error = 0;
    const std::string bytes = Document(pdf, [&](Quire& q) {
      q.DrawImage(file.string(), 0, 0);
      q.DrawImage(file.string(), 10, 10, 20);  // again, with one size: nothing, no division
      error = q.ErrNumber();
    });
    EXPECT_NE(error, 0);
    EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);
    EXPECT_EQ(bytes.find("IMG_"), std::string::npos);
  }
}

TEST_F(Images, NothingIsPlacedWithoutAnOpenDocument) {
  // Raster images, EPS and WMF pictures alike: refused with an error, the file left unread.
  WriteAll(dir / "p.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 m 10 10 l S\n");
  WriteAll(dir / "p.wmf", std::string(18, '\0'));
  for (const char* name : {"four.png", "p.eps", "p.wmf"}) {
    SCOPED_TRACE(name);
    Quire q;
    q.DrawImage((dir / name).string(), 0, 0, 10, 10);
    EXPECT_EQ(q.ErrNumber(), 5);
    EXPECT_EQ(q.ErrSource(), "Quire.DrawImage");
  }
}

TEST_F(Images, FilesAreReadByTheirSpellingAndPlacedOnce) {
  const fs::path lower = Make("logo.png", "four.png -define png:color-type=2");
  fs::create_directories(dir / "sub");
  Make("sub/.hidden.bmp", "four.png BMP3:");
  std::int32_t errorUpper = 0;
  const std::string bytes = Document(dir / "names.pdf", [&](Quire& q) {
    q.DrawImage(lower.string(), 0, 0);
    q.DrawImage((dir / "." / "logo.png").string(), 20, 0);   // the same file, spelt otherwise
    q.DrawImage((dir / "sub/.hidden.bmp").string(), 40, 0);  // a dot-file is a file like any other
    EXPECT_EQ(q.ErrNumber(), 0);
    q.DrawImage((dir / "LOGO.PNG").string(), 60, 0);  // no such file on this system
    errorUpper = q.ErrNumber();
    EXPECT_EQ(q.AddImage("Alias.PNG", ReadAll(lower)), "Alias.PNG");
    q.DrawImage("alias.png", 0, 40, 0, 14);  // aliases match without regard to case
    EXPECT_EQ(q.AddImage("x.tif", "data"), "");
  });
  EXPECT_EQ(errorUpper, 53);
  EXPECT_EQ(Count(bytes, "/Subtype /Image"), 3u);  // logo once, the dot-file, the alias
  EXPECT_EQ(Count(bytes, " Do Q"), 4u);
  // Only the height given: the width follows the aspect (13 x 7 pixels).
  EXPECT_NE(bytes.find("q 26 0 0 -14 0 54 cm"), std::string::npos);
}

TEST_F(Images, FlateImagesUnderTextFiltersKeepTheirPredictor) {
  const fs::path png = Make("p.png", "rich.png -depth 8 -define png:color-type=2");
  for (std::int32_t word : {8, 16, 24}) {
    SCOPED_TRACE(word);
    const fs::path pdf = dir / ("f" + std::to_string(word) + ".pdf");
    const std::string bytes = Document(pdf, [&](Quire& q) { q.DrawImage(png.string(), 0, 0); }, word);
    const std::string nulls = word == 24 ? "null null " : "null ";
    EXPECT_NE(bytes.find("/DecodeParms [" + nulls + "<</Predictor 15"), std::string::npos);
    int maxDiff = 0;
    double mean = 0;
    const Pixels ref = Reference(png);
    Compare(Render(pdf, ref.width, ref.height), ref, &maxDiff, &mean);
    EXPECT_EQ(maxDiff, 0);
  }
}

TEST_F(Images, ImagesOfProtectedDocumentsAreEncrypted) {
  const fs::path png = Make("e.png", "rich.png -colors 40 -define png:color-type=3 -define png:bit-depth=8");
  const fs::path jpg = Make("e.jpg", "rich.png -quality 95");
  for (const fs::path& file : {png, jpg}) {
    SCOPED_TRACE(file.filename().string());
    const fs::path pdf = file.string() + ".pdf";
    {
      Quire q;
      q.SetProtection(4096 + 4, "proprietario", "");
      q.BeginDoc(pdf.string());
      q.BeginPage();
      q.DrawImage(file.string(), 0, 0);
      EXPECT_EQ(q.ErrNumber(), 0);
      q.EndDoc();
    }
    std::string report;
    EXPECT_EQ(QpdfCheck(pdf, &report), 0) << report;
    // The samples are not in the file as they stand.
    const std::string samples = file.extension() == ".jpg" ? ReadAll(file).substr(100, 40) : std::string();
    if (!samples.empty()) {
      EXPECT_EQ(ReadAll(pdf).find(samples), std::string::npos);
    }
    int maxDiff = 0;
    double mean = 0;
    const Pixels ref = Reference(file);
    Compare(Render(pdf, ref.width, ref.height), ref, &maxDiff, &mean);
    EXPECT_LT(mean, file.extension() == ".jpg" ? 6.0 : 0.001);
  }
}

TEST_F(Images, PatternsAndPalettesDeclareTheirRealEntries) {
  // Three palette entries: 8-bit indices, highest index 2, a 9-byte table.
  const std::string palette("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9);
  const std::string samples("\x00\x01\x02\x01\x02\x00", 6);
  const std::string bytes = Document(dir / "pattern.pdf", [&](Quire& q) {
    q.AddImagePattern("pat", 3, 2, samples, palette, "#0000FF");
    q.DrawImage("PAT", 0, 0, 30, 20);
    q.AddImagePattern("short", 30, 20, samples, "");  // too few samples: refused
    EXPECT_EQ(q.ErrNumber(), 5);
    q.DrawImage("short", 0, 30, 30, 20);
  });
  EXPECT_NE(bytes.find("/Mask [2 2 ]"), std::string::npos);
  EXPECT_NE(bytes.find("/ColorSpace [/Indexed /DeviceRGB 2 "), std::string::npos);
  EXPECT_EQ(Count(bytes, "/Subtype /Image"), 1u);
  EXPECT_EQ(Count(bytes, " Do Q"), 1u);
}

}  // namespace
}  // namespace pdf

namespace pdf {
namespace {

using images::DecodedImage;

// The document's content streams as qpdf decodes them, lines ending in a line feed.
std::string PendingContentOf(const fs::path& pdf) {
  std::string out;
  RunTool("qpdf --qdf --object-streams=disable " + Quoted(pdf) + " -", &out);
  for (char& c : out)
    if (c == '\r') c = '\n';
  return out;
}

std::string Bmp4or8(unsigned bits, int width, int height, unsigned compression, const std::string& pixels) {
  const std::uint32_t entries = 1u << bits, offset = 54 + 4 * entries;
  std::string d(offset, '\0');
  d[0] = 'B';
  d[1] = 'M';
  PutLe32(d, 2, static_cast<std::uint32_t>(offset + pixels.size()));
  PutLe32(d, 10, offset);
  PutLe32(d, 14, 40);
  PutLe32(d, 18, static_cast<std::uint32_t>(width));
  PutLe32(d, 22, static_cast<std::uint32_t>(height));
  d[26] = 1;
  d[28] = static_cast<char>(bits);
  PutLe32(d, 30, compression);
  for (std::uint32_t i = 0; i < entries; ++i) d[54 + 4 * i] = static_cast<char>(i);  // blue = index
  return d + pixels;
}

// The index of pixel (x, y), y counted from the bottom row, in packed rows.
unsigned IndexAt(const DecodedImage& img, int x, int y) {
  const std::size_t row = (static_cast<std::size_t>(img.width) * img.bits + 7) / 8;
  const unsigned byte = static_cast<unsigned char>(img.samples[static_cast<std::size_t>(y) * row +
                                                               static_cast<std::size_t>(x) * img.bits / 8]);
  if (img.bits == 8) return byte;
  return x % 2 == 0 ? byte >> 4 : byte & 15;
}

TEST(ImageReaders, BmpRunLengthDeltasAndEnds) {
  // RLE4: a run of 4 (1 2 1 2), a delta of (2, 1), a run of 2 (3 3), end of line, an absolute
  // run of 5 (4 5 6 7 8) with its pad byte, end of bitmap.
  const std::string rle4("\x04\x12\x00\x02\x02\x01\x02\x33\x00\x00\x00\x05\x45\x67\x80\x00\x00\x01", 18);
  const DecodedImage a = images::DecodeBmp(Bmp4or8(4, 8, 4, 2, rle4), {});
  ASSERT_TRUE(a.ok) << a.error;
  const unsigned row0[] = {1, 2, 1, 2, 0, 0, 0, 0}, row1[] = {0, 0, 0, 0, 0, 0, 3, 3},
                 row2[] = {4, 5, 6, 7, 8, 0, 0, 0};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(IndexAt(a, x, 0), row0[x]) << x;
    EXPECT_EQ(IndexAt(a, x, 1), row1[x]) << x;
    EXPECT_EQ(IndexAt(a, x, 2), row2[x]) << x;
    EXPECT_EQ(IndexAt(a, x, 3), 0u) << x;
  }
  // RLE8: 3 x 7, delta (1, 1), 2 x 9, an absolute run of 3 with its pad byte.
  const std::string rle8("\x03\x07\x00\x02\x01\x01\x02\x09\x00\x03\x01\x02\x03\x00\x00\x01", 16);
  const DecodedImage b = images::DecodeBmp(Bmp4or8(8, 8, 2, 1, rle8), {});
  ASSERT_TRUE(b.ok) << b.error;
  const unsigned r0[] = {7, 7, 7, 0, 0, 0, 0, 0}, r1[] = {0, 0, 0, 0, 9, 9, 1, 2};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(IndexAt(b, x, 0), r0[x]) << x;
    EXPECT_EQ(IndexAt(b, x, 1), r1[x]) << x;
  }
  EXPECT_EQ(b.palette.size(), 768u);
  // Embedded JPEG data (compression 4) and a pixel array cut short are refused.
  EXPECT_FALSE(images::DecodeBmp(Bmp4or8(8, 8, 2, 4, rle8), {}).ok);
  EXPECT_FALSE(images::DecodeBmp(Bmp4or8(8, 8, 2, 0, std::string(10, '\1')), {}).ok);
}

// GIF LZW written without any clear code after the first, so that the table fills to code
// 4095 and that code is used.
std::string GifOf(int width, int height, const std::vector<unsigned>& indices, const std::string& extension) {
  const int m = 2;
  const unsigned clear = 1u << m;
  std::string bits;
  std::uint64_t acc = 0;
  int count = 0, width_ = m + 1;
  auto emit = [&](unsigned code) {
    acc |= static_cast<std::uint64_t>(code) << count;
    count += width_;
    while (count >= 8) {
      bits += static_cast<char>(acc & 255);
      acc >>= 8;
      count -= 8;
    }
  };
  std::map<std::pair<unsigned, unsigned>, unsigned> table;
  unsigned next = clear + 2;
  emit(clear);
  unsigned prefix = indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const auto it = table.find({prefix, indices[i]});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      table[{prefix, indices[i]}] = next++;
      if (next > (1u << width_) && width_ < 12) ++width_;
    }
    prefix = indices[i];
  }
  emit(prefix);
  emit(clear + 1);
  if (count > 0) bits += static_cast<char>(acc & 255);
  std::string d = "GIF89a";
  d += static_cast<char>(width & 255);
  d += static_cast<char>(width >> 8);
  d += static_cast<char>(height & 255);
  d += static_cast<char>(height >> 8);
  d += std::string("\xF1\x00\x00", 3);  // 4-entry global table, background 0
  d += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
  d += extension;
  d += std::string("\x2C\x00\x00\x00\x00", 5);
  d += static_cast<char>(width & 255);
  d += static_cast<char>(width >> 8);
  d += static_cast<char>(height & 255);
  d += static_cast<char>(height >> 8);
  d += '\0';
  d += static_cast<char>(m);
  for (std::size_t at = 0; at < bits.size(); at += 255) {
    const std::string block = bits.substr(at, 255);
    d += static_cast<char>(block.size());
    d += block;
  }
  d += '\0';
  d += ';';
  return d;
}

TEST_F(Images, GifTablesFullToTheLastCodeExtensionsAndFrames) {
  const int w = 200, h = 150;
  std::vector<unsigned> indices(static_cast<std::size_t>(w * h));
  std::uint32_t seed = 12345;
  for (unsigned& v : indices) {
    seed = seed * 1103515245u + 12345u;
    v = (seed >> 16) % 4;
  }
  // An unknown extension before the image is passed over by its sub-blocks.
  const std::string gif = GifOf(w, h, indices, std::string("\x21\xAA\x03\x2C\x3B\x21\x00", 7));
  WriteAll(dir / "full.gif", gif);
  const DecodedImage img = images::DecodeGif(gif, 1);
  ASSERT_TRUE(img.ok) << img.error;
  EXPECT_TRUE(img.mask.empty());  // no graphic control: nothing keyed out, background included
  std::size_t wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>((h - 1 - y) * (w / 4) + x / 4);
      const unsigned v = static_cast<unsigned char>(img.samples[at]) >> (6 - 2 * (x % 4)) & 3;
      if (v != indices[static_cast<std::size_t>(y * w + x)]) ++wrong;
    }
  EXPECT_EQ(wrong, 0u);
  // ImageMagick reads the same file to the same picture.
  const Pixels ref = Reference(dir / "full.gif");
  ASSERT_EQ(ref.width, w);
  std::size_t refWrong = 0;
  for (int i = 0; i < w * h; ++i) {
    const unsigned v = indices[static_cast<std::size_t>(i)];
    const unsigned r = static_cast<unsigned char>(ref.rgb[static_cast<std::size_t>(3 * i)]);
    if ((v == 1) != (r == 255)) ++refWrong;
  }
  EXPECT_EQ(refWrong, 0u);

  // A graphic control block keys its transparent index only when its flag is set.
  const std::string off = GifOf(4, 4, std::vector<unsigned>(16, 2), std::string("\x21\xF9\x04\x00\x00\x00\x02\x00", 8));
  const std::string on = GifOf(4, 4, std::vector<unsigned>(16, 2), std::string("\x21\xF9\x04\x01\x00\x00\x02\x00", 8));
  EXPECT_TRUE(images::DecodeGif(off, 1).mask.empty());
  EXPECT_EQ(images::DecodeGif(on, 1).mask, "2 2 ");

  // Frames: the second image of a two-frame file with a table of its own; a third is missing.
  Make("other.png", "-size 13x7 xc:yellow -fill black -draw 'rectangle 0,0 5,6'");
  const fs::path anim = Make("anim.gif", "four.png other.png");
  {
    // The second image carries a colour table of its own.
    const std::string bytes = ReadAll(anim);
    const std::size_t second = bytes.find(',', bytes.find(',', 13) + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_TRUE(static_cast<unsigned char>(bytes[second + 9]) & 0x80);
  }
  std::int32_t error = -1;
  const fs::path pdf = Place(anim, &error, 2);
  EXPECT_EQ(error, 0);
  const Pixels second = Reference(anim, "[1]");
  int maxDiff = 0;
  double mean = 0;
  Compare(Render(pdf, 13, 7), second, &maxDiff, &mean);
  EXPECT_EQ(maxDiff, 0);
  const DecodedImage missing = images::DecodeGif(ReadAll(anim), 3);
  EXPECT_FALSE(missing.ok);
}

// A metafile: placeable header (units per inch) or not, then the records given.
std::string Wmf(const std::string& records, int unitsPerInch) {
  std::string d;
  if (unitsPerInch > 0) {
    d = std::string("\xD7\xCD\xC6\x9A\x00\x00", 6) + std::string(8, '\0');
    d += static_cast<char>(unitsPerInch & 255);
    d += static_cast<char>(unitsPerInch >> 8);
    d += std::string(6, '\0');
  }
  std::string header("\x01\x00\x09\x00\x00\x03", 6);
  header += std::string(12, '\0');
  return d + header + records;
}
std::string Record(unsigned function, std::vector<int> params) {
  std::string r;
  const std::uint32_t size = 3 + static_cast<std::uint32_t>(params.size());
  for (int k = 0; k < 4; ++k) r += static_cast<char>(size >> (8 * k));
  r += static_cast<char>(function & 255);
  r += static_cast<char>(function >> 8);
  for (int p : params) {
    r += static_cast<char>(p & 255);
    r += static_cast<char>((p >> 8) & 255);
  }
  return r;
}

TEST_F(Images, WmfSignedCoordinatesUnitsAndEnds) {
  // Window from (-100, -50), 200 x 100 units; a red brush, a null pen; a rectangle in the
  // window's top-left quarter.
  const std::string records = Record(0x20B, {-50, -100}) + Record(0x20C, {100, 200}) +
                              Record(0x2FC, {0, 0x00FF, 0, 0}) + Record(0x2FA, {5, 0, 0, 0, 0}) +
                              Record(0x12D, {0}) + Record(0x12D, {1}) +
                              Record(0x324, {4, -100, -50, 0, -50, 0, 0, -100, 0});
  // 72 units per inch: one unit per point, so the picture is 200 x 100 points.
  WriteAll(dir / "quarter.wmf", Wmf(records + Record(0, {}), 72));
  // Without a placeable header 1440 units make an inch: 10 x 5 points.
  WriteAll(dir / "plain.wmf", Wmf(records + Record(0, {}), 0));
  // A record of size 0 ends the picture: the second polygon is never drawn.
  WriteAll(dir / "zero.wmf", Wmf(records + std::string(6, '\0') + Record(0x324, {3, 1, 1, 2, 2, 3, 1}), 72));
  const fs::path pdf = dir / "wmf.pdf";
  const std::string bytes = Document(pdf, [&](Quire& q) {
    q.DrawImage((dir / "quarter.wmf").string(), 10, 20);
    q.DrawImage((dir / "plain.wmf").string(), 300, 300);
    q.DrawImage((dir / "zero.wmf").string(), 300, 400);
    EXPECT_EQ(q.ErrNumber(), 0);
  });
  const Pixels page = Render(pdf, 220, 130);
  auto red = [&](int x, int y) { return page.At(x, y, 0) > 200 && page.At(x, y, 1) < 60; };
  EXPECT_TRUE(red(12, 22));
  EXPECT_TRUE(red(108, 68));
  EXPECT_FALSE(red(112, 40));  // right of the quarter
  EXPECT_FALSE(red(50, 72));   // below it
  EXPECT_FALSE(red(8, 40));    // left of the picture
  const std::string lines = PendingContentOf(pdf);
  EXPECT_NE(lines.find("0.05 0 0 0.05 300 300 cm"), std::string::npos);
  EXPECT_NE(lines.find("-100 0 m\n0 0 l\n0 -50 l\n-100 -50 l\nf\n"), std::string::npos);
  EXPECT_EQ(lines.find("1 1 m"), std::string::npos);
  EXPECT_EQ(Count(lines, "q\n"), Count(lines, "Q\n"));
  // A pen of 20 units is 20 units wide in the picture (1 point at 72 units per inch).
  const std::string pen = Record(0x2FA, {0, 20, 0, 0, 0});
  const images::PictureResult r = images::TranslateWmf(
      Wmf(Record(0x20B, {0, 0}) + Record(0x20C, {100, 100}) + pen + Record(0x12D, {0}) + Record(0, {}), 72),
      {0, 0, 0, 0, 1}, [](double v) { return std::to_string(static_cast<int>(v)); });
  EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "20 w"), r.lines.end());
}

}  // namespace
}  // namespace pdf

namespace pdf {
namespace {

// An EPS drawing in the single-letter dialect with the prolog that makes it PostScript.
const char kEps[] =
    "%!PS-Adobe-3.0 EPSF-3.0\r\n"
    "%%BoundingBox: (atend)\r\n"
    "%%BeginProlog\r\n"
    "/m {moveto} def /l {lineto} def /L {lineto} def /c {curveto} def /f {eofill} def /F {eofill} def\r\n"
    "/S {stroke} def /w {setlinewidth} def /g {setgray} def /k {setcmykcolor} def /Xa {setrgbcolor} def\r\n"
    "%%EndProlog\r\n"
    "%%BeginSetup\r\n"
    "%%EndSetup\r\n"
    "0.5 1 1 add pop g\r\n"
    "7 0.5 g\r\n"
    "0 0 1 0 k\r\n"
    "20 20 m\r\n"
    "180 20 l\r\n"
    "180 80 L\r\n"
    "20 80 l\r\n"
    "f\r\n"
    "0.2 0.4 0.6 Xa\r\n"
    "60 30 m\r\n"
    "100 70 l\r\n"
    "140 30 l\r\n"
    "F\r\n"
    "0 g\r\n"
    "4 w\r\n"
    "10 95 m\r\n"
    "190 95 l\r\n"
    "S\r\n"
    "%%PageTrailer\r\n"
    "showpage\r\n"
    "%%Trailer\r\n"
    "%%BoundingBox: 10 10 210 110\r\n"
    "%%EOF\r\n";

TEST_F(Images, EpsDrawsWhereAndAsLargeAsGhostscriptRendersIt) {
  const fs::path eps = dir / "drawing.eps";
  WriteAll(eps, kEps);
  // A DOS EPS file: its binary header points at the same PostScript.
  std::string dos("\xC5\xD0\xD3\xC6", 4);
  for (std::uint32_t v : {30u, static_cast<std::uint32_t>(sizeof kEps - 1), 0u, 0u, 0u, 0u})
    for (int k = 0; k < 4; ++k) dos += static_cast<char>(v >> (8 * k));
  dos += "\xFF\xFF";
  WriteAll(dir / "dos.eps", dos + kEps + std::string("\x01\x02\x03 binary preview", 18));
  for (const char* name : {"drawing.eps", "dos.eps"}) {
    SCOPED_TRACE(name);
    const fs::path pdf = dir / (std::string(name) + ".pdf");
    Document(pdf, [&](Quire& q) {
      q.DrawImage((dir / name).string(), 0, 0);
      EXPECT_EQ(q.ErrNumber(), 0);
      q.DrawImage((dir / name).string(), 0, 200, 100);  // half as large below
    });
    const std::string content = PendingContentOf(pdf);
    EXPECT_EQ(Count(content, "\nq\n"), 2u);
    EXPECT_EQ(Count(content, "\nQ\n"), 2u);
    EXPECT_EQ(content.find("add"), std::string::npos);    // PostScript never reaches the page
    EXPECT_EQ(content.find("7 0.5 g"), std::string::npos);  // nor a wrong operand count
    EXPECT_NE(content.find("0.2 0.4 0.6 rg"), std::string::npos);
    // The box of 200 x 100 points, one point per unit, rendered by both.
    const Pixels ours = Render(pdf, 200, 100);
    // Ghostscript crops to the header's box only: its copy has the trailer's box there.
    std::string header = kEps;
    header.replace(header.find("(atend)"), 7, "10 10 210 110");
    WriteAll(dir / "gs.eps", header);
    const fs::path gsOut = dir / "gs.ppm";
    ASSERT_EQ(RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r720 -sDEVICE=ppmraw -sOutputFile=" +
                      Quoted(gsOut) + " " + Quoted(dir / "gs.eps")),
              0);
    const Pixels big = ReadPpm(gsOut);
    ASSERT_EQ(big.width, 2000);
    ASSERT_EQ(big.height, 1000);
    std::size_t differ = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        for (int c = 0; c < 3; ++c)
          if (std::abs(ours.At(x, y, c) - big.At(10 * x + 5, 10 * y + 5, c)) > 24) {
            ++differ;
            break;
          }
    EXPECT_LT(differ, 200u);  // edges only: at most 1% of the pixels
  }
  // No bounding box: nothing drawn, an error recorded.
  WriteAll(dir / "nobox.eps", "%!PS-Adobe-3.0 EPSF-3.0\r\n10 10 m\r\n%%PageTrailer\r\n");
  std::int32_t error = 0;
  const std::string bytes = Document(dir / "nobox.pdf", [&](Quire& q) {
    q.DrawImage((dir / "nobox.eps").string(), 0, 0);
    error = q.ErrNumber();
  });
  EXPECT_EQ(error, 481);
  EXPECT_EQ(PendingContentOf(dir / "nobox.pdf").find("10 10 m"), std::string::npos);
}

}  // namespace
}  // namespace pdf

namespace pdf {
namespace {

TEST(ImageReaders, TruncatedTgaAndUnusableJpegFramesAreRefused) {
  // A 2 x 2 raw 24-bit TGA, whole and cut short; run-length data that ends early.
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = 2;
  tga[14] = 2;
  tga[16] = 24;
  tga[17] = 8;  // alpha bits on a 24-bit file: ignored, three bytes per pixel
  const std::string pixels = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C";
  const images::DecodedImage whole = images::DecodeTga(tga + pixels);
  ASSERT_TRUE(whole.ok) << whole.error;
  EXPECT_EQ(whole.samples.substr(0, 3), "\x03\x02\x01");
  EXPECT_FALSE(images::DecodeTga(tga + pixels.substr(0, 11)).ok);
  std::string rle = tga;
  rle[2] = 10;
  EXPECT_FALSE(images::DecodeTga(rle + "\x81\x01\x02\x03").ok);  // 2 of 4 pixels
  EXPECT_TRUE(images::DecodeTga(rle + "\x83\x01\x02\x03").ok);

  // A frame header of 2 components, and one cut inside its segment.
  const std::string start("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8);
  auto frame = [&](unsigned components) {
    std::string f("\xFF\xC0\x00\x0B\x08\x00\x10\x00\x20", 9);
    f += static_cast<char>(components);
    return start + f + std::string("\x01\x11\x00\xFF\xD9", 5) + std::string(16, '\0');
  };
  EXPECT_TRUE(images::DecodeJpeg(frame(3)).ok);
  EXPECT_FALSE(images::DecodeJpeg(frame(2)).ok);
  EXPECT_FALSE(images::DecodeJpeg(start + std::string("\xFF\xC0\x00\x0B\x08", 5)).ok);
  // 4 components with the APP14 segment: inverted values.
  const std::string app14 = std::string("\xFF\xEE\x00\x0E", 4) + "Adobe" + std::string("\x00\x64\x00\x00\x00\x00\x02", 7);
  std::string cmyk = frame(4);
  cmyk.insert(8, app14);
  EXPECT_EQ(images::DecodeJpeg(cmyk).decode, "1 0 1 0 1 0 1 0");
  EXPECT_EQ(images::DecodeJpeg(frame(4)).decode, "");
}

}  // namespace
}  // namespace pdf
