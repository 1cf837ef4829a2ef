// Document settings, transparency, form objects, patterns, gradients and failures, checked in
// the written files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../pdf_test_files.h"
#include "pdf/document/quire.h"
#include "quire_internals.h"
#include "platform/process/process.h"

namespace pdf {
namespace {
namespace fs = std::filesystem;

using test_files::ReadAll;
// Draws small documents with Quire and looks for exact runs of bytes in the finished files:
// catalog entries, graphics states, form objects, patterns, page streams. Write is the usual path:
// it runs an optional setup before BeginDoc, draws, ends the document, requires that no error was
// recorded and that qpdf accepts the file, and returns the bytes. It also stores the prefix that
// resource names carry, which is therefore usable only afterwards. Tests that expect an error, or
// that look at files on disk, handle a Quire of their own. The searches depend on the writer's
// exact spacing and line ends.
const auto& Check = test_files::QpdfCheck;

// The whole file is searched, so a name is counted both where it is defined and where it is used
// unless the searched text tells the two apart, as the " gs" after a graphics state name does.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The data of every page content stream, in the order written.
std::vector<std::string> PageStreams(const std::string& f) {
  std::vector<std::string> streams;
  // A page is recognized by the matrix that opens its content and turns the y axis downwards. A
  // tiling cell can open with the same bytes, so this suits documents without tilings.
  for (std::size_t at = f.find("stream\n1 0 0 -1 "); at != std::string::npos; at = f.find("stream\n1 0 0 -1 ", at + 1)) {
    // Skips the seven bytes of "stream\n", so the data begins at the matrix itself.
    const std::size_t start = at + 7;
    streams.push_back(f.substr(start, f.find("\nendstream", start) - start));
  }
  return streams;
}

class QuireFeatures : public test_files::TempDirTest {
 protected:
  // Writes a document drawn by `draw` and returns its bytes, after qpdf has checked it.
  std::string Write(const std::function<void(Quire&)>& draw, const std::function<void(Quire&)>& before = {}) {
    Quire q;
    // For settings that are to be in place before the document is opened, such as PDF/A and the
    // viewer preferences.
    if (before) before(q);
    // Numbered so that a test can write several documents without replacing an earlier one.
    const fs::path path = dir / ("doc" + std::to_string(++documents) + ".pdf");
    q.BeginDoc(path.string());
    draw(q);
    q.EndDoc();
    // An error stays recorded after later calls succeed, so one check at the end covers the whole
    // drawing.
    EXPECT_EQ(q.ErrNumber(), 0) << q.ErrDescription();
    prefix = ResourcePrefix(q);
    std::string out;
    EXPECT_EQ(Check(path, &out), 0) << out;
    return ReadAll(path);
  }
  static std::string Catalog(const std::string& f) {
    // The catalog must be present: if it is not found, substr throws and the test fails there.
    const std::size_t at = f.find("<< /Type /Catalog");
    return f.substr(at, f.find("endobj", at) - at);
  }
  int documents = 0;
  std::string prefix;
};

// One set of flags with the catalog text and the file header it should give.
struct PreferenceCase {
  std::int32_t mode;
  bool bookmark;
  const char* lines;    // the catalog's lines after /Metadata
  const char* version;
};

class Preferences : public QuireFeatures, public ::testing::WithParamInterface<PreferenceCase> {};

TEST_P(Preferences, CatalogLinesAndVersion) {
  const PreferenceCase& c = GetParam();
  const std::string f = Write([&](Quire& q) {
    q.SetViewerPreferences(c.mode);
    if (c.bookmark) q.AddBookmark("Capitolo", 1);
  });
  const std::string catalog = Catalog(f);
  // The entries before /Metadata and the reference on its line are skipped, as they do not depend
  // on the flags.
  const std::string tail = catalog.substr(catalog.find("/Metadata"));
  EXPECT_EQ(tail.substr(tail.find('\n') + 1), std::string(c.lines) + "\n>>\n");
  EXPECT_EQ(f.substr(0, 8), c.version);
}

// Flag 8192 + 2 asks for the outline panel, but the entry appears only if the document has a
// bookmark. Flags 8 and 16 choose page modes that came with later PDF versions, so the header
// rises to 1.5 and 1.6. The sign matters for 32768: the negative value gives a two-column layout,
// the positive one gives none.
INSTANTIATE_TEST_SUITE_P(
    Table, Preferences,
    ::testing::Values(
        PreferenceCase{3, false, "/ViewerPreferences <<  >>", "%PDF-1.3"},
        PreferenceCase{8192 + 2, false, "/ViewerPreferences <<  >>", "%PDF-1.3"},
        PreferenceCase{8192 + 2, true, "/PageMode /UseOutlines\r/ViewerPreferences <<  >>", "%PDF-1.3"},
        PreferenceCase{-32768, false, "/PageLayout /TwoColumnLeft\r/ViewerPreferences <<  >>", "%PDF-1.3"},
        PreferenceCase{32768, false, "/ViewerPreferences <<  >>", "%PDF-1.3"},
        PreferenceCase{65536 + 1, false, "/PageLayout /TwoColumnRight\r/PageMode /FullScreen\r/ViewerPreferences <<  >>", "%PDF-1.3"},
        PreferenceCase{8, false, "/PageMode /UseOC\r/ViewerPreferences <<  >>", "%PDF-1.5"},
        PreferenceCase{16, false, "/PageMode /UseAttachments\r/ViewerPreferences <<  >>", "%PDF-1.6"},
        PreferenceCase{32 + 64 + 128 + 512 + 4096, false,
                       "/ViewerPreferences << /HideMenubar true /HideToolbar true /HideWindowUI true "
                       "/CenterWindow true /FitWindow true  >>",
                       "%PDF-1.3"}));

TEST_F(QuireFeatures, PdfaNamesItsOutputProfileAndDropsLaterFeatures) {
  const std::string f = Write(
      [](Quire& q) {
        q.BeginPage();
        q.SetAlpha(50);  // no transparency in PDF/A-1
        q.SetBlend(2);
      },
      [](Quire& q) {
        // PDF/A is switched on first, so the preference after it, which would otherwise raise the
        // file to version 1.5, is dropped.
        q.SetPDFa(true);
        q.SetViewerPreferences(8);
      });
  EXPECT_EQ(f.substr(0, 9), "%PDF-1.4\n");
  EXPECT_EQ(f.find("/ExtGState"), std::string::npos);
  EXPECT_EQ(f.find("/PageMode"), std::string::npos);
  EXPECT_NE(f.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos);
  const std::size_t intent = f.find("/Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (Custom) /Info (RGB gamma 2.2) /DestOutputProfile ");
  ASSERT_NE(intent, std::string::npos);
  EXPECT_NE(Catalog(f).find("/OutputIntents ["), std::string::npos);
  const std::size_t profile = f.find("<</N 3 \n/Length ");
  ASSERT_NE(profile, std::string::npos);
  const std::size_t data = f.find("stream\n", profile) + 7;
  const std::string icc = f.substr(data, f.find("\nendstream", data) - data);
  ASSERT_GE(icc.size(), 128u);
  // An ICC profile starts with its own size as four big-endian bytes. Only the lower two are read,
  // which is enough for a profile under 65536 bytes.
  const auto size = (static_cast<unsigned char>(icc[2]) << 8) | static_cast<unsigned char>(icc[3]);
  EXPECT_EQ(static_cast<std::size_t>(size), icc.size());
  // Fixed fields of the ICC header: a monitor profile, RGB data and XYZ as connection space. The
  // signature "acsp" follows at byte 36.
  EXPECT_EQ(icc.substr(12, 12), "mntrRGB XYZ ");
  EXPECT_EQ(icc.substr(36, 4), "acsp");
}

// Values outside the range are brought to its nearest end: -5 gives 0, 250 gives 100 and blend 99
// gives 15, Luminosity. Setting 50 twice writes the operator twice but shares one object. The fill
// and line variants set only /ca or only /CA.
TEST_F(QuireFeatures, OneGraphicsStateObjectPerValue) {
  const std::string f = Write([](Quire& q) {
    q.BeginPage();
    q.SetAlpha(50);
    q.SetAlpha(50);
    q.SetAlpha(-5);
    q.SetAlpha(250);
    q.SetAlphaFill(20);
    q.SetAlphaLine(20);
    q.SetBlend(99);
  });
  EXPECT_EQ(f.substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(Count(f, "<</Type /ExtGState /ca 0.5 /CA 0.5 /BM /Normal >>"), 1u);
  EXPECT_EQ(Count(f, "/" + prefix + "GS_50 gs"), 2u);
  EXPECT_NE(f.find("<</Type /ExtGState /ca 0 /CA 0 /BM /Normal >>"), std::string::npos);
  EXPECT_NE(f.find("/" + prefix + "GS_100 gs"), std::string::npos);
  EXPECT_NE(f.find("<</Type /ExtGState /ca 0.2 /BM /Normal >>"), std::string::npos);
  EXPECT_NE(f.find("<</Type /ExtGState /CA 0.2 /BM /Normal >>"), std::string::npos);
  EXPECT_NE(f.find("<</Type /ExtGState /BM /Luminosity >>"), std::string::npos);
  EXPECT_NE(f.find("/" + prefix + "GSB_15 gs"), std::string::npos);
  EXPECT_NE(f.find("/ExtGState << /" + prefix + "GS_50 "), std::string::npos);
}

// The options of a form object, the pages it should appear on, and whether it is placed after the
// page's own drawing.
struct PlacementCase {
  std::int32_t options;
  std::vector<int> pages;  // pages (1..4) that show the object
  bool atEnd;
};

class Placement : public QuireFeatures, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, FormObjectsPlacedOnTheChosenPages) {
  const PlacementCase& c = GetParam();
  const std::string f = Write([&](Quire& q) {
    q.BeginObject("logo", c.options);
    q.DrawRect(0, 0, 10, 10);
    q.EndObject();
    for (int p = 1; p <= 4; ++p) {
      q.BeginPage();
      // A mark on each page, against which the place of the object can be measured.
      q.DrawLine(0, 0, 1, 1);
    }
  });
  const std::vector<std::string> streams = PageStreams(f);
  ASSERT_EQ(streams.size(), 4u);
  const std::string line = "\rq /" + prefix + "logo Do Q";
  for (int p = 1; p <= 4; ++p) {
    const bool shown = std::find(c.pages.begin(), c.pages.end(), p) != c.pages.end();
    const std::size_t at = streams[static_cast<std::size_t>(p - 1)].find(line);
    EXPECT_EQ(at != std::string::npos, shown) << "page " << p;
    if (shown) {
      // " l\r" is the end of the line drawn on the page; an object found after it was placed at
      // the end of the content, one found before it at the start.
      EXPECT_EQ(at > streams[static_cast<std::size_t>(p - 1)].find(" l\r"), c.atEnd) << "page " << p;
    }
  }
}

// With 7 the object shows on all four pages, and adding 16, which gives 23, moves it behind the
// drawing. With 2 it shows on even pages, with 1 on the first only, with 12 on page 3 only, and
// with 0 it is defined but never placed.
INSTANTIATE_TEST_SUITE_P(Table, Placement,
                         ::testing::Values(PlacementCase{7, {1, 2, 3, 4}, false},
                                           PlacementCase{23, {1, 2, 3, 4}, true},
                                           PlacementCase{12, {3}, false}, PlacementCase{2, {2, 4}, false},
                                           PlacementCase{1, {1}, false}, PlacementCase{0, {}, false}));

TEST_F(QuireFeatures, GradientsAndTilingPatterns) {
  {
    Quire q;
    q.BeginDoc((dir / "refused.pdf").string());
    // Refused because the two ends are in different colour spaces: "Red" is RGB, while a
    // percentage is a grey.
    q.AddGradient("mixed", 0, "Red", "%100", 0, 0, 10, 0);
    EXPECT_EQ(q.ErrNumber(), 5);
    q.Abort();
    q.BeginDoc((dir / "refused.pdf").string());
    q.AddGradient("round", 0, "Red", "Blue", 0, 0, 10, 0);
    q.AddGradient("ROUND", 0, "Red", "Blue", 0, 0, 10, 0);  // alias taken
    EXPECT_EQ(q.ErrNumber(), 5);
  }
  // Written again without refusals, so the document is checked as a whole.
  const std::string g = Write([](Quire& q) {
    q.AddGradient("round", 1, "Red", "Blue", 0, 0, 10, 10, 0, 5, true);
    q.AddGradient("Fade", 0, "%0", "%100", 0, 0, 10, 0);
    // The final 1 makes an uncoloured pattern, /PaintType 2 in the file: the cell gives only the
    // shape, and the colour comes with each use.
    q.BeginTiling("cell", 0, 0, 10, 10, 10, 10, 1);
    // An uncoloured cell may not set colours, so this must leave nothing in its stream. The check
    // below finds only the matrix, the rectangle and the painting operator.
    q.SetColorFill("Green");
    q.DrawRect(0, 0, 5, 5, 5);
    q.EndTiling();
    q.BeginPage();
    // Pattern names ignore case: "round" was defined, and the file holds it as ROUND.
    q.SetColorFill("ROUND");
    q.DrawRect(0, 0, 100, 100, 5);
    // The part after the bar is the colour for the uncoloured cell, written as 1 0 0 ahead of the
    // pattern name.
    q.SetColorFill("cell|#FF0000");
    q.DrawRect(0, 100, 100, 100, 5);
  });
  // /Coords holds centre and radius of both circles: (0, 0) with 0 and (10, 10) with 5. The last
  // argument extends the shading beyond the first circle only.
  EXPECT_NE(g.find("/ColorSpace /DeviceRGB\r/ShadingType 3 /Coords [0 0 0 10 10 5]\r/Extend [true false] "), std::string::npos);
  EXPECT_NE(g.find("/C0 [1 0 0] /C1 [0 0 1] /N 1 >>]"), std::string::npos);
  EXPECT_NE(g.find("/ColorSpace /DeviceGray\r/ShadingType 2 /Coords [0 0 10 0]"), std::string::npos);
  // Percentages count black, while DeviceGray counts white, so %0 becomes 1 and %100 becomes 0.
  EXPECT_NE(g.find("/C0 [1] /C1 [0]"), std::string::npos);
  EXPECT_NE(g.find("/PaintType 2\r/TilingType 1\r/BBox [0 0 10 10]\r/Resources 3 0 R\r/XStep 10 /YStep 10"), std::string::npos);
  // The cell is 10 high, so the matrix mirrors y and moves it up by 10 to keep the origin at the
  // top left.
  EXPECT_NE(g.find("stream\n1 0 0 -1 0 10 cm\r0 0 5 5 re\rf*\nendstream"), std::string::npos);
  EXPECT_NE(g.find("/CS-RGB [ /Pattern /DeviceRGB ]"), std::string::npos);
  EXPECT_NE(g.find("/Pattern cs /" + prefix + "ROUND scn"), std::string::npos);
  EXPECT_NE(g.find("/CS-RGB cs 1 0 0 /" + prefix + "CELL scn"), std::string::npos);
}

TEST_F(QuireFeatures, TransitionsRotationLabelsAndReopenedPages) {
  std::int32_t refused = 0;
  {
    Quire q;
    q.BeginDoc((dir / "refused.pdf").string());
    q.BeginOnPage(1);  // no such page: refused
    refused = q.ErrNumber();
  }
  EXPECT_EQ(refused, 9);
  const std::string g = Write([](Quire& q) {
    q.SetPageTransition(13);
    q.SetPageView(3);
    q.SetLabel(4, "A-", 5);
    q.BeginPage();
    // Turns off the transition for the second page; the count of one below shows that the first
    // page keeps its own and the second has none.
    q.SetPageTransition(0);
    q.BeginPage();
    q.EndPage();
    q.BeginOnPage(1);
    q.EndOnPage();
  });
  // The view was set once and holds for both pages.
  EXPECT_EQ(Count(g, "/Rotate 90\r"), 2u);
  EXPECT_EQ(Count(g, "/Resources 2 0 R\r/Dur 1 /Trans << /Type /Trans /D 1 /S /Dissolve >> >>"), 1u);
  EXPECT_NE(g.find("/PageLabels << /Nums [ 0 <<  /S /A /P (A-) /St 5 >>  ] >>"), std::string::npos);
  // Reopening a page starts a separate stream, which sets the fill and line colours again even if
  // nothing is drawn after them.
  EXPECT_NE(g.find("stream\n\r0 0 0 rg\r0 0 0 RG\nendstream"), std::string::npos);  // the reopened page
  // The first page now lists two streams, its original content and then the reopened part.
  EXPECT_NE(g.find("/Contents [5 0 R 8 0 R ] "), std::string::npos);
}

TEST_F(QuireFeatures, LocalSpacesBalanceInEveryContentTheyAreBegunIn) {
  const std::string f = Write([](Quire& q) {
    q.BeginPage();
    q.BeginSpace(10, 10);  // on the page
    q.BeginObject("logo");
    q.EndSpace();  // the page's space is not closed inside the object
    q.BeginSpace(1, 1);
    q.DrawRect(0, 0, 5, 5, 1);  // left open in the object: closed by EndObject
    q.EndObject();
    q.BeginTiling("righe", 0, 0, 4, 4, 4, 4);
    q.BeginSpace(0, 0, 2, 2);
    q.EndTiling();
    q.DrawObject("logo");
    q.EndSpace();  // closes the page's space
    q.BeginSpace(5, 5);
    q.BeginPage();  // the second space closes with its page
    q.EndSpace();   // nothing open on page 2: nothing written
  });
  std::size_t streams = 0;
  // Follows q and Q through every content stream by itself, since a viewer expects the graphics
  // state to balance within each one.
  for (std::size_t at = f.find("stream\n"); at != std::string::npos; at = f.find("stream\n", at + 1)) {
    const std::size_t start = at + 7, end = f.find("\nendstream", start);
    // "stream\n" is also the end of "endstream\n", so hits preceded by "end" are passed over.
    if (f.compare(at - 3, 3, "end") == 0 || end == std::string::npos) continue;
    std::string data = f.substr(start, end - start);
    // The XMP metadata is a stream too, but its text is not drawing operators.
    if (data.find("<?xpacket") != std::string::npos) continue;
    for (char& c : data)
      if (c == '\r' || c == '\n') c = ' ';
    std::istringstream tokens(data);
    int depth = 0, opened = 0;
    for (std::string t; tokens >> t;) {
      if (t == "q") ++depth, ++opened;
      if (t == "Q") --depth;
      // Checked at each step, because a Q ahead of its q could still leave a total of zero at the
      // end.
      EXPECT_GE(depth, 0) << data;
    }
    EXPECT_EQ(depth, 0) << data;
    if (opened > 0) ++streams;
  }
  EXPECT_EQ(streams, 3u);  // the object, the pattern and page 1 hold spaces
}

TEST_F(QuireFeatures, AnObjectPlacedButNeverEndedStillHasADefinition) {
  const std::string f = Write([](Quire& q) {
    q.BeginPage();
    // Placing an object that is never defined leaves a reference in the page. EndDoc has to supply
    // a form for it, here an empty one with a zero box, or the reference would lead nowhere.
    q.DrawObject("ghost");
    q.BeginObject("open");
    q.DrawRect(0, 0, 1, 1);  // left open: EndDoc ends it
  });
  EXPECT_NE(f.find("/Subtype /Form /FormType 1 /Name /" + prefix + "ghost\r/BBox [0 0 0 0]"), std::string::npos);
  EXPECT_NE(f.find("/XObject <<\r/" + prefix + "open "), std::string::npos);
  EXPECT_EQ(f.find("##"), std::string::npos);
}

TEST_F(QuireFeatures, OpenDocHandsTheFinishedFileToTheDesktopHandler) {
  // Replaces the desktop's handler with a program that simply succeeds, so no viewer opens during
  // the test.
  platform::SetDesktopHandlerForTests("/bin/true");
  Quire q;
  q.BeginDoc((dir / "open.pdf").string());
  EXPECT_FALSE(q.OpenDoc());
  EXPECT_EQ(q.ErrSource(), "Quire.OpenDoc");
  q.EndDoc();
  EXPECT_TRUE(q.OpenDoc());
  // The handler is shared by the whole process, so it is put back for the tests that follow.
  platform::SetDesktopHandlerForTests({});
}

TEST_F(QuireFeatures, AFailedWriteLeavesNoFileAndSaysSo) {
  const fs::path path = dir / "big.pdf";
  { std::ofstream(path) << "old"; }
  // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error that Quire can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  Quire q;
  q.BeginDoc(path.string());
  q.SetFont("CourierNew", 10);
  // The text alone comes to 20 * 60 * 80 = 96000 bytes, and the operators around each line carry
  // the file past the limit of 100000.
  for (int p = 0; p < 20; ++p) {
    q.BeginPage();
    for (int i = 0; i < 60; ++i) q.DrawText(10, 10 + 12 * i, std::string(80, 'x'));
  }
  q.EndDoc();
  // Restored before the checks, so that the limit cannot affect anything the test run itself
  // writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(q.ErrNumber(), 61);
  // The earlier file keeps its content, since a document takes over the target's name only once it
  // is complete.
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_FALSE(q.OpenDoc());
}

// A link, a FIFO or a folder link planted at the target: BeginDoc refuses it, or EndDoc
// when it is planted while the document is written; what it names is never written.
TEST_F(QuireFeatures, TheWorkingFileIsNotHandedToAProgramStartedMeanwhile) {
  // A program started while a document is written must not inherit the working file (and its
  // lock), or the start-up clean-up of killed runs' files would never take it.
  const fs::path target = dir / "held.pdf";
  Quire q;
  q.BeginDoc(target.string());
  ASSERT_EQ(q.ErrNumber(), 0);
  q.BeginPage();
  std::size_t held = 0;
  // On Linux each entry here is a link named after an open descriptor and leading to its file.
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const fs::path to = fs::read_symlink(e.path(), ec);
    // Keeps only descriptors on files in the test's folder under a name other than the target's,
    // which is how the working file appears while the document is open.
    if (ec || to.parent_path() != dir || to.filename() == target.filename()) continue;
    ++held;
    const int flags = ::fcntl(std::stoi(e.path().filename().string()), F_GETFD);
    EXPECT_NE(flags & FD_CLOEXEC, 0) << to;
  }
  // Without this the test would also pass if the loop had found no working file to look at.
  EXPECT_GE(held, 1u);
  q.EndDoc();
  EXPECT_EQ(q.ErrNumber(), 0);
}

TEST_F(QuireFeatures, ALinkOrAFifoAtTheTargetIsNeverWrittenThrough) {
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  { std::ofstream(outside / "victim") << "outside"; }
  const fs::path home = dir / "home";
  fs::create_directories(home / "drive_c" / "stampe");
  ::setenv("MOVARA_HOME", home.c_str(), 1);
  // The planting is a function, run just before its own case, because two cases use the same
  // target and cannot be in place together.
  struct Case {
    const char* label;
    fs::path target;
    std::function<void()> plant;
  } cases[] = {
      {"link in the data root", home / "drive_c/stampe/770.pdf",
       [&] { fs::create_symlink(outside / "victim", home / "drive_c/stampe/770.pdf"); }},
      {"folder link in the data root", home / "drive_c/link/770.pdf",
       [&] { fs::create_symlink(outside, home / "drive_c/link"); }},
      {"link elsewhere", dir / "770.pdf", [&] { fs::create_symlink(outside / "victim", dir / "770.pdf"); }},
      {"fifo", dir / "770.pdf", [&] { ASSERT_EQ(::mkfifo((dir / "770.pdf").c_str(), 0600), 0); }},
  };
  // The file count matters as well as the text: writing through the folder link would leave the
  // victim as it is but add a 770.pdf beside it.
  const auto untouched = [&] {
    return ReadAll(outside / "victim") == "outside" &&
           std::distance(fs::directory_iterator(outside), fs::directory_iterator()) == 1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.plant();
    Quire q;
    q.BeginDoc(c.target.string());
    EXPECT_EQ(q.ErrNumber(), 75);
    // Drawing and ending after the refusal must still be harmless, as a caller may not look at the
    // error until the end.
    q.BeginPage();
    q.EndDoc();
    EXPECT_TRUE(untouched());
    // In the folder link case the link itself is removed, since the target is a name inside it.
    // Removing a symbolic link leaves what it points to alone.
    fs::remove(fs::path(c.target).parent_path().filename() == "link" ? home / "drive_c/link" : c.target);
  }
  // Planted between BeginDoc and EndDoc.
  Quire q;
  q.BeginDoc((home / "drive_c/stampe/770.pdf").string());
  ASSERT_EQ(q.ErrNumber(), 0);
  q.BeginPage();
  // BeginDoc has already accepted the name, so only the check made when the file is put in place
  // can notice the link.
  fs::create_symlink(outside / "victim", home / "drive_c/stampe/770.pdf");
  q.EndDoc();
  // The commit's own cause, not a refused permission.
  EXPECT_EQ(q.ErrNumber(), 75);
  // rfind with position 0 can match only at the start, so this tests how the message begins. Its
  // accented letter is a single byte, not UTF-8.
  EXPECT_EQ(q.ErrDescription().rfind("Al nome del file c'\xE8 un collegamento simbolico - ", 0), 0u);
  EXPECT_TRUE(fs::is_symlink(home / "drive_c/stampe/770.pdf"));
  // Only the planted link is left, so the working file was removed when the commit failed.
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "drive_c/stampe"), fs::directory_iterator()), 1);
  EXPECT_TRUE(untouched());
  fs::remove(home / "drive_c/stampe/770.pdf");
  // A folder made at the name while the document is written.
  Quire f;
  f.BeginDoc((home / "drive_c/stampe/770.pdf").string());
  ASSERT_EQ(f.ErrNumber(), 0);
  f.BeginPage();
  // The same late change with a folder: EndDoc must report it with its own message, keep the
  // folder and clear away the working file.
  fs::create_directory(home / "drive_c/stampe/770.pdf");
  f.EndDoc();
  EXPECT_EQ(f.ErrNumber(), 75);
  EXPECT_EQ(f.ErrDescription().rfind("Il percorso indica una cartella, non un file - ", 0), 0u);
  EXPECT_TRUE(fs::is_directory(home / "drive_c/stampe/770.pdf"));
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "drive_c/stampe"), fs::directory_iterator()), 1);
  ::unsetenv("MOVARA_HOME");
}

}  // namespace
}  // namespace pdf
