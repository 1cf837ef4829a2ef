// Fuzz target of the writer's public operations: the input is read as a sequence of calls with
// their arguments (numbers from a table of awkward values or raw bits, texts from a table or raw
// bytes). No call may crash or throw, and every document that ends without a write failure must
// have a cross-reference table whose entries point at their objects; a sample of them is
// rendered, and a renderer's warning of a broken page fails the run (quire_calls.h).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "pdf/document/fuzz/quire_calls.h"
#include "pdf/document/quire.h"

namespace {
namespace fs = std::filesystem;
using quire_fuzz::Folder;

// Turns a byte string into a run of writer calls and then checks what they leave behind. The entry
// point reads a mode byte, Run takes one byte per call to choose the operation, and this class
// supplies the arguments, reading on from the same position. With an odd mode the calls fall
// between BeginDoc and EndDoc, and the finished file is checked and kept as prev.pdf, which later
// inputs can import. With an even mode the same calls are made without BeginDoc. The folder must
// have been made by LLVMFuzzerInitialize first, because the paths and the final check for
// leftovers depend on it.
class Input : public quire_fuzz::CallInput {
 public:
  using CallInput::CallInput;
  std::int32_t Int() {
    // There are 36 entries, so a first byte of 40 gives entry 4, the value 4, while the bytes 200,
    // 0, 0, 1, 0 give a raw 256. The smallest 32-bit value is written as a subtraction because
    // 2147483648 does not fit an int literal.
    static const std::int32_t kInts[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, 8, 9, 10, 15, 16, 32, 64, 128, 129, 130,
                                         131, 132, 134, 255, 256, 238, 204, 161, 1000000, 2147483647,
                                         -2147483647 - 1, 65535, 32767, -32768, 100, 360};
    return PickInt(kInts);
  }
  float Float() {
    // There are 32 entries, so a first byte of 58 gives entry 26, the quiet NaN. NaN and the
    // infinities reach the writer on purpose: a number it prints or converts to an integer has to
    // survive them.
    static const float kFloats[] = {0, 1, -1, 0.5f, 2, 10, 12.5f, 100, 595, 842, -10, 0.4f, 359.6f, 360, 720,
                                    45, 90, 1.5f, 1e-30f, 1e6f, 1e8f, 1.3e8f, 1e9f, 3e9f, 1e19f, 3e38f,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), -1e19f, 0.001f, 28.346457f};
    // First bytes 220 to 255 take the next four bytes as the float's bits, so denormals and other
    // NaN patterns can turn up as well.
    return PickFloat(kFloats, 220);
  }
  std::string Text() {
    // Short names such as "T1" and "P" are drawn by several calls, so one call can define a name
    // that a later one uses. The entry with \xE8 and \x80 holds single bytes above 127 that are
    // not valid UTF-8.
    static const char* const kTexts[] = {"", "T1", "P", "F", "Arial", "Times", "CourierNew", "Symbol",
                                         "ZapfDingbats", "CourierNew-238", "Arial,Bold", "Garamond",
                                         "Sans-2B", "x y", "(a)\\", "#FF0000", "Red", "%50", "@0;0;0;100",
                                         "@255;0;0", "T1|Red", "P|%20", "<b>", "</b>", "<t1>tag</t1> text",
                                         "Caff\xE8 \x80 5 \x93q\x94", "uno due tre quattro cinque sei sette",
                                         "dot", "dash", "3;2", "solid", "##F##", "a\r\nb"};
    // With `true`, raw texts can end in a NUL: the bytes 205, 2, 65, 66 give "AB" and a NUL,
    // because 205 is odd.
    return PickText(kTexts, true);
  }
  std::string Path() {
    // The cases cover a font, a folder, an empty device, a file that is not there, the last
    // finished document and a FIFO. Opening a FIFO for reading blocks while no writer has it open,
    // so a plain open of it would show as a hang. Until a first document has been finished,
    // prev.pdf is a missing file too.
    switch (Byte() % 6) {
      case 0: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
      case 1: return (Folder() / "sub").string();
      case 2: return "/dev/null";
      case 3: return (Folder() / "missing.ttf").string();
      case 4: return (Folder() / "prev.pdf").string();
      default: return (Folder() / "pipe").string();
    }
  }
};

void Run(pdf::Quire& q, Input& in) {
  // Bytes 5, 69, 133 and 197 all choose SetXY; remainder 63 falls to the default. Changing the
  // modulus or renumbering a case changes what every saved input does.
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
    // The cast keeps the low 16 bits, so a drawn 65535 arrives as -1 and 1000000 as 16960.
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
      // The list holds 0 to 8 numbers, so empty and odd-length lists are passed as well.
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
      // Each choice reads a byte of its own, so the branch taken decides how much input is used.
      // Protection is drawn separately and can be combined with either branch.
      if (in.Byte() & 1) q.SetPDFa(in.Byte() & 1);
      else q.SetCompression(in.Int(), in.Int(), in.Int());
      if (in.Byte() & 1) q.SetProtection(in.Int(), in.Text(), in.Text());
      break;
    case 62: q.GetPageWidth(in.Byte() & 1); q.GetPageHeight(in.Byte() & 1); q.GetTextHeight(); break;
    default: {
      // The path is drawn once so that all three calls meet the same file; the page numbers are
      // drawn separately and may differ.
      const std::string path = in.Path();
      q.GetInfo(path);
      q.GetInfoPage(path, in.Int());
      q.ImportPage(path, in.Int(), in.Float(), in.Float(), in.Float(), in.Float());
      break;
    }
  }
}

}  // namespace

// libFuzzer calls this once, before the first input. MakeFolder also points TMPDIR at the folder,
// which is what lets the leftover check see working files.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quire_fuzz::MakeFolder("quire_ops_fuzz");
  return 0;
}

// Inputs run one after another in the same process, so prev.pdf and the count of rendered files
// carry over from one to the next. An input that imports prev.pdf can therefore behave differently
// when run alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const fs::path out = Folder() / "out.pdf";
  {
    // The inner block destroys the writer before the folder is listed, so files that its
    // destructor removes are not counted as leftovers.
    pdf::Quire q;
    const std::uint8_t mode = in.Byte();
    if (mode & 1) q.BeginDoc(out.string());
    // The end of the input is tested between calls only. A call that starts on the last byte reads
    // zeros for its arguments, which pick the first entry of each table.
    for (int calls = 0; calls < 200 && !in.Done(); ++calls) Run(q, in);
    if (mode & 1) {
      q.EndDoc();
      std::error_code ec;
      // The sequence may have aborted the document or met a write failure, so a missing file is
      // accepted here.
      if (fs::exists(out, ec)) {
        quire_fuzz::CheckFinished(out);
        quire_fuzz::RenderCheck(out);
        // The rename makes this file the import source of later inputs and clears out.pdf for the
        // next one. Its error code is not read: if the rename fails, out.pdf stays and the loop
        // below traps on its name.
        fs::rename(out, Folder() / "prev.pdf", ec);
      }
    }
  }
  // Nothing but the folder's own entries may be left: no working file survives its document.
  for (const auto& e : fs::directory_iterator(Folder())) {
    const std::string name = e.path().filename().string();
    // The trap ends the process, which libFuzzer reports together with the input. A new fixed
    // entry in the folder has to be added to this list.
    if (name != "sub" && name != "pipe" && name != "prev.pdf") __builtin_trap();
  }
  return 0;
}
