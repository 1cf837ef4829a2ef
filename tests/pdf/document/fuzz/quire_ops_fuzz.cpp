// Fuzz target of the writer's public operations: the input is read as a sequence of calls with
// their arguments (numbers from a table of awkward values or raw bits, texts from a table or raw
// bytes). No call may crash or throw, and every document that ends without a write failure must
// have a cross-reference table whose entries point at their objects.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/document/quire.h"

namespace {
namespace fs = std::filesystem;

fs::path& Folder() {
  static fs::path folder;
  return folder;
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int32_t Int() {
    static const std::int32_t kInts[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, 8, 9, 10, 15, 16, 32, 64, 128, 129, 130,
                                         131, 132, 134, 255, 256, 238, 204, 161, 1000000, 2147483647,
                                         -2147483647 - 1, 65535, 32767, -32768, 100, 360};
    const std::uint8_t b = Byte();
    if (b < 200) return kInts[b % (sizeof kInts / sizeof kInts[0])];
    std::int32_t v = 0;
    for (int i = 0; i < 4; ++i) v = static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 8) | Byte());
    return v;
  }
  float Float() {
    static const float kFloats[] = {0, 1, -1, 0.5f, 2, 10, 12.5f, 100, 595, 842, -10, 0.4f, 359.6f, 360, 720,
                                    45, 90, 1.5f, 1e-30f, 1e6f, 1e8f, 1.3e8f, 1e9f, 3e9f, 1e19f, 3e38f,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), -1e19f, 0.001f, 28.346457f};
    const std::uint8_t b = Byte();
    if (b < 220) return kFloats[b % (sizeof kFloats / sizeof kFloats[0])];
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string Text() {
    static const char* const kTexts[] = {"", "T1", "P", "F", "Arial", "Times", "CourierNew", "Symbol",
                                         "ZapfDingbats", "CourierNew-238", "Arial,Bold", "Garamond",
                                         "Sans-2B", "x y", "(a)\\", "#FF0000", "Red", "%50", "@0;0;0;100",
                                         "@255;0;0", "T1|Red", "P|%20", "<b>", "</b>", "<t1>tag</t1> text",
                                         "Caff\xE8 \x80 5 \x93q\x94", "uno due tre quattro cinque sei sette",
                                         "dot", "dash", "3;2", "solid", "##F##", "a\r\nb"};
    const std::uint8_t b = Byte();
    if (b < 200) return kTexts[b % (sizeof kTexts / sizeof kTexts[0])];
    const std::size_t n = Byte() % 24;
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(Byte()));
    if (b & 1) s.push_back('\0');
    return s;
  }
  std::string Path() {
    switch (Byte() % 6) {
      case 0: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
      case 1: return (Folder() / "sub").string();
      case 2: return "/dev/null";
      case 3: return (Folder() / "missing.ttf").string();
      case 4: return (Folder() / "prev.pdf").string();
      default: return (Folder() / "pipe").string();
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The cross-reference table of a finished file points every object at its header.
void CheckFinished(const fs::path& path) {
  const std::string f = ReadAll(path);
  const std::size_t sx = f.rfind("startxref\n");
  if (sx == std::string::npos) __builtin_trap();
  const std::size_t xref = std::strtoull(f.c_str() + sx + 10, nullptr, 10);
  if (f.compare(xref, 7, "xref\n0 ") != 0) __builtin_trap();
  const std::size_t count = std::strtoull(f.c_str() + xref + 7, nullptr, 10);
  std::size_t entry = f.find('\n', xref + 7) + 1 + 20;  // after the free entry
  for (std::size_t i = 1; i < count; ++i, entry += 20) {
    if (entry + 20 > f.size()) __builtin_trap();
    const std::size_t offset = std::strtoull(f.c_str() + entry, nullptr, 10);
    const std::string header = std::to_string(i) + " 0 obj\n";
    if (f.compare(offset, header.size(), header) != 0) __builtin_trap();
  }
}

void Run(pdf::Quire& q, Input& in) {
  switch (in.Byte() % 64) {
    case 0: q.Abort(); break;
    case 1: q.BeginPage(in.Int()); break;
    case 2: q.EndPage(); break;
    case 3: q.BeginOnPage(in.Int()); break;
    case 4: q.EndOnPage(); break;
    case 5: q.SetXY(in.Float(), in.Float()); break;
    case 6: q.SetMargins(in.Float(), in.Float(), in.Float(), in.Float(), in.Byte() & 1); break;
    case 7: q.SetPageView(in.Int()); break;
    case 8: q.SetPaperSize(in.Int(), in.Float(), in.Float()); break;
    case 9: q.SetScale(in.Int(), in.Float()); break;
    case 10: q.SwapPages(in.Int(), in.Int()); break;
    case 11: q.SetColorFill(in.Text()); break;
    case 12: q.SetColorLine(in.Text()); break;
    case 13: q.SetColorText(in.Text()); break;
    case 14: q.SetLineWidth(in.Float()); break;
    case 15: q.SetLineStyle(in.Int(), in.Float()); break;
    case 16: q.SetDash(in.Text(), in.Float()); break;
    case 17: q.SetAlpha(static_cast<std::int16_t>(in.Int())); break;
    case 18:
      q.SetAlphaFill(static_cast<std::int16_t>(in.Int()));
      q.SetAlphaLine(static_cast<std::int16_t>(in.Int()));
      break;
    case 19: q.SetBlend(in.Int()); break;
    case 20: q.AxisRotation(in.Float()); break;
    case 21: q.AxisScaling(in.Float(), in.Float()); break;
    case 22: q.AxisSkewing(in.Float(), in.Float()); break;
    case 23: q.AxisTranslation(in.Float(), in.Float()); break;
    case 24: q.BeginSpace(in.Float(), in.Float(), in.Float(), in.Float(), in.Float()); break;
    case 25: q.EndSpace(); break;
    case 26: q.MoveTo(in.Float(), in.Float()); break;
    case 27: q.DrawLineTo(in.Float(), in.Float(), in.Int()); break;
    case 28:
      q.DrawCurve(static_cast<std::int16_t>(in.Int()), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(),
                  in.Float(), in.Int());
      break;
    case 29: q.DrawLine(in.Float(), in.Float(), in.Float(), in.Float(), in.Int()); break;
    case 30:
      q.DrawArc(in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Byte() & 1,
                static_cast<std::int16_t>(in.Int()), in.Int());
      break;
    case 31: q.DrawCircle(in.Float(), in.Float(), in.Float(), in.Int()); break;
    case 32: q.DrawEllipse(in.Float(), in.Float(), in.Float(), in.Float(), in.Int()); break;
    case 33: q.DrawPolygon(in.Float(), in.Float(), in.Float(), static_cast<std::int16_t>(in.Int()), in.Int()); break;
    case 34: {
      std::vector<float> points(in.Byte() % 9);
      for (float& p : points) p = in.Float();
      q.DrawPolyline(points, in.Int());
      break;
    }
    case 35: q.DrawRect(in.Float(), in.Float(), in.Float(), in.Float(), in.Int(), in.Int(), in.Float()); break;
    case 36: q.BeginObject(in.Text(), in.Int()); break;
    case 37: q.EndObject(); break;
    case 38: q.DrawObject(in.Text()); break;
    case 39:
      q.BeginTiling(in.Text(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Int());
      break;
    case 40: q.EndTiling(); break;
    case 41:
      q.AddGradient(in.Text(), in.Int(), in.Text(), in.Text(), in.Float(), in.Float(), in.Float(), in.Float(),
                    in.Float(), in.Float(), in.Byte() & 1, in.Byte() & 1);
      break;
    case 42:
      q.AddBookmark(in.Text(), static_cast<std::int16_t>(in.Int()), in.Int(), in.Float(), in.Float(), in.Float(),
                    in.Float(), in.Text(), in.Text(), in.Int());
      break;
    case 43: q.SetFont(in.Text(), in.Float(), in.Int(), in.Int()); break;
    case 44: q.SetFontSize(in.Float()); break;
    case 45: q.AddFont(in.Path(), in.Text()); break;
    case 46: q.GetTextWidth(in.Text()); break;
    case 47: q.DrawText(in.Float(), in.Float(), in.Text(), in.Int()); break;
    case 48: q.DrawTextCircular(in.Float(), in.Float(), in.Float(), in.Text(), in.Float(), in.Int()); break;
    case 49: q.WriteText(in.Text(), in.Int(), in.Float()); break;
    case 50: q.WriteTextLn(in.Text()); break;
    case 51:
      q.SetCharSpacing(in.Float());
      q.SetWordSpacing(in.Float());
      q.SetTextHorizontalScaling(in.Float());
      q.SetTextMode(in.Int());
      break;
    case 52:
      q.SetTextTag(in.Text(), in.Text(), in.Float(), in.Int(), in.Int(), in.Text(), in.Text());
      break;
    case 53: q.DrawTextRich(in.Float(), in.Float(), in.Float(), in.Float(), in.Text(), in.Int(), in.Int()); break;
    case 54:
      q.SetBoxStyle(in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float(), in.Int(), in.Float());
      break;
    case 55: q.DrawTextBox(in.Float(), in.Float(), in.Float(), in.Float(), in.Text(), in.Int(), in.Int()); break;
    case 56: {
      std::vector<float> widths(in.Byte() % 6);
      for (float& w : widths) w = in.Float();
      q.BeginTableWith(in.Float(), in.Float(), in.Float(), widths);
      break;
    }
    case 57: q.TableCell(in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Float()); break;
    case 58: q.TableRowHeight(in.Float()); q.EndTable(); break;
    case 59:
      q.SetDocProperty(in.Text(), in.Text(), in.Text(), in.Text(), in.Text(), in.Text());
      q.SetLabel(in.Int(), in.Text(), static_cast<std::int16_t>(in.Int()));
      break;
    case 60:
      q.SetPageTransition(in.Int(), in.Float(), in.Float());
      q.SetViewerPreferences(in.Int());
      q.SetMemoryUsage(static_cast<std::int16_t>(in.Int()));
      break;
    case 61:
      q.SetPrecision(in.Int());
      if (in.Byte() & 1) q.SetPDFa(in.Byte() & 1);
      else q.SetCompression(in.Int(), in.Int(), in.Int());
      if (in.Byte() & 1) q.SetProtection(in.Int(), in.Text(), in.Text());
      break;
    case 62: q.GetPageWidth(in.Byte() & 1); q.GetPageHeight(in.Byte() & 1); q.GetTextHeight(); break;
    default: {
      const std::string path = in.Path();
      q.GetInfo(path);
      q.GetInfoPage(path, in.Int());
      q.ImportPage(path, in.Int(), in.Float(), in.Float(), in.Float(), in.Float());
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/quire_ops_fuzz_XXXXXX";
  Folder() = mkdtemp(pattern);
  setenv("TMPDIR", Folder().c_str(), 1);
  setenv("MOVARA_HOME", Folder().c_str(), 1);
  fs::create_directory(Folder() / "sub");
  mkfifo((Folder() / "pipe").c_str(), 0600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const fs::path out = Folder() / "out.pdf";
  {
    pdf::Quire q;
    const std::uint8_t mode = in.Byte();
    if (mode & 1) q.BeginDoc(out.string());
    for (int calls = 0; calls < 200 && !in.Done(); ++calls) Run(q, in);
    if (mode & 1) {
      q.EndDoc();
      std::error_code ec;
      if (fs::exists(out, ec)) {
        CheckFinished(out);
        fs::rename(out, Folder() / "prev.pdf", ec);
      }
    }
  }
  // Nothing but the folder's own entries may be left: no working file survives its document.
  for (const auto& e : fs::directory_iterator(Folder())) {
    const std::string name = e.path().filename().string();
    if (name != "sub" && name != "pipe" && name != "prev.pdf") __builtin_trap();
  }
  return 0;
}
