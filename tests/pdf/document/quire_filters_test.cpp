// Documents written with stream filters and encryption, read back by qpdf and poppler: every
// filter alone and all five chained decode to the bytes given, around the run and table
// limits; encrypted documents open, decrypt to their plain twin and keep their permissions.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "quire_internals.h"
#include "../pdf_test_files.h"
#include "pdf/codecs/oracle.h"
#include "pdf/document/quire.h"

namespace pdf {
namespace {
using namespace test_files;

// Payloads whose streams are checked byte for byte: sizes around the run boundaries, text,
// and random bytes enough to clear the LZW table several times.
std::vector<std::string> Payloads() {
  std::vector<std::string> p;
  // WriteDocument and the tests each call Payloads() and match the results by index, so the seeds
  // are fixed and nothing here may vary between calls. The seed differs by size: 127 bytes use
  // seed 134.
  for (std::size_t n : {0, 1, 2, 3, 127, 128, 129, 130}) p.push_back(codecs::test::RandomBytes(n, static_cast<std::uint32_t>(n) + 7));
  // A run-length code repeats a byte at most 128 times, so 130 equal bytes need a second run of
  // two. The next payload leaves one zero over, followed by two bytes that do not repeat.
  p.push_back(std::string(130, 'a'));
  p.push_back(std::string(129, '\0') + "xy");
  p.push_back(codecs::test::WordText(70000));
  p.push_back(codecs::test::RandomBytes(40000, 3));
  return p;
}

struct Written {
  std::vector<std::int32_t> objects;  // one per payload
};

// A one-page document with the payloads as stream objects of their own, written with the
// filter word for every kind of stream, and encrypted when `mode` >= 0. The identifier and
// resource prefix are fixed so that twins differ only by filters and encryption.
Written WriteDocument(const fs::path& path, std::int32_t word, std::int32_t mode = -1, const std::string& owner = "",
                      const std::string& user = "") {
  Quire q;
  q.BeginDoc(path.string());
  Internals(q).fileId = std::string("0123456789abcdef");
  Internals(q).resourcePrefix = "AX+";
  q.SetDocProperty("Certificazione Unica 2018", "", "Sostituto d'imposta");
  q.SetCompression(word, word, word);
  // Mode 0 is a real protection that grants nothing, which is why -1 and not 0 stands for a plain
  // file.
  if (mode >= 0) q.SetProtection(mode, owner, user);
  EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  Written w;
  for (const std::string& payload : Payloads()) {
    auto& in = Internals(q);
    w.objects.push_back(in.NewObject());
    // WriteStream adds its own entries to the dictionary opened here and closes it. An empty
    // payload comes out as "<<" and then "/Length 0 >>", which the filter test looks for
    // literally.
    in.WriteLine("<<");
    in.WriteStream(payload, 0, "", 0, codecs::StreamKind::Content);
    in.WriteEndObj();
  }
  q.SetFont("CourierNew", 10);
  q.BeginPage();
  q.DrawRect(36, 36, 300, 200);
  // The last line lies at 60 + 12.5 * 39 = 547.5, so finding "Riga 39" later shows that the
  // content was read to its end.
  for (int line = 0; line < 40; ++line) q.DrawText(50, 60 + 12.5f * line, "Riga " + std::to_string(line) + " del quadro 770");
  q.EndDoc();
  EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  return w;
}

// Decoded data of one stream as qpdf prints it. The exit code is not looked at: a failure shows
// when the caller compares the text. The password goes into the command unquoted, so it must hold
// no spaces or shell characters.
std::string StreamData(const fs::path& pdf, std::int32_t object, const std::string& password = "") {
  std::string out;
  RunTool("qpdf --password=" + password + " --show-object=" + std::to_string(object) + " --filtered-stream-data " +
              Quoted(pdf),
          &out);
  return out;
}

// The page's content, decoded, through qpdf.
std::string PageContent(const fs::path& pdf, const std::string& password = "") {
  std::string pages;
  RunTool("qpdf --password=" + password + " --show-pages " + Quoted(pdf), &pages);
  std::smatch m;
  // The match takes the first content stream listed, enough for a one-page file. Without a match
  // the listing itself is returned, so the caller's comparison fails with qpdf's output in the
  // message.
  if (!std::regex_search(pages, m, std::regex("content:\\s+(\\d+) 0 R"))) return "no content: " + pages;
  return StreamData(pdf, std::stoi(m[1].str()), password);
}

class QuireFilters : public TempDirTest {};

TEST_F(QuireFilters, EveryFilterAloneAndAllChainedDecodeToTheirBytes) {
  const fs::path plain = dir / "plain.pdf";
  WriteDocument(plain, 0);
  const std::string plainContent = PageContent(plain);
  // Guards the comparisons below: if the plain twin could not be read, its error text might equal
  // the same error text from a filtered file.
  ASSERT_NE(plainContent.find("Riga 39"), std::string::npos) << plainContent;
  struct Case {
    std::int32_t word;
    const char* filter;
  };
  // The low five bits each choose a filter; the values shifted by 8 vary without changing the
  // names expected. /Filter lists the decoding order, the reverse of writing: with all five, run
  // lengths are packed first and the hex text is made last. The last case also sets 32, 64 and 128
  // (31 | 224 = 255), which must not add or drop a filter.
  const Case cases[] = {
      {1, "/Filter [/RunLengthDecode ]"},
      {2 | (5 << 8), "/Filter [/FlateDecode ]"},
      {2 | (0 << 8), "/Filter [/FlateDecode ]"},
      {2 | (15 << 8), "/Filter [/FlateDecode ]"},
      {4 | (0 << 8), "/Filter [/LZWDecode ]"},
      {4 | (3 << 8), "/Filter [/LZWDecode ]"},
      {4 | (9 << 8), "/Filter [/LZWDecode ]"},
      {8, "/Filter [/ASCII85Decode ]"},
      {16, "/Filter [/ASCIIHexDecode ]"},
      {31 | (2 << 8), "/Filter [/ASCIIHexDecode /ASCII85Decode /LZWDecode /FlateDecode /RunLengthDecode ]"},
      {31 | 224 | (3 << 8) | (0x7F << 16), "/Filter [/ASCIIHexDecode /ASCII85Decode /LZWDecode /FlateDecode /RunLengthDecode ]"},
  };
  const std::vector<std::string> payloads = Payloads();
  for (const Case& c : cases) {
    const fs::path pdf = dir / ("f" + std::to_string(c.word) + ".pdf");
    const Written w = WriteDocument(pdf, c.word);
    std::string out;
    EXPECT_EQ(QpdfCheck(pdf, &out), 0) << c.word << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << c.word << out;
    const std::string bytes = ReadAll(pdf);
    EXPECT_NE(bytes.find(c.filter), std::string::npos) << c.word;
    // Payloads are read from the written file and not from flat.pdf, since nothing refers to these
    // objects and qpdf leaves unreferenced ones out when it rewrites a file.
    for (std::size_t i = 0; i < payloads.size(); ++i)
      EXPECT_EQ(StreamData(pdf, w.objects[i]), payloads[i]) << "filter word " << c.word << ", payload " << i;
    // Streams of fewer than two bytes are written as they are, without a filter.
    EXPECT_NE(bytes.find(std::to_string(w.objects[0]) + " 0 obj\n<<\n/Length 0 >>\rstream\nendstream"), std::string::npos);
    // Decoded by qpdf, the page content is the plain twin's.
    const fs::path flat = dir / "flat.pdf";
    ASSERT_EQ(RunTool("qpdf --stream-data=uncompress --decode-level=all " + Quoted(pdf) + " " + Quoted(flat), &out), 0) << out;
    EXPECT_EQ(ReadAll(flat).find("/Filter"), std::string::npos) << c.word;
    EXPECT_EQ(PageContent(flat), plainContent) << c.word;
  }
}

TEST_F(QuireFilters, ArchivalFilesLeaveLzwOut) {
  const fs::path pdf = dir / "a.pdf";
  Quire q;
  q.BeginDoc(pdf.string());
  q.SetPDFa(true);
  // Asks for Flate and LZW together (word 6). PDF/A forbids LZW, so only Flate may remain of the
  // two.
  q.SetCompression(2 | 4);
  q.SetFont("CourierNew", 10);
  q.BeginPage();
  q.DrawText(50, 60, "Archivio");
  q.EndDoc();
  const std::string bytes = ReadAll(pdf);
  EXPECT_EQ(bytes.find("/LZWDecode"), std::string::npos);
  EXPECT_NE(bytes.find("/Filter [/FlateDecode ]"), std::string::npos);
  std::string out;
  EXPECT_EQ(QpdfCheck(pdf, &out), 0) << out;
}

struct Protection {
  std::int32_t mode;
  const char* owner;
  const char* user;
  const char* pdfinfoEncrypted;  // pdfinfo's "Encrypted:" line
};

TEST_F(QuireFilters, EncryptedDocumentsOpenDecryptAndKeepTheirPermissions) {
  const fs::path plain = dir / "plain.pdf";
  WriteDocument(plain, 0);
  const std::string plainContent = PageContent(plain);
  // Permission bits follow the PDF standard: 4 print, 8 change, 16 copy, 32 notes; 4096 asks for
  // revision 3. So 4 | 16 gives print and copy, and 3900, which is 3840 + 32 + 16 + 8 + 4, gives
  // all four. 2048 concerns print quality, which does not show in pdfinfo's line.
  const Protection cases[] = {
      {0, "", "", "yes (print:no copy:no change:no addNotes:no algorithm:RC4)"},
      {4 | 16, "proprietario", "utente", "yes (print:yes copy:yes change:no addNotes:no algorithm:RC4)"},
      {4096 | 4 | 2048, "proprietario", "", "yes (print:yes copy:no change:no addNotes:no algorithm:RC4)"},
      {4096 | 3900, "   ", "citt\xE0", "yes (print:yes copy:yes change:yes addNotes:yes algorithm:RC4)"},
  };
  const std::vector<std::string> payloads = Payloads();
  for (const Protection& c : cases) {
    // Each protection is tried on plain and on fully filtered streams, because encryption comes
    // after the filters when writing and before them when reading.
    for (const std::int32_t word : {0, 31 | (3 << 8)}) {
      const fs::path pdf = dir / "e.pdf";
      const Written w = WriteDocument(pdf, word, c.mode, c.owner, c.user);
      const std::string user = c.user;
      // An owner password that is empty or only spaces counts as none and the user's takes its
      // place, so the last case is opened as owner with its user password.
      const std::string owner = std::string(c.owner).find_first_not_of(' ') == std::string::npos ? user : c.owner;
      const std::string label = std::to_string(c.mode) + "/" + std::to_string(word);
      std::string out;
      EXPECT_EQ(RunTool("qpdf --check --password=" + Quoted(user) + " " + Quoted(pdf), &out), 0) << label << out;
      EXPECT_EQ(out.find("WARNING"), std::string::npos) << label << out;
      EXPECT_NE(out.find(c.mode & 4096 ? "R = 3" : "R = 2"), std::string::npos) << out;
      // Decrypted with the owner password, streams and strings are the plain twin's.
      const fs::path decrypted = dir / "d.pdf";
      ASSERT_EQ(RunTool("qpdf --decrypt --password=" + Quoted(owner) + " " + Quoted(pdf) + " " + Quoted(decrypted), &out),
                0)
          << label << out;
      EXPECT_EQ(PageContent(decrypted), plainContent) << label;
      // Read from the encrypted file itself with the user password, so both passwords are shown to
      // lead to the same key.
      for (std::size_t i = 0; i < payloads.size(); ++i)
        EXPECT_EQ(StreamData(pdf, w.objects[i], user), payloads[i]) << label << ", payload " << i;
      RunTool("pdftotext -upw " + Quoted(user) + " " + Quoted(pdf) + " -", &out);
      EXPECT_NE(out.find("Riga 39 del quadro 770"), std::string::npos) << label << out;
      RunTool("pdfinfo -upw " + Quoted(user) + " " + Quoted(pdf), &out);
      EXPECT_NE(out.find(std::string("Encrypted:       ") + c.pdfinfoEncrypted), std::string::npos) << label << out;
      // Title and subject are encrypted strings in the file, unlike the stream data checked above,
      // so this covers string decryption.
      EXPECT_NE(out.find("Certificazione Unica 2018"), std::string::npos) << label << out;
      EXPECT_NE(out.find("Sostituto d'imposta"), std::string::npos) << label << out;
      if (!user.empty()) {
        EXPECT_NE(RunTool("qpdf --check --password=sbagliata " + Quoted(pdf), &out), 0) << label;
      }
    }
  }
}

TEST_F(QuireFilters, ProtectionIsRefusedOverPlainObjectsAndInArchivalFiles) {
  {
    const fs::path pdf = dir / "late.pdf";
    Quire q;
    q.BeginDoc(pdf.string());
    q.SetFont("CourierNew", 10);
    q.BeginPage();
    q.DrawText(50, 60, "Prima pagina");
    ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    q.BeginPage();  // the first page is written now
    q.SetProtection(4096, "o", "u");
    // The first page already lies in the file unencrypted, and one /Encrypt entry covers the whole
    // document, so the call must fail and leave the state as it was.
    EXPECT_EQ(q.ErrNumber(), 5);
    EXPECT_FALSE(Internals(q).encryptionOn);
    q.EndDoc();
    EXPECT_EQ(ReadAll(pdf).find("/Encrypt"), std::string::npos);
    std::string out;
    EXPECT_EQ(QpdfCheck(pdf, &out), 0) << out;
  }
  {
    Quire q;
    q.BeginDoc((dir / "pdfa.pdf").string());
    q.SetPDFa(true);
    q.SetProtection(0, "o", "u");
    // PDF/A allows no encryption. Whichever of the two is set first stands and the second is
    // refused; the next block takes the opposite order.
    EXPECT_EQ(q.ErrNumber(), 5);
    EXPECT_FALSE(Internals(q).encryptionOn);
    q.EndDoc();
  }
  {
    Quire q;
    q.BeginDoc((dir / "pdfa2.pdf").string());
    q.SetProtection(0, "o", "u");
    q.SetPDFa(true);
    EXPECT_EQ(q.ErrNumber(), 5);
    EXPECT_TRUE(Internals(q).encryptionOn);
    q.EndDoc();
    std::string out;
    EXPECT_EQ(RunTool("qpdf --check --password=u " + Quoted(dir / "pdfa2.pdf"), &out), 0) << out;
  }
}

TEST_F(QuireFilters, ProtectionBeforeTheDocumentBegins) {
  const fs::path pdf = dir / "early.pdf";
  Quire q;
  q.SetProtection(4096 | 4, "o", "u");
  q.BeginDoc(pdf.string());
  q.SetFont("CourierNew", 10);
  q.BeginPage();
  q.DrawText(50, 60, "Protetto");
  q.EndDoc();
  ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
  std::string out;
  EXPECT_EQ(RunTool("qpdf --check --password=u " + Quoted(pdf), &out), 0) << out;
  EXPECT_NE(out.find("R = 3"), std::string::npos) << out;
}

TEST_F(QuireFilters, KnownObjectKeysAndVersion) {
  // Revision 3 raises the version to 1.4; object numbers above 2^24 use their low three bytes.
  Quire q;
  q.BeginDoc((dir / "k.pdf").string());
  q.SetProtection(4096, "o", "u");
  auto& in = Internals(q);
  std::int32_t n = 5;
  // 5 + 2^24 = 16777221 has the low three bytes 5, 0, 0, the same as object 5.
  std::int32_t big = 5 + (1 << 24);
  EXPECT_EQ(in.ObjectKey(n), in.ObjectKey(big));
  // ObjectKey takes its number by reference: 0 means the object now open and is replaced by that
  // number, hence a variable and not a literal.
  std::int32_t current = 0;
  in.NewObject();
  const std::string key = in.ObjectKey(current);
  EXPECT_EQ(current, in.currentObjectNumber);
  // The standard takes the key length plus five, at most 16: a 128-bit key gives min(16 + 5, 16) =
  // 16 bytes, a 40-bit one would give 10.
  EXPECT_EQ(key.size(), 16u);
  in.WriteEndObj();
  q.EndDoc();
  EXPECT_EQ(ReadAll(dir / "k.pdf").substr(0, 8), "%PDF-1.4");
}

TEST_F(QuireFilters, EmbeddedFontProgramsTakeTheEmbeddedFileFiltersAndEncryption) {
  const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(fs::exists(font));
  for (const std::int32_t mode : {-1, 4096 | 4}) {
    const fs::path pdf = dir / "font.pdf";
    Quire q;
    q.BeginDoc(pdf.string());
    // Three different words, so the font's filters show which one was used: the third, for
    // embedded files, gives Flate and then ASCII85.
    q.SetCompression(2 | (5 << 8), 0, 2 | 8 | (1 << 8));
    if (mode >= 0) q.SetProtection(mode, "proprietario", "utente");
    const std::string family = q.AddFont(font.string());
    ASSERT_FALSE(family.empty()) << q.ErrDescription();
    q.SetFont(family, 12);
    q.BeginPage();
    q.DrawText(50, 60, "Perci\xF2 il quadro \xE8 compilato");
    q.EndDoc();
    ASSERT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    const std::string password = mode >= 0 ? "utente" : "";
    std::string out;
    EXPECT_EQ(RunTool("qpdf --check --password=" + password + " " + Quoted(pdf), &out), 0) << out;
    const std::string bytes = ReadAll(pdf);
    std::smatch m;
    // Encryption covers strings and streams but not dictionaries or references, so the object
    // number is found in the raw bytes in both modes.
    ASSERT_TRUE(std::regex_search(bytes, m, std::regex("/FontFile2 (\\d+) 0 R")));
    EXPECT_EQ(StreamData(pdf, std::stoi(m[1].str()), password), ReadAll(font)) << mode;
    EXPECT_NE(bytes.find("/Filter [/ASCII85Decode /FlateDecode ]\n/Length1 " + std::to_string(fs::file_size(font))),
              std::string::npos);
    RunTool("pdffonts -upw " + Quoted(password) + " " + Quoted(pdf), &out);
    EXPECT_NE(out.find("yes"), std::string::npos) << out;
    RunTool("pdftotext -upw " + Quoted(password) + " " + Quoted(pdf) + " -", &out);
    EXPECT_NE(out.find("il quadro"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace pdf
