// Images of the writer: the registry (AddImage, AddImagePattern), placement (DrawImage), the
// one writer of image objects (WriteImageObject) and the loaders that turn a file or the
// caller's bytes into an image object through the readers of pdf/images/images.h. EPS and
// WMF pictures are drawn as content each time they are placed and never registered.
//
// A file is opened by the path as the caller spelt it and registered under that path in its
// normal form (no case folding: logo.png and LOGO.PNG are two files); aliases given to
// AddImage and AddImagePattern match without regard to case. An image that did not load
// records an error and is never placed, so no page names a resource the document lacks.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pdf/document/internal/input_file.h"
#include "pdf/document/internal/public_call.h"
#include "pdf/document/internal/quire_impl.h"
#include "pdf/images/images.h"
#include "pdf/images/internal/image_state.h"

namespace pdf::internal {

// Made with new just below and released with delete here, in the one place where ImageState must
// be a complete type.
void FreeConcernState::operator()(ImageState* state) const { delete state; }
ConcernState<ImageState> FreshImageState() { return ConcernState<ImageState>(new ImageState()); }
namespace {

// The cap handed to ReadRegularFile, 1 GiB; a TooLarge result ends up as the out-of-memory error
// in ReadImageSource.
constexpr std::size_t kMaxImageFileBytes = std::size_t(1) << 30;

// Changes ASCII letters alone and ignores the locale, so accented bytes of an alias or path still
// have to match exactly.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// A string shorter than n comes back whole, so it simply fails the comparison with a longer
// extension such as ".GIF".
std::string Tail(const std::string& s, std::size_t n) { return s.size() >= n ? s.substr(s.size() - n) : s; }

// Works on the text alone, without touching the disk: "img/../logo.png" becomes "logo.png", while
// a symbolic link stays a different name. Two spellings that normalise alike therefore share one
// registry entry.
std::string NormalPath(const std::string& path) {
  if (path.empty()) return path;
  return std::filesystem::path(path).lexically_normal().string();
}

// "Indexed" is no usable base space by itself; the loaders pair it with an object kind for which
// WriteImageObject puts DeviceRGB in its place.
std::string ColorSpaceName(images::ImageColor c) {
  switch (c) {
    case images::ImageColor::Gray: return "DeviceGray";
    case images::ImageColor::Cmyk: return "DeviceCMYK";
    case images::ImageColor::Indexed: return "Indexed";
    case images::ImageColor::Rgb: break;
  }
  return "DeviceRGB";
}

// Round half to even, as the class rounds colour fractions.
unsigned ByteOfFraction(double f) {
  // With the default rounding mode 0.5 gives 127.5 and so 128. Fractions outside 0 to 1 are
  // clamped to 0 or 255 before the caller narrows them to a byte.
  const double v = std::nearbyint(f * 255.0);
  return v < 0 ? 0u : v > 255 ? 255u : static_cast<unsigned>(v);
}

}  // namespace

// Returns an unset key, meaning no transparency, for an empty string or one that ParseColor
// rejects. A parsed colour sets the key even when it is not RGB, and r, g and b then keep their
// initial values.
images::KeyColor QuireImpl::KeyColorOf(const std::string& colorMask) const {
  images::KeyColor key;
  if (colorMask.empty()) return key;
  std::string colour = colorMask, alternate;
  if (!ParseColor(colour, alternate)) return key;
  key.set = true;
  // An RGB colour comes back as "#" and three fractions; any other keys black.
  if (!colour.empty() && colour[0] == '#') {
    const char* p = colour.c_str() + 1;
    char* end = nullptr;
    unsigned v[3] = {0, 0, 0};
    for (unsigned& c : v) {
      // strtod skips leading blanks and moves end past the number, so the next fraction starts
      // there. If no number is found, end stays at p and the remaining components stay 0. "#1 0.5
      // 0" gives 255, 128, 0.
      const double f = std::strtod(p, &end);
      if (end == p) break;
      c = ByteOfFraction(f);
      p = end;
    }
    key.r = static_cast<std::uint8_t>(v[0]);
    key.g = static_cast<std::uint8_t>(v[1]);
    key.b = static_cast<std::uint8_t>(v[2]);
  }
  return key;
}

// Keeps imageCount and the vector in step, so that entry n is images[n - 1]. The resize may move
// the storage, which ends the life of references to earlier entries. The new entry starts with
// written false and keeps its number even if its load fails.
ImageEntry& QuireImpl::NewImageEntry() {
  ++imageCount;
  imageState->images.resize(static_cast<std::size_t>(imageCount));
  return imageState->images.back();
}

// Writes the image object and, for a paletted image, the lookup table as a second object, then
// returns the number of the first. The loaders pass objectKind 0 for JPEG, 1 for TGA, 3 for GIF, 4
// for BMP, 5 for palette PNG and 6 for other PNG; AddImagePattern passes 2.
std::int32_t QuireImpl::WriteImageObject(std::uint8_t objectKind, const std::string& samples,
                                         const std::string& palette, std::int32_t pixelWidth,
                                         std::int32_t pixelHeight, std::uint8_t bitsPerComponent,
                                         const std::string& resourceName, const std::string& colorSpace,
                                         const std::string& filterName, const std::string& maskText,
                                         const std::string& decodeText) {
  // Kinds 0 and 6 keep the colour space their decoder found. For the rest the samples or the
  // palette entries are RGB triples, and AddImagePattern even passes an empty name.
  const std::string base = objectKind == 0 || objectKind == 6 ? colorSpace : "DeviceRGB";
  // The lookup table holds the palette's whole entries, at most as many as the indices reach;
  // the colour space declares exactly those.
  std::string table;
  // A depth of 24 means no palette and leaves the table empty. With 4 bits and 20 palette entries,
  // 16 entries or 48 bytes are kept; stray bytes after the last whole triple are dropped.
  if (bitsPerComponent <= 8) {
    const std::size_t most = std::size_t(1) << bitsPerComponent;
    std::size_t entries = palette.size() / 3;
    if (entries > most) entries = most;
    table = palette.substr(0, entries * 3);
  }
  // The number after the base is the highest index, so 16 entries give 15. The table's object
  // number is predicted before the image object is opened: the image takes lastObjectNumber + 1
  // and the table + 2. Opening another object between the two would make this reference point to
  // the wrong one.
  const std::string indexed = "[/Indexed /" + base + " " + std::to_string(table.size() / 3 - 1) + " " +
                              std::to_string(lastObjectNumber + 2) + " 0 R]";
  const std::int32_t obj = NewObject();
  const std::string bits = std::to_string(bitsPerComponent);
  WriteLine("<< /Type /XObject /Subtype /Image /Name " + resourceName + " /Width " + std::to_string(pixelWidth) +
            " /Height " + std::to_string(pixelHeight));
  // A colour key is a minimum and a maximum for each component: "255 255 0 0 0 0" hides pure red
  // in an RGB image, "3 3" hides palette index 3.
  if (!maskText.empty()) WriteLine("/Mask [" + maskText + "]");
  // The depth test keeps 24-bit patterns and true-colour BMPs out, although they share kinds 2 and
  // 4 with paletted ones. The same flag decides below whether a table object follows, so the
  // reference and the table go together.
  const bool paletted = bitsPerComponent <= 8 && (objectKind == 2 || objectKind == 3 || objectKind == 4 || objectKind == 5);
  // The comparison is exact; LoadPng passes this name. PNG data goes in still compressed, so its
  // real depth must be declared here.
  if (filterName == "/FlateDecode") {
    if (objectKind == 5) WriteLine("/BitsPerComponent " + bits + " /ColorSpace " + indexed);
    else WriteLine("/BitsPerComponent " + bits + " /ColorSpace /" + base);
    // Predictor 15 tells the reader that each row begins with its own PNG filter byte. Colors,
    // depth and Columns give the row length: 100 RGB pixels of 8 bits make 300 bytes plus the
    // filter byte. Gray and indexed images have one component.
    const std::string parms = "<</Predictor 15 /Colors " + std::string(colorSpace == "DeviceRGB" ? "3" : "1") +
                              " /BitsPerComponent " + bits + " /Columns " + std::to_string(pixelWidth) + ">>";
    // The text filters of the image word come before Flate in /Filter; /DecodeParms follows
    // that order, with null for each of them.
    std::string nulls;
    if (samples.size() >= 2) {
      if (imageFilter.bits & codecs::kAsciiHex) nulls += "null ";
      if (imageFilter.bits & codecs::kAscii85) nulls += "null ";
    }
    // A single filter takes the plain dictionary. With both text filters set the result is "[null
    // null <<...>>]", keeping the parameters level with Flate.
    WriteLine(nulls.empty() ? "/DecodeParms " + parms : "/DecodeParms [" + nulls + parms + "]");
  } else if (objectKind == 0 || objectKind == 1 || !paletted) {
    // A depth of 24 counts a whole pixel, whereas PDF wants bits per component, hence the fixed 8.
    // JPEG, TGA and unpaletted BMP or pattern images come through here.
    WriteLine("/BitsPerComponent 8 /ColorSpace /" + base);
  } else {
    WriteLine("/BitsPerComponent " + bits + " /ColorSpace " + indexed);
  }
  if (!decodeText.empty()) WriteLine("/Decode [" + decodeText + "]");
  // The dictionary opened above is still open at this call, so further entries have to be written
  // before it.
  WriteStream(samples, 0, filterName, 0, codecs::StreamKind::Image);
  WriteEndObj();
  // This must be the very next object, because its number already stands in the colour space
  // written above.
  if (paletted) {
    NewObject();
    WriteLine("<<");
    WriteStream(table, 0, "", 0, codecs::StreamKind::Image);
    WriteEndObj();
  }
  return obj;
}

// Has two modes: with a name it fills sourceBytes from the file, and with an empty name it checks
// the bytes the caller already put there, as AddImage does. On false the error is already
// recorded, so the loaders just return.
bool QuireImpl::ReadImageSource(const std::string& sourceName, std::string& sourceBytes) {
  if (!sourceName.empty()) {
    switch (ReadRegularFile(sourceName, sourceBytes, kMaxImageFileBytes)) {
      case InputFileResult::Read: break;
      case InputFileResult::Missing:
      case InputFileResult::NotARegularFile:
        CaptureError("DrawImage", ErrorNumber::kFileNotFound, "File non trovato", sourceName);
        return false;
      case InputFileResult::TooLarge:
        CaptureError("DrawImage", ErrorNumber::kOutOfMemory, "File dell'immagine troppo grande", sourceName);
        return false;
      case InputFileResult::ReadFailed:
        CaptureError("DrawImage", ErrorNumber::kDeviceIo, "Errore di lettura del file", sourceName);
        return false;
    }
  }
  // Applies to both modes: an empty or one-byte source is reported as not found, whether it came
  // from disk or from AddImage.
  if (sourceBytes.size() <= 1) {
    CaptureError("DrawImage", ErrorNumber::kFileNotFound, "File non trovato", sourceName);
    return false;
  }
  return true;
}

// Fills the newest entry, so NewImageEntry must have run first. On a refused image it records the
// error and returns with the entry still unwritten, which is what keeps DrawImage from placing it.
void QuireImpl::RegisterRasterImage(const std::string& sourceName, const images::DecodedImage& image,
                                    std::uint8_t objectKind, std::uint8_t imageKind, std::uint8_t bits,
                                    const std::string& filterName, std::int16_t frameNumber) {
  if (!image.ok) {
    CaptureError("DrawImage", ErrorNumber::kInvalidPicture, "Immagine non valida: " + image.error, sourceName);
    return;
  }
  // Fewer than three bytes hold no whole entry; the highest index, count minus one, would then
  // wrap below zero.
  if (image.color == images::ImageColor::Indexed && image.palette.size() < 3) {
    CaptureError("DrawImage", ErrorNumber::kInvalidPicture, "Immagine non valida: tavolozza vuota", sourceName);
    return;
  }
  // DrawImage rebuilds this name from the entry number alone, so the two spellings must change
  // together.
  const std::string resourceName = "/" + resourcePrefix + "IMG_" + std::to_string(imageCount);
  const std::int32_t obj = WriteImageObject(objectKind, image.samples, image.palette, image.width, image.height,
                                            bits, resourceName, ColorSpaceName(image.color), filterName,
                                            image.mask, image.decode);
  ImageEntry& e = imageState->images[static_cast<std::size_t>(imageCount - 1)];
  e.name = sourceName;
  e.pixelWidth = image.width;
  e.pixelHeight = image.height;
  // This is not the object kind: objectKind chose the colour space above, while imageKind tells
  // DrawImage which way up the rows are stored.
  e.imageKind = imageKind;
  e.frameNumber = frameNumber;
  // Set once the object has been written, since DrawImage takes it as leave to name the resource.
  e.written = true;
  xobjectResources += resourceName + " " + std::to_string(obj) + " 0 R ";
}

// The file's bytes become the stream as they stand, with the colour space and any inverted decode
// array taken from its header.
void QuireImpl::LoadJpeg(const std::string& sourceName, std::string& sourceBytes) {
  if (!ReadImageSource(sourceName, sourceBytes)) return;
  RegisterRasterImage(sourceName, images::DecodeJpeg(sourceBytes), 0, 0, 8, "/DCTDecode ", 1);
}

void QuireImpl::LoadPng(const std::string& sourceName, std::string& sourceBytes) {
  if (!ReadImageSource(sourceName, sourceBytes)) return;
  const images::DecodedImage image = images::DecodePng(sourceBytes);
  // Palette images need the lookup table of kind 5; gray and RGB ones name their space directly
  // through kind 6. A refused image gets a kind too, but RegisterRasterImage stops it.
  const std::uint8_t kind = image.color == images::ImageColor::Indexed ? 5 : 6;
  RegisterRasterImage(sourceName, image, kind, 0, image.bits, "/FlateDecode", 1);
}

// The decoder delivers plain RGB rows from the bottom up, hence no filter, and imageKind 1 so that
// DrawImage does not turn the picture over.
void QuireImpl::LoadTga(const std::string& sourceName, std::string& sourceBytes) {
  if (!ReadImageSource(sourceName, sourceBytes)) return;
  RegisterRasterImage(sourceName, images::DecodeTga(sourceBytes), 1, 1, 24, "", 1);
}

void QuireImpl::LoadBmp(const std::string& sourceName, const std::string& colorMask, std::string& sourceBytes) {
  if (!ReadImageSource(sourceName, sourceBytes)) return;
  const images::DecodedImage image = images::DecodeBmp(sourceBytes, KeyColorOf(colorMask));
  // An unpaletted BMP is passed on as 24 bits, which keeps WriteImageObject from treating it as
  // indexed.
  const std::uint8_t bits = image.color == images::ImageColor::Indexed ? image.bits : 24;
  RegisterRasterImage(sourceName, image, 4, 4, bits, "", 1);
}

void QuireImpl::LoadGif(const std::string& sourceName, std::string& sourceBytes, std::int16_t requestedFrame) {
  if (!ReadImageSource(sourceName, sourceBytes)) return;
  const images::DecodedImage image = images::DecodeGif(sourceBytes, requestedFrame);
  // The requested frame goes into the entry because DrawImage matches on it: two frames of one
  // file are two entries with two image objects.
  RegisterRasterImage(sourceName, image, 3, 3, image.bits, "", requestedFrame);
}

// Reads and translates the file again on each call and adds the result to the page content, so
// neither imageCount nor the registry changes.
void QuireImpl::DrawPicture(bool wmf, const std::string& path, float x, float y, float width, float height) {
  std::string bytes;
  if (!ReadImageSource(path, bytes)) return;
  images::PicturePlacement place{x, y, width, height, scaleFactor};
  const images::NumberFormat number = [this](double v) { return NumberText(static_cast<float>(v)); };
  const images::PictureResult r =
      wmf ? images::TranslateWmf(bytes, place, number) : images::TranslateEps(bytes, place, number);
  // Lines are added before the error is looked at, so whatever the translator returned alongside
  // an error still reaches the page.
  for (const std::string& line : r.lines) AppendContent(line);
  if (!r.error.empty()) CaptureError("DrawImage", ErrorNumber::kInvalidPicture,
                                     "Immagine non valida: " + r.error, path);
}

void QuireImpl::LoadWmf(const std::string& path, float x, float y, float width, float height) {
  DrawPicture(true, path, x, y, width, height);
}

void QuireImpl::LoadEps(const std::string& path, float x, float y, float width, float height) {
  DrawPicture(false, path, x, y, width, height);
}

// The alias's extension alone picks the decoder, so "logo.png" sends ImgSample to LoadPng. Another
// extension returns an empty string with no entry and no recorded error.
std::string QuireImpl::AddImage(const std::string& Alias, const std::string& ImgSample, std::int16_t FrameNumber,
                                const std::string& ColorMask) {
  if (!Writing()) {
    CaptureError("AddImage", ErrorNumber::kInvalidArgument, "Nessun documento aperto");
    return {};
  }
  const std::string upper = Upper(Alias);
  const std::string ext = Tail(upper, 4);
  if (ext != ".GIF" && ext != ".BMP" && ext != ".JPG" && ext != ".PNG" && ext != ".TGA") return {};
  NewImageEntry();
  // The loaders take a modifiable string, which ReadImageSource fills when a file is named; with
  // the empty name used here, this copy is what gets decoded.
  std::string bytes = ImgSample;
  if (ext == ".GIF") LoadGif("", bytes, FrameNumber);
  else if (ext == ".BMP") LoadBmp("", ColorMask, bytes);
  else if (ext == ".JPG") LoadJpeg("", bytes);
  else if (ext == ".PNG") LoadPng("", bytes);
  else LoadTga("", bytes);
  // The loader registered the image under an empty name, so the alias goes in afterwards. It is
  // set after a failed load as well: DrawImage then finds the unwritten entry and reports the
  // image as unavailable instead of looking for a file.
  ImageEntry& e = imageState->images[static_cast<std::size_t>(imageCount - 1)];
  e.name = upper;
  e.alias = true;
  return Alias;
}

// Registers raw samples, top row first, without a decoder. The alias is returned even when the
// size or the samples are rejected; the error is recorded and the entry stays unwritten.
std::string QuireImpl::AddImagePattern(const std::string& Alias, std::int32_t ImgWidth, std::int32_t ImgHeight,
                                       const std::string& ImgSample, const std::string& ImgPalette,
                                       const std::string& ColorMask) {
  if (!Writing()) {
    CaptureError("AddImagePattern", ErrorNumber::kInvalidArgument, "Nessun documento aperto");
    return {};
  }
  const std::size_t entries = ImgPalette.size() / 3;
  // The depth follows from the number of whole palette entries: none means 24-bit RGB, 2 means 1
  // bit, 16 means 4 bits, and other counts take one byte per pixel. A palette of 4 entries
  // therefore needs 8-bit samples, not 2-bit ones.
  const std::uint8_t bits = entries == 0 ? 24 : entries == 2 ? 1 : entries == 16 ? 4 : 8;
  ImageEntry& entry = NewImageEntry();
  entry.name = Upper(Alias);
  entry.alias = true;
  // The samples must fill the rows the size asks for.
  if (ImgWidth <= 0 || ImgHeight <= 0 || ImgWidth > images::kMaxImageSide || ImgHeight > images::kMaxImageSide) {
    CaptureError("AddImagePattern", ErrorNumber::kInvalidArgument, "Dimensioni dell'immagine non valide", Alias);
    return Alias;
  }
  // Rows are padded to whole bytes: 10 pixels take 2 bytes at 1 bit, 5 at 4 bits and 30 at 24
  // bits. The 64-bit arithmetic keeps the product with the height from overflowing.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(ImgWidth) * bits + 7) / 8;
  if (ImgSample.size() < rowBytes * static_cast<std::uint64_t>(ImgHeight)) {
    CaptureError("AddImagePattern", ErrorNumber::kInvalidArgument,
                 "Campioni dell'immagine insufficienti per le dimensioni date", Alias);
    return Alias;
  }
  std::string maskText;
  const images::KeyColor key = KeyColorOf(ColorMask);
  if (key.set) {
    if (bits == 24) {
      for (unsigned v : {key.r, key.g, key.b}) maskText += std::to_string(v) + " " + std::to_string(v) + " ";
    } else {
      // Assignment rather than appending leaves a single range, so when several entries have the
      // key colour the last one is hidden. No match leaves the mask empty.
      for (std::size_t k = 0; k < entries && k < 256; ++k)
        if (static_cast<unsigned char>(ImgPalette[3 * k]) == key.r &&
            static_cast<unsigned char>(ImgPalette[3 * k + 1]) == key.g &&
            static_cast<unsigned char>(ImgPalette[3 * k + 2]) == key.b)
          maskText = std::to_string(k) + " " + std::to_string(k) + " ";
    }
  }
  const std::string resourceName = "/" + resourcePrefix + "IMG_" + std::to_string(imageCount);
  // Surplus sample bytes are cut off, so the stream holds exactly the rows declared.
  const std::int32_t obj = WriteImageObject(2, ImgSample.substr(0, rowBytes * ImgHeight), ImgPalette, ImgWidth,
                                            ImgHeight, bits, resourceName, "", "", maskText);
  ImageEntry& e = imageState->images[static_cast<std::size_t>(imageCount - 1)];
  e.frameNumber = 1;
  e.pixelWidth = ImgWidth;
  e.pixelHeight = ImgHeight;
  e.imageKind = 2;
  e.written = true;
  xobjectResources += resourceName + " " + std::to_string(obj) + " 0 R ";
  return Alias;
}

// EPS, AI and WMF files go straight to their translators. Other names are looked up in the
// registry, loaded on first use and then placed by a transformation and the resource name.
void QuireImpl::DrawImage(const std::string& Filename, float DestX, float DestY, float ImgWidth, float ImgHeight,
                          std::int16_t FrameNumber, const std::string& ColorMask) {
  // Pictures and raster images alike need an open document.
  if (!Writing()) {
    CaptureError("DrawImage", ErrorNumber::kInvalidArgument, "Nessun documento aperto");
    return;
  }
  // Serves the extension tests and the alias comparison; files are opened with the caller's own
  // spelling.
  const std::string upper = Upper(Filename);
  const std::string ext4 = Tail(upper, 4);
  if (Tail(upper, 3) == ".AI" || ext4 == ".EPS") {
    LoadEps(Filename, DestX, DestY, ImgWidth, ImgHeight);
    return;
  }
  if (ext4 == ".WMF") {
    LoadWmf(Filename, DestX, DestY, ImgWidth, ImgHeight);
    return;
  }
  const std::string path = NormalPath(Filename);
  std::int32_t n = 0;
  // The first entry with the same frame and name wins. An alias stored as "LOGO.PNG" answers to
  // "logo.png" without any file being opened, while a path entry must agree in case.
  for (std::int32_t i = 1; i <= imageCount && n == 0; ++i) {
    const ImageEntry& e = imageState->images[static_cast<std::size_t>(i - 1)];
    if (e.frameNumber == FrameNumber && (e.alias ? e.name == upper : e.name == path)) n = i;
  }
  bool loaded = false;
  if (n == 0) {
    ImageEntry& e = NewImageEntry();
    // Name and frame are set before loading, so a failed file stays findable: a second draw meets
    // the unwritten entry and does not read the disk again.
    e.name = path;
    e.frameNumber = FrameNumber;
    std::string bytes;
    loaded = true;
    if (ext4 == ".GIF") LoadGif(path, bytes, FrameNumber);
    else if (ext4 == ".BMP") LoadBmp(path, ColorMask, bytes);
    else if (ext4 == ".PNG") LoadPng(path, bytes);
    else if (ext4 == ".TGA") LoadTga(path, bytes);
    else if (ext4 == ".JPG") LoadJpeg(path, bytes);
    else loaded = false;
    n = imageCount;
  }
  const ImageEntry& e = imageState->images[static_cast<std::size_t>(n - 1)];
  if (!e.written || e.pixelWidth <= 0 || e.pixelHeight <= 0) {
    // Nothing to place: the loader recorded why, or the file is of no known kind.
    if (!loaded) CaptureError("DrawImage", ErrorNumber::kInvalidPicture, "Immagine non disponibile", Filename);
    return;
  }
  // Comes before SetLastRect, whose arguments are taken from currentX and currentY.
  SetXY(DestX, DestY);
  // With no size given, one pixel becomes one point: 200 pixels at a scaleFactor of 2 make 100
  // units. With one side given the other keeps the proportions, so a 200 by 100 image drawn 50
  // wide is 25 high. The pixel sizes were checked above, so neither division meets a zero.
  if (ImgWidth == 0 && ImgHeight == 0) {
    ImgWidth = static_cast<float>(e.pixelWidth) / scaleFactor;
    ImgHeight = static_cast<float>(e.pixelHeight) / scaleFactor;
  } else if (ImgWidth == 0) {
    ImgWidth = ImgHeight * static_cast<float>(e.pixelWidth) / static_cast<float>(e.pixelHeight);
  } else if (ImgHeight == 0) {
    ImgHeight = ImgWidth * static_cast<float>(e.pixelHeight) / static_cast<float>(e.pixelWidth);
  }
  SetLastRect(currentX, pageHeight - currentY, currentX + ImgWidth * scaleFactor,
              pageHeight - currentY - ImgHeight * scaleFactor);
  // The q that opens the line and this Q enclose the matrix, so it does not affect later content.
  const std::string name = " cm /" + resourcePrefix + "IMG_" + std::to_string(n) + " Do Q";
  // PDF puts an image's first row at the top of the unit square, y = 1. With DestY 20 and height
  // 50, the negative height maps that row to 20, and the other branch maps it to 70, where the
  // bottom row of a bottom-up image belongs.
  if (e.imageKind == 0 || e.imageKind == 2)
    AppendContent("q " + UnitText(ImgWidth) + " 0 0 " + UnitText(-ImgHeight) + " " + UnitText(DestX) + " " +
                  UnitText(DestY + ImgHeight) + name);
  else
    AppendContent("q " + UnitText(ImgWidth) + " 0 0 " + UnitText(ImgHeight) + " " + UnitText(DestX) + " " +
                  UnitText(DestY) + name);
}

}  // namespace pdf::internal

namespace pdf {

// The work runs as a lambda inside PublicCall, and the alias it returns is passed back to the
// caller.
std::string Quire::AddImage(const std::string& Alias, const std::string& ImgSample, std::int16_t FrameNumber,
                            const std::string& ColorMask) {
  return internal::PublicCall(*impl, "AddImage",
                              [&] { return impl->AddImage(Alias, ImgSample, FrameNumber, ColorMask); });
}

std::string Quire::AddImagePattern(const std::string& Alias, std::int32_t ImgWidth, std::int32_t ImgHeight,
                                   const std::string& ImgSample, const std::string& ImgPalette,
                                   const std::string& ColorMask) {
  return internal::PublicCall(*impl, "AddImagePattern", [&] {
    return impl->AddImagePattern(Alias, ImgWidth, ImgHeight, ImgSample, ImgPalette, ColorMask);
  });
}

// The position and size are also handed to PublicCall itself, beside the lambda that uses them.
void Quire::DrawImage(const std::string& Filename, float DestX, float DestY, float ImgWidth, float ImgHeight,
                      std::int16_t FrameNumber, const std::string& ColorMask) {
  internal::PublicCall(
      *impl, "DrawImage",
      [&] { impl->DrawImage(Filename, DestX, DestY, ImgWidth, ImgHeight, FrameNumber, ColorMask); }, DestX, DestY,
      ImgWidth, ImgHeight);
}

}  // namespace pdf
