// Fuzz target of the interactive objects: the input is read as a sequence of calls (links,
// named places, outline entries, notes, placeholders, attachments, form fields, field and
// document scripts, layers) between pages. No call may crash or throw, every document that
// ends must have a cross-reference table whose entries point at their objects, and a sample
// of them must render without a warning of a broken page.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "pdf/document/fuzz/quire_calls.h"
#include "pdf/document/quire.h"

namespace {
namespace fs = std::filesystem;
using quire_fuzz::Folder;

// Turns the fuzzer's bytes into arguments for Run. Each helper hands the base class a table of
// values, so that a short input soon meets the writer's branches instead of spending bytes on
// numbers and texts it would merely refuse.
class Input : public quire_fuzz::CallInput {
 public:
  using CallInput::CallInput;
  std::int32_t Int() {
    // Small modes, single bits and the edges of 8, 16 and 32 bits. Run narrows some of them to 16
    // bits, where 65536 becomes 0 and 2147483647 becomes -1.
    static const std::int32_t kInts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -2, 255, 256, 260, 269, 270, 300, 511,
                                         512, 515, 516, 600, 8192, 2048, 4096, 16384, 65536, 2097152, 67108864,
                                         2147483647, -2147483647 - 1, 32767, -32768, 254};
    return PickInt(kInts);
  }
  float Float() {
    // 595 by 842 is an A4 page in points. Adding 3e38 to itself overflows a float to infinity, and
    // NaN makes every ordered comparison false, so range checks written either way round are
    // exercised.
    static const float kFloats[] = {0, 1, -1, 0.5f, 10, 100, 595, 842, 150, 1e8f, 3e38f,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity()};
    return PickFloat(kFloats, 230);
  }
  std::string Text() {
    // One table serves every text parameter, so a link target can arrive as a colour, a font or a
    // layer name. Complete forms stand beside broken ones, such as a layer list without its
    // closing bracket.
    static const char* const kTexts[] = {
        "", "page:3", "page:#NEXT", "page:#prev", "page:#LAST", "page:+2", "page:-9", "page:x", "page:",
        "bookmark:@1", "bookmark:@2", "bookmark:@0", "bookmark:@99999999999", "bookmark:x", "ref:a b",
        "ref:", "http://x", "https://y", "mailto:z", "file:C:\\dir\\f.pdf", "script:a();", "script:",
        "layer:ON(a, B) OFF(c) TOGGLE(x)", "layer:ON(a", "layer:OFF()", "a", "A", "a.b", "a.b.c", "ab",
        "SCREEN", "PRINTER", "Screen", "uno|due|tre", "|", "true", "TRUE", "(x)\\", "a,b,,c", " a , zz ",
        "Caff\xE8", "x\ry", "Red", "%50", "@0;0;0;100", "Arial", "#"};
    return PickText(kTexts, false);
  }
  std::string Path() {
    switch (Byte() % 5) {
      case 0: return (Folder() / "small.txt").string();
      case 1: return (Folder() / "empty.txt").string();
      case 2: return (Folder() / "sub").string();
      case 3: return (Folder() / "missing.txt").string();
      default: return (Folder() / "pipe").string();
    }
  }
};

// Makes one call, chosen by one byte, and keeps no state of its own, so an end can come without
// its begin and objects can come outside a page. C++ leaves the order in which arguments are
// evaluated open, so saved input may decode differently under another compiler.
void Run(pdf::Quire& q, Input& in) {
  // Cases 0 to 22 and the default for 23. A new case needs a larger divisor, which also gives old
  // inputs a new meaning.
  switch (in.Byte() % 24) {
    case 0: q.BeginPage(in.Int()); break;
    case 1: q.EndPage(); break;
    case 2: q.BeginOnPage(in.Int()); break;
    case 3: q.EndOnPage(); break;
    case 4: q.DrawRect(in.Float(), in.Float(), in.Float(), in.Float(), in.Int()); break;
    case 5:
      q.LinkTo(in.Text(), static_cast<std::int16_t>(in.Int()), in.Int(), in.Int(), in.Float(), in.Float(),
               in.Float(), in.Float(), in.Float());
      break;
    case 6: q.DefineRef(in.Text(), in.Int(), in.Float(), in.Float(), in.Float(), in.Float(), in.Float()); break;
    case 7:
      q.AddBookmark(in.Text(), static_cast<std::int16_t>(in.Int()), in.Int(), in.Float(), in.Float(), in.Float(),
                    in.Float(), in.Text(), in.Text(), in.Int());
      break;
    case 8:
      q.DrawNote(in.Text(), in.Float(), in.Float(), in.Float(), in.Float(), in.Int(), in.Int(), in.Float(),
                 in.Float(), in.Int());
      break;
    case 9: {
      // DrawPlaceHolder takes its text by reference and may change it, hence the local variable.
      // An odd byte gives a path and a title joined by a bar.
      std::string content = (in.Byte() & 1) ? in.Path() + "|" + in.Text() : in.Text();
      q.DrawPlaceHolder(content, in.Int(), in.Float(), in.Float(), in.Float(), in.Float(), in.Int());
      break;
    }
    case 10: {
      // AddAttach may write the name it used back through the pointer, so the string has to
      // outlive the call. The null pointer is tried as well.
      std::string name = in.Text();
      q.AddAttach(in.Path(), (in.Byte() & 1) ? &name : nullptr, in.Text());
      break;
    }
    case 11: {
      const std::uint8_t kind = in.Byte();
      // The same parameter takes a text or a number, for example a button's script or the position
      // of a list item. Both are tried with every field kind.
      const pdf::QuireParam param = (kind & 1) ? pdf::QuireParam(in.Text()) : pdf::QuireParam(in.Int());
      q.DrawField(in.Text(), in.Int(), in.Float(), in.Float(), in.Float(), in.Float(), in.Text(), param, in.Text(),
                  in.Int());
      break;
    }
    case 12: q.OnFieldEvent(in.Int(), in.Text(), in.Text()); break;
    case 13: q.OnDocEvent(in.Int(), in.Text(), in.Byte() & 1); break;
    case 14: q.BeginLayer(in.Text(), in.Byte() & 1, in.Byte() & 1, in.Text()); break;
    case 15: q.EndLayer(); break;
    case 16: q.BeginConditionalLayer(in.Text(), in.Int()); break;
    case 17: q.EndConditionalLayer(); break;
    case 18: q.SetFont(in.Text(), in.Float()); break;
    case 19:
      q.SetColorFill(in.Text());
      q.SetColorLine(in.Text());
      q.SetColorText(in.Text());
      break;
    case 20: q.SetPDFa(in.Byte() & 1); break;
    case 21: q.BeginObject(in.Text(), in.Int()); break;
    case 22: q.EndObject(); break;
    default:
      q.SwapPages(in.Int(), in.Int());
      q.SetDocProperty(in.Text());
      break;
  }
}

}  // namespace

// libFuzzer runs this once before the first input, so the files that Path names are shared by all
// inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quire_fuzz::MakeFolder("interactive_fuzz");
  std::ofstream(Folder() / "small.txt") << "x";
  // Opening the stream is enough to create a file of zero bytes.
  std::ofstream(Folder() / "empty.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // All inputs write to the same path, so the file is removed at the end of each one. A leftover
  // would be checked as if the next input had made it.
  const fs::path out = Folder() / "out.pdf";
  {
    pdf::Quire q;
    const std::uint8_t mode = in.Byte();
    // Protection is chosen before BeginDoc, so the whole document is written under it.
    if (mode & 2) q.SetProtection(4096 + 4, "o", "");
    q.BeginDoc(out.string());
    // The limit of 200 calls keeps one long input from taking the fuzzer's time.
    for (int calls = 0; calls < 200 && !in.Done(); ++calls) Run(q, in);
    // Called whatever Run left open, so unfinished pages, layers and objects are closed here too.
    q.EndDoc();
    std::error_code ec;
    // The checks run when a file exists. The error code overloads keep a file system error from
    // being thrown and taken for a failure of the writer.
    if (fs::exists(out, ec)) {
      quire_fuzz::CheckFinished(out);
      quire_fuzz::RenderCheck(out);
    }
    fs::remove(out, ec);
  }
  return 0;
}
