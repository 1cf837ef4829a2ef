// Cross-reference sections, object access and object streams of a source file.
#include "pdf/reader/source_reader.h"

#include <algorithm>
#include <set>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pdf::reader {
namespace {
constexpr std::size_t kNpos = std::string::npos;
constexpr ErrorNumber kDamaged = ErrorNumber::kInvalidFileFormat;
// Bounds how many ReadObject calls may be active inside one another. Resolving an indirect /Length
// or loading an object stream starts a nested call, so a reference loop ends here instead of
// exhausting the stack.
constexpr int kMaxDepth = 12;
// The first read size for a single object, multiplied by 4 at each retry: 4096, 16384, 65536
// bytes. The classic table starts at 16 times this, 65536.
constexpr std::size_t kFirstWindow = 4096;

// The result is a view into the text, so it must not be kept after the text is changed or
// destroyed.
std::string_view Slice(std::string_view text, const Token& t) {
  return text.substr(t.begin, t.end - t.begin);
}

// The kind is compared as well as the bytes, so only a bare keyword matches, not a string or a
// name.
bool TokenIs(std::string_view text, const Token& t, std::string_view word) {
  return t.kind == TokenKind::Regular && Slice(text, t) == word;
}

// Digits only: a signed or fractional token such as "-5" or "1.0" is refused, so an accepted value
// is zero or more.
bool TokenUnsigned(std::string_view text, const Token& t, std::int64_t& v) {
  return t.kind == TokenKind::Regular && ParseUnsigned(Slice(text, t), v);
}

// Returns its own copy, which lets callers drop the window or stream text they cut it from. A text
// of blanks alone gives an empty string.
std::string Trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && IsBlank(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && IsBlank(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// The /Type of a dictionary text without its slash; empty when it has none.
std::string TypeName(SourceCursor& c) {
  if (!c.FindKey("Type")) return {};
  const std::string t = c.ReadValue(false);
  // "/Type /XRef" gives "XRef". A value that is not a name counts as no type at all.
  return !t.empty() && t[0] == '/' ? t.substr(1) : std::string();
}

// The whole numbers of an array text such as "[1 2 1]"; false when an element is not one.
bool ArrayNumbers(std::string_view array, std::vector<std::int64_t>& out) {
  out.clear();
  Token t = NextToken(array, 0);
  if (t.kind != TokenKind::ArrayOpen) return false;
  // The loop needs no separate test for the end of the text: an End token is not a number, so an
  // array without its "]" returns false. Numbers read before a failure stay in the output.
  for (;;) {
    t = NextToken(array, t.end);
    if (t.kind == TokenKind::ArrayClose) return true;
    std::int64_t v = 0;
    if (!TokenUnsigned(array, t, v)) return false;
    out.push_back(v);
  }
}
}  // namespace

std::string MemorySource::Read(std::int64_t offset, std::size_t n) const {
  // The range is checked first because substr throws when the position is past the end. A count
  // that runs past the end is only clipped, so the result may be shorter than asked.
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size()) return {};
  return std::string(bytes_.substr(static_cast<std::size_t>(offset), n));
}

std::int64_t FindHeader(const ByteSource& source) {
  const std::string head = source.Read(0, 1024);
  const std::size_t h = head.find("%PDF-");
  // The header may follow other bytes within the first 1024. Three characters must also follow the
  // five of "%PDF-": with h = 0, index 7 must exist, so "%PDF-1.7" is just long enough and
  // "%PDF-1." gives -1.
  if (h == kNpos || h + 7 >= head.size()) return -1;
  return static_cast<std::int64_t>(h);
}

std::unique_ptr<FileSource> FileSource::Open(platform::File file) {
  struct stat st {};
  // Only a regular file is accepted, since the reader relies on a known size and on reads at any
  // position. Every failure gives a null pointer, with no error recorded.
  if (!file || ::fstat(file.Descriptor(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return std::unique_ptr<FileSource>(new FileSource(std::move(file), static_cast<std::int64_t>(st.st_size)));
}

std::string FileSource::Read(std::int64_t offset, std::size_t n) const {
  if (offset < 0 || offset >= size_) return {};
  // Clipping to the file size before allocating keeps a large request near the end of the file
  // from reserving memory that could not be filled.
  n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), size_ - offset));
  std::string out(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    // pread takes its position as an argument and leaves the descriptor's own offset alone, so
    // reads do not depend on the order in which they are made.
    const ssize_t r = ::pread(file_.Descriptor(), out.data() + got, n - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    // pread may return fewer bytes than asked or be interrupted by a signal. An interruption is
    // retried; another error, or the end of the file, stops the loop and leaves a short result.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return out;
}

SourceReader::SourceReader(const ByteSource& source, std::vector<SourceXrefEntry>& xref,
                           std::unordered_map<std::int32_t, ObjectStreamCache>& objectStreams)
    : source_(source), xref_(xref), objectStreams_(objectStreams) {}

void SourceReader::Fail(ErrorNumber number, std::string description) {
  // Reports after the 64th are dropped, so a badly damaged file cannot grow the list without
  // limit. Failure itself is signalled by the return values, not by this list.
  if (errors_.size() < 64) errors_.push_back({number, std::move(description)});
}

SourceCursor SourceReader::NewCursor(std::string text) {
  SourceCursor c;
  c.SetReaderText(std::move(text));
  // The callback captures this reader, so the cursor must not outlive it. Through it, reading a
  // value with references resolved comes back into ReadObject and counts towards the depth limit.
  c.SetObjectReader([this](std::int32_t n) { return ObjectText(n); });
  return c;
}

std::int64_t SourceReader::FindStartXref() const {
  const std::int64_t size = source_.Size();
  const std::int64_t from = std::max<std::int64_t>(0, size - 1024);
  const std::string tail = source_.Read(from, static_cast<std::size_t>(size - from));
  // The last occurrence is taken, because a file updated by appending holds one "startxref" per
  // update and the newest stands last. The 9 added below is the length of the word.
  const std::size_t k = tail.rfind("startxref");
  if (k == kNpos) return -1;
  const Token t = NextToken(tail, k + 9);
  std::int64_t v = 0;
  if (!TokenUnsigned(tail, t, v)) return -1;
  return v;
}

// Returns the slot only to the first section that lists the number, and null to later ones or for
// a number out of range. The pointer goes into a vector that a later call may resize, so it must
// be used before the next call.
SourceXrefEntry* SourceReader::EntryToSet(std::int64_t number) {
  if (number < 0 || number >= kMaxObjects) return nullptr;
  const auto n = static_cast<std::size_t>(number);
  if (xref_.size() <= n) xref_.resize(n + 1);
  SourceXrefEntry& e = xref_[n];
  if (e.seen) return nullptr;  // a newer section listed it already
  // Marked for free objects too. Otherwise an older section, read later, could bring back an
  // object that a newer one had deleted.
  e.seen = true;
  return &e;
}

// Follows the sections from the newest to the oldest through /Prev. EntryToSet and TrailerValues
// keep the first value they meet, so this order is what makes newer data win. The chain ends when
// a section leaves prev at -1.
bool SourceReader::ReadXref(std::int64_t offset, std::int32_t& root, std::int32_t& info, bool& encrypted) {
  std::set<std::int64_t> visited;
  while (offset >= 0) {
    // An offset met twice means that /Prev leads back to a section already read; without this test
    // the loop would never end.
    if (!visited.insert(offset).second) {
      Fail(kDamaged, "Catena /Prev dei riferimenti incrociati chiusa su se stessa");
      return false;
    }
    if (offset >= source_.Size()) {
      Fail(kDamaged, "Sezione dei riferimenti incrociati oltre la fine del file");
      return false;
    }
    // Blanks may stand before the section, so the first token is located and its first byte
    // decides the form: "x" for a table, a digit for the "n g obj" header of a cross-reference
    // stream.
    const Token t = NextToken(source_.Read(offset, 16), 0);
    const std::string head = source_.Read(static_cast<std::int64_t>(t.begin) + offset, 1);
    std::int64_t prev = -1;
    bool sectionOk;
    if (head == "x") {
      sectionOk = ReadClassicSection(offset + static_cast<std::int64_t>(t.begin), root, info, encrypted, prev);
    } else if (!head.empty() && head[0] >= '0' && head[0] <= '9') {
      sectionOk = ReadStreamSection(offset, root, info, encrypted, prev);
    } else {
      Fail(kDamaged, "Sezione dei riferimenti incrociati non riconosciuta");
      return false;
    }
    if (!sectionOk) return false;
    offset = prev;
  }
  return true;
}

bool SourceReader::ReadClassicSection(std::int64_t offset, std::int32_t& root, std::int32_t& info,
                                      bool& encrypted, std::int64_t& prev) {
  // The section is parsed from a window that grows until the trailer dictionary fits.
  const std::int64_t available = source_.Size() - offset;
  std::size_t window = kFirstWindow * 16;
  for (;;) {
    // Once the window covers the rest of the file, running out of text means damage and no longer
    // a reason to read more.
    const bool whole = static_cast<std::int64_t>(window) >= available;
    const std::string text = source_.Read(offset, window);
    const std::string_view v = text;
    struct Pending {
      std::int64_t number, offset, generation;
      bool inUse;
    };
    // Entries are collected here and applied only after the whole section has parsed. A retry with
    // a larger window starts over, and must not find some numbers already marked as seen.
    std::vector<Pending> entries;
    Token t = NextToken(v, 0);
    if (!TokenIs(v, t, "xref")) {
      Fail(kDamaged, "Sezione dei riferimenti incrociati non riconosciuta");
      return false;
    }
    bool needMore = false, damaged = false;
    std::size_t p = t.end;
    std::string trailer;
    for (;;) {
      t = NextToken(v, p);
      if (t.kind == TokenKind::End) {
        needMore = true;
        break;
      }
      if (TokenIs(v, t, "trailer")) {
        const std::size_t e = ValueEnd(v, t.end);
        if (e == kNpos) {
          needMore = true;
          break;
        }
        trailer = Trimmed(v.substr(t.end, e - t.end));
        break;
      }
      // A subsection starts with its first object number and its count: "3 2" announces two rows,
      // for objects 3 and 4.
      std::int64_t first = 0, count = 0;
      const Token c = NextToken(v, t.end);
      if (!TokenUnsigned(v, t, first) || !TokenUnsigned(v, c, count)) {
        if (c.kind == TokenKind::End) needMore = true;
        else damaged = true;
        break;
      }
      p = c.end;
      for (std::int64_t i = 0; i < count && !needMore && !damaged; ++i) {
        // All three tokens of a row are read before any is judged. If the window cuts an offset
        // short, the third token is missing, so the row is read again from a larger window and the
        // shortened number is not used.
        const Token a = NextToken(v, p), b = NextToken(v, a.end), k = NextToken(v, b.end);
        std::int64_t off = 0, gen = 0;
        if (k.kind == TokenKind::End) {
          needMore = true;
        } else if (!TokenUnsigned(v, a, off) || !TokenUnsigned(v, b, gen) ||
                   !(TokenIs(v, k, "n") || TokenIs(v, k, "f"))) {
          damaged = true;
        } else {
          // The row "0000000017 00000 n" gives offset 17, generation 0, in use; with "f" the
          // object is free.
          entries.push_back({first + i, off, gen, v[k.begin] == 'n'});
          p = k.end;
        }
      }
      if (needMore || damaged) break;
    }
    if (needMore && !whole) {
      window *= 4;
      continue;
    }
    if (needMore || damaged) {
      Fail(kDamaged, "Tabella dei riferimenti incrociati danneggiata");
      return false;
    }
    std::int64_t xrefStm = -1;
    TrailerValues(trailer, root, info, encrypted, prev, &xrefStm);
    // A hybrid file: the stream of the same section comes first, so that objects the table
    // shows as free (kept in object streams) take the stream's entries.
    if (xrefStm >= 0) {
      // The /Prev of the hybrid stream goes into a throwaway variable, so the chain continues from
      // the table's trailer. A failure here is reported but does not fail the section: the table's
      // entries are still applied.
      std::int64_t ignoredPrev = -1;
      if (xrefStm >= source_.Size() ||
          !ReadStreamSection(xrefStm, root, info, encrypted, ignoredPrev))
        Fail(kDamaged, "Flusso /XRefStm illeggibile");
    }
    for (const Pending& e : entries) {
      SourceXrefEntry* x = EntryToSet(e.number);
      if (x == nullptr) continue;
      // Object 0 is treated as free whatever its row says.
      if (e.inUse && e.number != 0) {
        x->kind = 1;
        x->offset = e.offset;
        x->generation = static_cast<std::int32_t>(e.generation);
      } else {
        x->kind = 0;
      }
    }
    return true;
  }
}

// Collects what a trailer or a cross-reference stream dictionary says about the file. A /Root or
// /Info already found in a newer section is kept, while encrypted, once set, stays set. prev is
// left untouched when the key is absent or unusable.
void SourceReader::TrailerValues(const std::string& dictionary, std::int32_t& root, std::int32_t& info,
                                 bool& encrypted, std::int64_t& prev, std::int64_t* xrefStm) {
  SourceCursor c = NewCursor(dictionary);
  if (c.FindKey("Encrypt")) encrypted = true;
  if (root == 0 && c.FindKey("Root")) root = c.ReadRef();
  if (info == 0 && c.FindKey("Info")) info = c.ReadRef();
  if (c.FindKey("Prev")) {
    bool found = false;
    const double v = c.ReadNumber(&found);
    // The bound lies just under 2^53, up to which a double holds every whole number exactly, so
    // the conversion loses nothing.
    if (found && v >= 0 && v < 9.0e15) prev = static_cast<std::int64_t>(v);
  }
  if (xrefStm != nullptr && c.FindKey("XRefStm")) {
    bool found = false;
    const double v = c.ReadNumber(&found);
    if (found && v >= 0 && v < 9.0e15) *xrefStm = static_cast<std::int64_t>(v);
  }
}

bool SourceReader::ReadStreamSection(std::int64_t offset, std::int32_t& root, std::int32_t& info,
                                     bool& encrypted, std::int64_t& prev) {
  SourceObject obj;
  // Number 0 makes ReadObject read at the given file position without consulting the table, which
  // is still being built.
  if (!ReadObject(0, obj, true, offset) || !obj.isStream || obj.type != "XRef") {
    Fail(kDamaged, "Flusso dei riferimenti incrociati non riconosciuto");
    return false;
  }
  TrailerValues(obj.text, root, info, encrypted, prev, nullptr);
  SourceCursor c = NewCursor(obj.text);
  std::vector<std::int64_t> w, index;
  // The widths may be at most 8 because each field is gathered in 64 bits, and their sum may not
  // be 0 because it divides the data length below.
  if (!c.FindKey("W") || !ArrayNumbers(c.ReadValue(true), w) || w.size() != 3 || w[0] > 8 ||
      w[1] > 8 || w[2] > 8 || w[0] + w[1] + w[2] == 0) {
    Fail(kDamaged, "Flusso dei riferimenti incrociati senza /W valido");
    return false;
  }
  std::int64_t size = 0;
  if (c.FindKey("Size")) {
    bool found = false;
    const double v = c.ReadNumber(&found);
    if (found && v >= 0 && v <= kMaxObjects) size = static_cast<std::int64_t>(v);
  }
  if (c.FindKey("Index")) {
    if (!ArrayNumbers(c.ReadValue(true), index) || index.size() % 2 != 0) {
      Fail(kDamaged, "Flusso dei riferimenti incrociati con /Index non valido");
      return false;
    }
  } else {
    // Without /Index the rows describe objects 0 to /Size - 1. If /Size is unusable too, no row is
    // read.
    index = {0, size};
  }
  std::string data, why;
  if (!DecodeStreamData(obj.data, obj.filter, obj.decodeParms, data, why, std::size_t(1) << 30, obj.decodedLength)) {
    Fail(kDamaged, "Flusso dei riferimenti incrociati: " + why);
    return false;
  }
  const auto rowLength = static_cast<std::size_t>(w[0] + w[1] + w[2]);
  const std::size_t rows = data.size() / rowLength;
  std::uint64_t wanted = 0;
  for (std::size_t i = 1; i < index.size(); i += 2) wanted += static_cast<std::uint64_t>(index[i]);
  // With /W [1 2 1] a row takes 4 bytes, so 24 bytes hold 6 rows and /Index [0 6] uses them all. A
  // partial row or too few rows is refused; surplus rows are ignored.
  if (data.size() % rowLength != 0 || wanted > rows) {
    Fail(kDamaged, "Flusso dei riferimenti incrociati danneggiato");
    return false;
  }
  // Reads one field with the high byte first: the bytes 01 02 give 258. A width of 0 means the
  // field is absent and its default applies, which for the type is 1.
  auto field = [&](std::size_t at, std::int64_t width, std::uint64_t fallback) {
    if (width == 0) return fallback;
    std::uint64_t v = 0;
    for (std::int64_t k = 0; k < width; ++k)
      v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(k)]);
    return v;
  };
  std::size_t row = 0;
  for (std::size_t i = 0; i + 1 < index.size(); i += 2) {
    for (std::int64_t k = 0; k < index[i + 1]; ++k, ++row) {
      const std::int64_t number = index[i] + k;
      const std::size_t at = row * rowLength;
      const std::uint64_t type = field(at, w[0], 1);
      const std::uint64_t f2 = field(at + static_cast<std::size_t>(w[0]), w[1], 0);
      const std::uint64_t f3 = field(at + static_cast<std::size_t>(w[0] + w[1]), w[2], 0);
      if (number == 0) continue;
      SourceXrefEntry* x = EntryToSet(number);
      if (x == nullptr) continue;
      if (type == 1 && f2 < (std::uint64_t(1) << 62)) {
        x->kind = 1;
        x->offset = static_cast<std::int64_t>(f2);
        x->generation = static_cast<std::int32_t>(std::min<std::uint64_t>(f3, 65535));
      } else if (type == 2 && f2 > 0 && f2 < kMaxObjects && f3 < (std::uint64_t(1) << 31)) {
        // Here the second field is the number of the object stream and the third the position
        // inside it: with /W [1 2 1], the row 02 00 0A 03 means index 3 in stream 10.
        x->kind = 2;
        x->streamObject = static_cast<std::int32_t>(f2);
        x->streamIndex = static_cast<std::int32_t>(f3);
      } else {
        x->kind = 0;
      }
    }
  }
  // The stream object's own entry, when no section lists it.
  if (obj.number > 0) {
    if (SourceXrefEntry* x = EntryToSet(obj.number)) {
      x->kind = 1;
      x->offset = offset;
    }
  }
  return true;
}

// A nonzero number is looked up in the table and filePosition is ignored; number 0 reads whatever
// object stands at filePosition. Without streamWanted only the text, type and stream flag are
// filled. A free or unlisted object returns false without a report.
bool SourceReader::ReadObject(std::int32_t number, SourceObject& out, bool streamWanted,
                              std::int64_t filePosition) {
  out = SourceObject{};
  if (depth_ >= kMaxDepth) {
    Fail(kDamaged, "Oggetti annidati troppo in profondit\xE0");
    return false;
  }
  // The destructor lowers the count on each way out, including the early returns below.
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& x) : d(x) { ++d; }
    ~DepthGuard() { --d; }
  } guard(depth_);

  std::int64_t offset = filePosition;
  if (number != 0) {
    if (number < 0 || static_cast<std::size_t>(number) >= xref_.size()) return false;
    const SourceXrefEntry e = xref_[static_cast<std::size_t>(number)];
    if (e.kind == 2) return ReadStreamedObject(e, out);
    if (e.kind != 1) return false;
    offset = e.offset;
  }
  ObjectWindow w;
  if (!ParseObjectAt(number, offset, out, w)) return false;
  out.text = Trimmed(std::string_view(w.text).substr(w.bodyBegin, w.bodyEnd - w.bodyBegin));
  out.isStream = w.dataStart != kNpos;
  SourceCursor c = NewCursor(out.text);
  out.type = TypeName(c);
  if (!out.isStream || !streamWanted) return true;
  const std::int64_t length = ReadStreamDictionary(c, out);
  // dataStart is a position in the window, which begins at offset; their sum is the position in
  // the file.
  return ReadStreamData(number, offset + static_cast<std::int64_t>(w.dataStart), length, out);
}

bool SourceReader::ReadStreamedObject(const SourceXrefEntry& e, SourceObject& out) {
  if (!LoadObjectStream(e.streamObject)) return false;
  const ObjectStreamCache& s = objectStreams_[e.streamObject];
  std::int32_t i = e.streamIndex;
  // With a single object in the stream there is no choice to make, so the index in the table is
  // disregarded.
  if (s.count == 1) i = 0;
  if (i < 0 || i >= s.count) return false;
  const std::size_t a = s.objectOffsets[static_cast<std::size_t>(i)];
  // The offsets list has one extra element, the end of the text, so the last object also has a
  // following offset. With offsets 20, 35 and 100, object 0 is cut from 20 to 35 and object 1 from
  // 35 to 100.
  std::size_t b = s.objectOffsets[static_cast<std::size_t>(i) + 1];
  // Offsets need not be in ascending order. When the next one lies before this one, the piece runs
  // to the end of the text and ValueEnd below cuts it after the first value.
  if (b < a) b = s.streamText.size();
  const std::string_view part = std::string_view(s.streamText).substr(a, b - a);
  const std::size_t end = ValueEnd(part, 0);
  out.text = Trimmed(end == kNpos ? part : part.substr(0, end));
  SourceCursor c = NewCursor(out.text);
  out.type = TypeName(c);
  return !out.text.empty();
}

bool SourceReader::ParseObjectAt(std::int32_t number, std::int64_t offset, SourceObject& out, ObjectWindow& w) {
  if (offset < 0 || offset >= source_.Size()) {
    Fail(kDamaged, "Oggetto " + std::to_string(number) + " oltre la fine del file");
    return false;
  }
  // The object is parsed from a window that grows until its value and the keyword after
  // it fit, so a keyword across a read boundary is found all the same.
  const std::int64_t available = source_.Size() - offset;
  std::size_t window = kFirstWindow;
  for (;;) {
    const bool whole = static_cast<std::int64_t>(window) >= available;
    w.text = source_.Read(offset, window);
    const std::string_view v = w.text;
    const Token n = NextToken(v, 0), g = NextToken(v, n.end), o = NextToken(v, g.end);
    std::int64_t header = 0, gen = 0;
    bool needMore = false;
    // A third token touching the end of a partial window may be cut or go on beyond it, so it is
    // not judged until more has been read.
    if (o.kind == TokenKind::End || (o.end == v.size() && !whole)) {
      needMore = true;
    } else if (!TokenUnsigned(v, n, header) || !TokenUnsigned(v, g, gen) || !TokenIs(v, o, "obj")) {
      Fail(kDamaged, "Oggetto " + std::to_string(number) + " non trovato al suo indirizzo");
      return false;
    } else {
      out.number = header < 2147483647 ? static_cast<std::int32_t>(header) : 0;
      w.bodyBegin = o.end;
      w.bodyEnd = ValueEnd(v, w.bodyBegin);
      if (w.bodyEnd == kNpos) {
        needMore = true;
      } else {
        // The keyword after the value, with the line end after it, must lie inside the
        // window to be judged.
        const Token k = NextToken(v, w.bodyEnd);
        // The 2 leaves room for CR and LF. If "stream" ends at 4095 in a window of 4096 bytes, the
        // line end might be only half visible, so the window grows to 16384.
        if (!whole && k.end + 2 > v.size()) {
          needMore = true;
        } else if (TokenIs(v, k, "stream")) {
          w.dataStart = k.end;
          // At most one CR and one LF are passed; further bytes belong to the data even if they
          // look like line ends.
          if (w.dataStart < v.size() && v[w.dataStart] == '\r') ++w.dataStart;
          if (w.dataStart < v.size() && v[w.dataStart] == '\n') ++w.dataStart;
        }
      }
    }
    if (!needMore) return true;
    if (whole) {
      Fail(kDamaged, "Oggetto " + std::to_string(number) + " troncato dalla fine del file");
      return false;
    }
    window *= 4;
  }
}

std::int64_t SourceReader::ReadStreamDictionary(SourceCursor& c, SourceObject& out) {
  // Values are read with references resolved, since the filter, its parameters and the lengths may
  // each be kept in a separate object.
  if (c.FindKey("Filter")) out.filter = c.ReadValue(true);
  if (c.FindKey("DecodeParms")) out.decodeParms = c.ReadValue(true);
  if (c.FindKey("DL")) {
    double v = 0;
    if (ParseNumber(c.ReadValueText(), v) && v >= 1 && v < 9.0e15) out.decodedLength = static_cast<std::size_t>(v);
  }
  // -1 stands for a missing or unusable /Length and sends ReadStreamData to the search for
  // "endstream".
  std::int64_t length = -1;
  if (c.FindKey("Length")) {
    double v = 0;
    const std::string lt = c.ReadValueText();
    if (ParseNumber(lt, v) && v >= 0 && v < 9.0e15) length = static_cast<std::int64_t>(v);
  }
  return length;
}

bool SourceReader::ReadStreamData(std::int32_t number, std::int64_t start, std::int64_t length, SourceObject& out) {
  // Comparing with the bytes left after start, instead of adding length to start, keeps a huge
  // length from overflowing.
  if (length >= 0 && length <= source_.Size() - start) {
    out.data = source_.Read(start, static_cast<std::size_t>(length));
    return true;
  }
  return ScanToEndstream(number, start, out);
}

bool SourceReader::ScanToEndstream(std::int32_t number, std::int64_t start, SourceObject& out) {
  // The data runs to the "endstream" keyword, without the line end before it.
  std::string collected;
  for (std::int64_t at = start; at < source_.Size();) {
    const std::string chunk = source_.Read(at, 65536);
    // The search steps back 9 bytes, the length of "endstream", so a keyword split between two
    // chunks is found without searching all the collected data again.
    const std::size_t from = collected.size() >= 9 ? collected.size() - 9 : 0;
    collected += chunk;
    const std::size_t k = collected.find("endstream", from);
    if (k != kNpos) {
      collected.resize(k);
      // Only one line end is removed, LF first and then the CR before it. Data ending in two LFs
      // keeps one of them.
      if (!collected.empty() && collected.back() == '\n') collected.pop_back();
      if (!collected.empty() && collected.back() == '\r') collected.pop_back();
      out.data = std::move(collected);
      return true;
    }
    at += static_cast<std::int64_t>(chunk.size());
    // An empty read would leave the position where it is, and the loop would not end.
    if (chunk.empty()) break;
  }
  Fail(kDamaged, "Flusso dell'oggetto " + std::to_string(number) + " senza fine");
  out.isStream = false;
  return false;
}

std::string SourceReader::ObjectText(std::int32_t number) {
  SourceObject obj;
  // For a stream object the text is its dictionary, without the data. A failed read gives an empty
  // string, so callers cannot tell it from an empty object.
  if (!ReadObject(number, obj, false)) return {};
  return std::move(obj.text);
}

bool SourceReader::LoadObjectStream(std::int32_t number) {
  auto it = objectStreams_.find(number);
  // A failed load is remembered as well: later requests return false at once, without reading the
  // stream or reporting the error again.
  if (it != objectStreams_.end()) return it->second.loaded;
  // The entry exists (not loaded) while the stream is being read, so a stream that leads
  // back to itself fails instead of recursing.
  objectStreams_[number] = ObjectStreamCache{};
  // The stream must stand directly in the file. One listed as free or as kept inside another
  // object stream is refused.
  if (number <= 0 || static_cast<std::size_t>(number) >= xref_.size() ||
      xref_[static_cast<std::size_t>(number)].kind != 1) {
    Fail(kDamaged, "Flusso di oggetti " + std::to_string(number) + " mancante");
    return false;
  }
  SourceObject obj;
  if (!ReadObject(number, obj, true) || !obj.isStream) {
    Fail(kDamaged, "Flusso di oggetti " + std::to_string(number) + " illeggibile");
    return false;
  }
  SourceCursor c = NewCursor(obj.text);
  std::int64_t n = -1, first = -1;
  if (c.FindKey("N")) {
    bool found = false;
    const double v = c.ReadNumber(&found);
    if (found && v >= 0 && v <= kMaxObjects) n = static_cast<std::int64_t>(v);
  }
  if (c.FindKey("First")) {
    bool found = false;
    const double v = c.ReadNumber(&found);
    if (found && v >= 0 && v < 9.0e15) first = static_cast<std::int64_t>(v);
  }
  std::string data, why;
  if (n < 0 || first < 0) {
    Fail(kDamaged, "Flusso di oggetti " + std::to_string(number) + " senza /N o /First");
    return false;
  }
  // The objects are taken from the decoded bytes as they come: bytes that are not those
  // compressed (a checksum that differs) would give objects that read wrong.
  if (!DecodeStreamData(obj.data, obj.filter, obj.decodeParms, data, why, std::size_t(1) << 30, obj.decodedLength,
                        true)) {
    Fail(kDamaged, "Flusso di oggetti " + std::to_string(number) + ": " + why);
    return false;
  }
  if (static_cast<std::uint64_t>(first) > data.size()) {
    Fail(kDamaged, "Flusso di oggetti " + std::to_string(number) + " danneggiato");
    return false;
  }
  ObjectStreamCache s;
  // The pairs are read only from the bytes before /First, so a count /N that is too large fails
  // here instead of taking numbers from the objects themselves.
  const std::string_view header = std::string_view(data).substr(0, static_cast<std::size_t>(first));
  std::size_t p = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const Token a = NextToken(header, p), b = NextToken(header, a.end);
    std::int64_t num = 0, off = 0;
    if (!TokenUnsigned(header, a, num) || !TokenUnsigned(header, b, off) ||
        static_cast<std::uint64_t>(first + off) > data.size()) {
      Fail(kDamaged, "Flusso di oggetti " + std::to_string(number) + ": intestazione danneggiata");
      return false;
    }
    // Offsets in the header count from /First and are stored as positions in the whole text: with
    // /First 20, the pair "7 15" gives 35. The object number is checked but not kept, as objects
    // are fetched by index.
    s.objectOffsets.push_back(static_cast<std::size_t>(first + off));
    p = b.end;
  }
  s.objectOffsets.push_back(data.size());
  s.count = static_cast<std::int32_t>(n);
  // header is a view into data, so the move must come after the last pair has been read.
  s.streamText = std::move(data);
  s.loaded = true;
  // Replaces the placeholder only now that everything has been checked; each earlier return leaves
  // it marked as not loaded.
  objectStreams_[number] = std::move(s);
  return true;
}

}  // namespace pdf::reader
