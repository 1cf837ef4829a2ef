// Fuzz target of the source-file reader: any bytes must give a table, objects and streams or
// recorded errors, never a read outside the input, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/reader/page_tree.h"
#include "pdf/reader/source_reader.h"

using namespace pdf::reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Offsets count from the header, as the writer reads its sources.
  const auto file = std::make_shared<MemorySource>(bytes);
  const std::int64_t header = FindHeader(*file);
  const HeaderSource source(file, header > 0 ? header : 0);
  std::vector<SourceXrefEntry> xref(1);
  std::unordered_map<std::int32_t, ObjectStreamCache> streams;
  SourceReader reader(source, xref, streams);
  std::int32_t root = 0, info = 0;
  bool encrypted = false;
  std::int64_t start = reader.FindStartXref();
  if (start < 0) start = 0;
  reader.ReadXref(start, root, info, encrypted);

  // The page tree (a bounded number of pages) and the boxes the first pages inherit.
  SourceCursor catalog = reader.NewCursor(root != 0 ? reader.ObjectText(root) : std::string());
  if (catalog.FindKey("Pages")) {
    const std::vector<std::int32_t> pages = PageObjects(reader, catalog.ReadRef(), 256);
    for (std::size_t i = 0; i < pages.size() && i < 8; ++i) {
      const std::string page = reader.ObjectText(pages[i]);
      InheritedValue(reader, page, "MediaBox");
      InheritedValue(reader, page, "Resources");
      ShownBox box;
      if (ShownPageBox(reader, page, box) == ShownBoxResult::Shown && !(box.Width() > 0 && box.Height() > 0))
        __builtin_trap();
    }
  }

  // Every listed object (a bounded number), its stream decoded, its dictionary scanned.
  int fetched = 0;
  for (std::size_t n = 1; n < xref.size() && fetched < 64; ++n) {
    if (xref[n].kind == 0) continue;
    ++fetched;
    SourceObject o;
    if (!reader.ReadObject(static_cast<std::int32_t>(n), o, true)) continue;
    if (o.isStream) {
      std::string out, why;
      DecodeStreamData(o.data, o.filter, o.decodeParms, out, why, 1 << 20, 0, (n & 1) != 0);
    }
    SourceCursor c = reader.NewCursor(o.text);
    for (const char* key : {"Type", "Kids", "Resources", "MediaBox", "Contents", "Length"}) {
      if (!c.FindKey(key)) continue;
      const std::size_t at = c.SourceGetPos();
      c.ReadValue(true);
      c.SourceSetPos(at);
      std::vector<std::int32_t> refs;
      c.ReadRefArray(refs);
      c.SourceSetPos(at);
      c.ReadRefList(refs);
    }
    TextStringToUtf8(o.text);
    // A text taken as one whole value has its compounds closed: it ends where its value ends.
    if (IsWholeValue(o.text) && ValueEnd(o.text, 0) == std::string::npos) __builtin_trap();
  }
  return 0;
}
