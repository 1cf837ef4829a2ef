// The source reader over bytes: cross-reference sections of every kind against qpdf's own
// reading of the same files, and the damaged and awkward inputs a reader must survive.
#include <gtest/gtest.h>

#include "pdf/reader/source_reader.h"
#include "reader_fixtures.h"

namespace pdf::reader_test {
namespace {
using reader::MemorySource;
using reader::ObjectStreamCache;
using reader::SourceObject;
using reader::SourceReader;
using reader::SourceXrefEntry;

// One source read from bytes: its table, its object streams and a reader over them.
struct Read {
  // Members are built in the order they are declared, so the bytes are in place before the source
  // is made from them, and the table and the stream map exist before the reader takes them. Keep
  // that order when adding fields.
  explicit Read(std::string b) : bytes(std::move(b)), source(bytes), reader(source, xref, streams) {
    xref.resize(1);
    const std::int64_t start = reader.FindStartXref();
    // A negative start means no startxref was found; ReadXref is then skipped, and root and info
    // stay 0.
    ok = start >= 0 && reader.ReadXref(start, root, info, encrypted);
  }
  std::string bytes;
  MemorySource source;
  std::vector<SourceXrefEntry> xref;
  std::unordered_map<std::int32_t, ObjectStreamCache> streams;
  SourceReader reader;
  std::int32_t root = 0, info = 0;
  bool encrypted = false, ok = false;
};

class SourceFiles : public test_files::TempDirTest {};

TEST_F(SourceFiles, CrossReferencesAgreeWithQpdfOnEveryFixture) {
  const std::vector<Fixture> fixtures = BuildFixtures(dir);
  // A lower bound on the count keeps the loop from passing with few or no files to compare.
  ASSERT_GE(fixtures.size(), 20u);
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    Read r(ReadAll(f.path));
    EXPECT_TRUE(r.ok);
    for (const reader::ReaderError& e : r.reader.Errors()) {
      ADD_FAILURE() << e.description;
    }
    EXPECT_EQ(r.encrypted, f.encrypted);
    EXPECT_NE(r.root, 0);
    std::map<int, std::string> ours;
    // Object 0 and entries of kind 0 are left out, because QpdfXref keeps just the lines for
    // uncompressed and compressed objects. Comparing whole maps then catches a missing object as
    // well as one too many.
    for (std::size_t n = 1; n < r.xref.size(); ++n) {
      const SourceXrefEntry& e = r.xref[n];
      if (e.kind == 1) ours[static_cast<int>(n)] = "u " + std::to_string(e.offset);
      if (e.kind == 2)
        ours[static_cast<int>(n)] = "c " + std::to_string(e.streamObject) + " " + std::to_string(e.streamIndex);
    }
    EXPECT_EQ(ours, QpdfXref(f.path));
    // Every object listed can be fetched.
    for (const auto& [n, where] : ours) EXPECT_FALSE(r.reader.ObjectText(n).empty()) << n << " " << where;
  }
}

TEST(SourceReader, IncrementalUpdateTakesTheNewestEntryAndFreesDeletedObjects) {
  HandPdf p = OnePage("");
  p.Add(7, "(old)");
  p.Add(8, "(kept)");
  p.Section("/Root 1 0 R");
  // The second section lists 4 and 7 alone, without object 0, and points back with /Prev. Object 8
  // can therefore be found through the older section alone.
  p.Add(4, StreamBody("", "new content"));
  p.Free(7);
  p.Section("/Root 1 0 R", false);
  Read r(p.Bytes());
  ASSERT_TRUE(r.ok);
  // The older section still lists 7 as in use, so an entry already settled by the newer section
  // must not be overwritten while the chain is followed back.
  EXPECT_EQ(r.xref[7].kind, 0);
  EXPECT_EQ(r.reader.ObjectText(7), "");
  EXPECT_EQ(r.reader.ObjectText(8), "(kept)");
  SourceObject o;
  ASSERT_TRUE(r.reader.ReadObject(4, o, true));
  EXPECT_EQ(o.data, "new content");
}

TEST(SourceReader, DamagedChainsEndWithAnErrorInsteadOfAHang) {
  // OnePage writes objects but no section, so each tail begins exactly at base.size(). In the
  // first case /Prev holds that same offset and the section names itself as its predecessor.
  // Offset 20 falls inside the "obj" of object 1, which starts at 15, behind the header. The
  // short-row case has rows of 1+2+1 = 4 bytes and 5 bytes of data: one row and a stray byte.
  const std::string base = OnePage("").Bytes();
  const struct {
    const char* name;
    std::string tail;
  } cases[] = {
      {"prev loop", "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 7 /Root 1 0 R /Prev " +
                        std::to_string(base.size()) + " >>\nstartxref\n" + std::to_string(base.size()) + "\n%%EOF\n"},
      {"offset past the end", "startxref\n999999\n%%EOF\n"},
      {"not a section", "startxref\n20\n%%EOF\n"},
      {"xref stream without /W", "7 0 obj\n<< /Type /XRef /Size 8 /Length 4 >>\nstream\nabcd\nendstream\nendobj\n"
                                 "startxref\n" + std::to_string(base.size()) + "\n%%EOF\n"},
      {"xref stream with a short row", "7 0 obj\n<< /Type /XRef /Size 8 /W [1 2 1] /Length 5 >>\nstream\nabcde\nendstream\nendobj\n"
                                       "startxref\n" + std::to_string(base.size()) + "\n%%EOF\n"},
      {"table cut off", "xref\n0 5\n0000000000 65535 f \n"},
      {"no startxref", "%%EOF\n"},
  };
  for (const auto& c : cases) {
    Read r(base + c.tail);
    EXPECT_FALSE(r.ok) << c.name;
  }
}

TEST(SourceReader, StartxrefIsFoundBehindTrailingBytes) {
  HandPdf p = OnePage("");
  p.Section("/Root 1 0 R");
  // This puts 711 bytes behind the %%EOF line, so a search limited to the last few hundred bytes
  // would miss startxref.
  Read r(p.Bytes() + std::string(700, ' ') + "\n% padding\n");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.root, 1);
}

TEST(SourceReader, StreamDataStartsRightWhereverTheKeywordFalls) {
  // Dictionaries sized so that "stream" straddles the first 4,096-byte read, and others.
  for (const std::size_t pad : {4060u, 4075u, 4080u, 4085u, 4090u, 5000u, 9000u}) {
    HandPdf p;
    // The dictionary is pad + 23 bytes long. With pad 4060 that is 4,083; after the 8 bytes of "1
    // 0 obj" and its newline, and one separator, "stream" begins at byte 4,092 of the object, so a
    // 4,096-byte read from the object's start ends after "stre".
    const std::string dict = "<< /Pad (" + std::string(pad, 'x') + ") /Length 5 >>";
    p.Add(1, dict + "\nstream\r\nHELLO\nendstream");
    p.Add(2, dict + " stream\nHELLO\r\nendstream");
    p.Section("/Root 1 0 R");
    Read r(p.Bytes());
    ASSERT_TRUE(r.ok);
    for (const int n : {1, 2}) {
      SourceObject o;
      ASSERT_TRUE(r.reader.ReadObject(n, o, true)) << pad;
      EXPECT_EQ(o.data, "HELLO") << pad;
      // The text must stop at the closing ">>", without the separator or the keyword that follows.
      EXPECT_EQ(o.text.size(), dict.size());
    }
  }
}

TEST(SourceReader, StreamLengthsOfEveryForm) {
  HandPdf p;
  p.Add(1, "<< /Length 0 >>\nstream\n\nendstream");
  // The length is a reference to object 3, whose value is 4. The first four of the ten bytes are
  // expected, although "endstream" does not follow them.
  p.Add(2, "<< /Length 3 0 R >>\nstream\n0123456789\nendstream");
  p.Add(3, "4");
  p.Add(4, "<< /Filter /AHx >>\nstream\n41 42\n43>\nendstream");  // no /Length: up to endstream
  // A length that runs past the end of the file gives way to the search for "endstream"; the line
  // end before that keyword is not part of the data.
  p.Add(5, "<< /Length 99999 >>\nstream\nshort\nendstream");
  p.Section("/Root 1 0 R");
  Read r(p.Bytes());
  ASSERT_TRUE(r.ok);
  // One object is reused for all the reads, so each read must replace what the one before left in
  // it.
  SourceObject o;
  ASSERT_TRUE(r.reader.ReadObject(1, o, true));
  EXPECT_TRUE(o.isStream);
  EXPECT_EQ(o.data, "");
  ASSERT_TRUE(r.reader.ReadObject(2, o, true));
  EXPECT_EQ(o.data, "0123");
  ASSERT_TRUE(r.reader.ReadObject(4, o, true));
  EXPECT_EQ(o.data, "41 42\n43>");
  std::string decoded, why;
  ASSERT_TRUE(reader::DecodeStreamData(o.data, o.filter, o.decodeParms, decoded, why));
  EXPECT_EQ(decoded, "ABC");
  ASSERT_TRUE(r.reader.ReadObject(5, o, true));
  EXPECT_EQ(o.data, "short");
}

TEST_F(SourceFiles, XrefStreamWithIndexWidthsAndPngRows) {
  // /W [1 3 2], /Index [0 5 20 2], every row filtered "Up" (PNG type 2), compressed by zlib.
  HandPdf p;
  const std::int64_t o1 = p.Add(1, "<< /Type /Catalog >>");
  const std::int64_t o2 = p.Add(2, "(two)");
  // Pairs of object number and offset counted from /First: 21 at 0, and 20 at 13, since
  // "(twenty-one)" and its space take 13 bytes.
  const std::string objstmHead = "21 0 20 13 ";
  std::string objs = "(twenty-one) (twenty)";
  const std::int64_t o3 = p.Add(3, StreamBody("/Type /ObjStm /N 2 /First " + std::to_string(objstmHead.size()),
                                             objstmHead + objs));
  // Big-endian fields of 1, 3 and 2 bytes to match /W: row(2, 3, 1) gives 02 00 00 03 00 01,
  // meaning index 1 in object stream 3.
  auto row = [](int type, std::int64_t f2, int f3) {
    std::string r;
    r.push_back(static_cast<char>(type));
    r.push_back(static_cast<char>((f2 >> 16) & 0xFF));
    r.push_back(static_cast<char>((f2 >> 8) & 0xFF));
    r.push_back(static_cast<char>(f2 & 0xFF));
    r.push_back(static_cast<char>((f3 >> 8) & 0xFF));
    r.push_back(static_cast<char>(f3 & 0xFF));
    return r;
  };
  std::vector<std::string> rows = {row(0, 0, 0xFFFF), row(1, o1, 0), row(1, o2, 0), row(1, o3, 0), row(0, 0, 0),
                                   row(2, 3, 1), row(2, 3, 0)};
  // Rows 20 and 21 swap places in the stream to show the index is what counts.
  std::string raw, prior(6, '\0');
  // "Up" stores each byte as its difference, modulo 256, from the byte above, with zeros above the
  // first row. The low byte of the last field goes from FF to 00 between the first two rows, which
  // is stored as 01. The difference is taken from the unfiltered row, hence prior = r.
  for (const std::string& r : rows) {
    raw.push_back(2);
    for (int i = 0; i < 6; ++i) raw.push_back(static_cast<char>(r[i] - prior[i]));
    prior = r;
  }
  // Taken before the object is written, since startxref must point at "9 0 obj". Section is not
  // called: this stream is the file's one cross-reference section.
  const std::int64_t at = p.Size();
  const std::string data = ZlibCompress(dir, raw);
  p.Raw("9 0 obj\n" +
        StreamBody("/Type /XRef /Size 22 /Root 1 0 R /W [1 3 2] /Index [0 5 20 2] /Filter [/FlateDecode] "
                   "/DecodeParms [<< /Predictor 12 /Columns 6 >>]",
                   data) +
        "\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
  Read r(p.Bytes());
  ASSERT_TRUE(r.ok);
  for (const reader::ReaderError& e : r.reader.Errors()) ADD_FAILURE() << e.description;
  EXPECT_EQ(r.root, 1);
  EXPECT_EQ(r.xref[2].offset, o2);
  EXPECT_EQ(r.xref[4].kind, 0);
  // /Index does not cover object 9, so the reader has to enter the cross-reference stream itself
  // at the offset where it found it.
  EXPECT_EQ(r.xref[9].offset, at);
  EXPECT_EQ(r.reader.ObjectText(2), "(two)");
  EXPECT_EQ(r.reader.ObjectText(20), "(twenty)");
  EXPECT_EQ(r.reader.ObjectText(21), "(twenty-one)");
}

// An object stream is taken only when its data are the data compressed: a checksum that
// differs makes it damaged (its objects do not read, error 321); a cut-off checksum does not.
TEST_F(SourceFiles, ObjectStreamWithAWrongChecksumIsDamaged) {
  const std::string head = "1 0 ";
  const std::string packed = ZlibCompress(dir, head + "<< /Type /Catalog /Pages 3 0 R >>");
  struct Case {
    const char* name;
    std::string data;
    bool reads;
  };
  // The last four bytes of zlib data are the Adler-32 checksum. Flipping one bit there leaves the
  // compressed data intact, and removing all four gives the cut-off case.
  std::string wrong = packed;
  wrong.back() = static_cast<char>(wrong.back() ^ 1);
  const Case cases[] = {{"intact", packed, true},
                        {"wrong checksum", wrong, false},
                        {"checksum cut off", packed.substr(0, packed.size() - 4), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandPdf p;
    const std::int64_t o2 = p.Add(2, StreamBody("/Type /ObjStm /N 1 /First " + std::to_string(head.size()) +
                                                    " /Filter /FlateDecode",
                                                c.data));
    // An uncompressed cross-reference stream: object 1 in stream 2, object 2 at its offset.
    auto row = [](int type, std::int64_t f2, int f3) {
      return std::string{static_cast<char>(type), static_cast<char>((f2 >> 16) & 0xFF),
                         static_cast<char>((f2 >> 8) & 0xFF), static_cast<char>(f2 & 0xFF),
                         static_cast<char>((f3 >> 8) & 0xFF), static_cast<char>(f3 & 0xFF)};
    };
    // Without /Index the rows count from object 0 up to /Size, so the five rows are objects 0 to
    // 4, the last being this stream.
    const std::int64_t at = p.Size();
    p.Raw("4 0 obj\n" +
          StreamBody("/Type /XRef /Size 5 /Root 1 0 R /W [1 3 2]",
                     row(0, 0, 0xFFFF) + row(2, 2, 0) + row(1, o2, 0) + row(0, 0, 0) + row(1, at, 0)) +
          "\nendobj\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
    Read r(p.Bytes());
    ASSERT_TRUE(r.ok);
    // Object 1 is read before the errors are looked at, because reading it is what requires stream
    // 2 to be decoded.
    EXPECT_EQ(r.reader.ObjectText(1).empty(), !c.reads);
    EXPECT_EQ(r.reader.Errors().empty(), c.reads);
    for (const reader::ReaderError& e : r.reader.Errors()) EXPECT_EQ(NumberOf(e.number), 321) << e.description;
  }
}

TEST(SourceReader, ObjectStreamHeadersSplitOnAnyWhitespace) {
  HandPdf p;
  // Object 7 is at 0 and object 8 at 4, behind "(a) "; tab, CR, space and CR LF each separate
  // numbers here.
  const std::string head = "7\t0\r8 4\r\n";
  p.Add(3, StreamBody("/Type /ObjStm /N 2 /First " + std::to_string(head.size()), head + "(a) (b)"));
  p.Section("/Root 1 0 R");
  Read r(p.Bytes());
  ASSERT_TRUE(r.ok);
  // A classic section cannot list compressed objects, so their entries are put into the table by
  // hand. The reader works on this same vector and sees the change.
  r.xref.resize(9);
  r.xref[7] = {2, true, 0, 3, 0, 0, 0};
  r.xref[8] = {2, true, 0, 3, 1, 0, 0};
  EXPECT_EQ(r.reader.ObjectText(7), "(a)");
  EXPECT_EQ(r.reader.ObjectText(8), "(b)");
  // An object stream that names itself through its own entries fails instead of recursing.
  r.xref[3] = {2, true, 0, 3, 0, 0, 0};
  // The stream decoded for the reads above would otherwise still be at hand, and the entry that
  // now points to itself would not be followed.
  r.streams.clear();
  EXPECT_EQ(r.reader.ObjectText(7), "");
}

TEST(SourceReader, FiltersDecodeOrRefuse) {
  // In the run-length case, 02 copies the next 3 bytes, FE (254) repeats the next byte 257 - 254 =
  // 3 times, and 80 ends the data. An empty filter passes the data through unchanged.
  struct Case {
    std::string data, filter, parms;
    bool ok;
    std::string out;
  } cases[] = {
      {"414243>", "/ASCIIHexDecode", "", true, "ABC"},
      {"<~87cURD]i,\"Ebo80~>", "/A85", "", true, "Hello World!"},
      {std::string("\x02" "abc\xFE" "x\x80", 7), "/RunLengthDecode", "", true, "abcxxx"},
      {"abc", "/LZWDecode", "", false, ""},
      {"abc", "/FlateDecode", "", false, ""},
      {"abc", "", "", true, "abc"},
      {"4142>", "[/AHx /AHx]", "", true, "\xAB"},  // a chain: "AB" is hexadecimal again
  };
  for (const Case& c : cases) {
    std::string out, why;
    const bool ok = reader::DecodeStreamData(c.data, c.filter, c.parms, out, why);
    EXPECT_EQ(ok, c.ok) << c.filter;
    if (ok && c.ok) {
      EXPECT_EQ(out, c.out) << c.filter;
    }
    // A refusal must also give its reason, which the caller receives in the last argument.
    if (!ok) {
      EXPECT_FALSE(why.empty());
    }
  }
}

}  // namespace
}  // namespace pdf::reader_test
