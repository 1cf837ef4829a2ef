// Page-wide form objects: which pages draw a recorded object by itself, under or over the
// page's own content, and the annotations recorded inside it.
#include <gtest/gtest.h>

#include <set>

#include "pdf/document/quire_internals.h"
#include "pdf/pdf_test_files.h"

namespace pdf {
namespace {

// Records form objects, begins pages and searches the pending page content for the operators that
// draw them. Where an object lands relative to the page's own operators shows its layer, since
// later content paints over earlier. The content is read before EndPage, while it is still
// pending.
class PageObjects : public test_files::TempDirTest {};

TEST_F(PageObjects, OptionBitsChooseThePagesAndTheLayer) {
  // Bit 1 picks page 1, 2 the even pages and 4 the odd ones; 8 takes page 1 away even when 1 asks
  // for it, and 16 moves the drawing to the page's end. So 12 (4 + 8) gives 3 and 5, while 8 or 16
  // alone picks no page.
  const struct {
    std::int32_t options;
    std::set<int> pages;
    bool atEnd;
  } cases[] = {
      {7, {1, 2, 3, 4, 5}, false}, {23, {1, 2, 3, 4, 5}, true}, {15, {2, 3, 4, 5}, false},
      {1, {1}, false},             {4, {1, 3, 5}, false},       {2, {2, 4}, false},
      {6, {1, 2, 3, 4, 5}, false}, {12, {3, 5}, false},         {10, {2, 4}, false},
      {8, {}, false},              {16, {}, true},              {9, {}, false},
      {0, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    Quire q;
    ASSERT_FALSE(q.BeginDoc((dir / "objects.pdf").string()).empty());
    q.BeginObject("mark", c.options);
    q.DrawLine(0, 0, 10, 10);
    q.EndObject();
    Internals(q).formObjects.back().annotationRefs = "77 0 R ";
    const std::string line = "q /" + ResourcePrefix(q) + "mark Do Q";
    for (int p = 1; p <= 5; ++p) {
      q.BeginPage();
      // Read before the end objects are drawn, so a match here can only come from BeginPage.
      const bool atStart = PendingContent(q).find(line) != std::string::npos;
      q.SetLineWidth(0.111f * static_cast<float>(p));  // the page's own content
      Internals(q).DrawPageObjects(true);
      const std::string& content = PendingContent(q);
      // The width set above marks the page's own content: page 3 searches for "0.333 w".
      const std::size_t at = content.find(line), text = content.find("0." + std::string(3, static_cast<char>('0' + p)) + " w");
      const bool drawn = at != std::string::npos;
      EXPECT_EQ(drawn, c.pages.count(p) == 1) << "page " << p;
      if (drawn) {
        EXPECT_EQ(atStart, !c.atEnd) << "page " << p;
        EXPECT_EQ(at > text, c.atEnd) << "page " << p;
        EXPECT_NE(Internals(q).pageAnnots.find("77 0 R"), std::string::npos);
      }
      // Emptied so that a reference found on a later page was added by that page's drawing.
      Internals(q).pageAnnots.clear();
      Internals(q).formObjects.back().options = 0;  // EndPage would draw an end object again
      q.EndPage();
      // Restored for the next BeginPage, which reads the options again.
      Internals(q).formObjects.back().options = c.options;
    }
    q.EndDoc();
  }
}

TEST_F(PageObjects, ObjectsBegunLaterLieOver) {
  Quire q;
  ASSERT_FALSE(q.BeginDoc((dir / "order.pdf").string()).empty());
  for (const char* name : {"first", "second"}) {
    q.BeginObject(name, 7);
    q.DrawLine(0, 0, 10, 10);
    q.EndObject();
  }
  // Option 7 lacks bit 16, so both objects are already drawn when this returns.
  q.BeginPage();
  const std::string& content = PendingContent(q);
  const std::size_t a = content.find("/" + ResourcePrefix(q) + "first Do"),
                    b = content.find("/" + ResourcePrefix(q) + "second Do");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(a, b);
  q.EndDoc();
  std::string out;
  EXPECT_EQ(test_files::QpdfCheck(dir / "order.pdf", &out), 0) << out;
}

}  // namespace
}  // namespace pdf
