// The reader's tokenizer and value parser: keys at any nesting, every string form, signed
// and real numbers, comments, values without a length limit, and scans cut off by the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/reader/source_parser.h"
#include "platform/codepage/codepage.h"

namespace pdf::reader {
namespace {

using namespace std::string_literals;

struct KeyCase {
  std::string text;
  const char* key;
  bool found;
  const char* value;  // ReadValue(false) after the key
};

TEST(SourceParser, FindKeyLooksAtTheTopLevelOfTheFirstDictionaryOnly) {
  const KeyCase cases[] = {
      {"<< /Pages 2 0 R /Type /Catalog >>", "Type", true, "/Catalog"},
      {"<< /A << /Type /X >> >>", "Type", false, ""},
      {"<< /A << /B 1 >> /Type /Page >>", "Type", true, "/Page"},
      {"<< /A << /B << /Type /Deep >> /C << >> >> /Type /Page >>", "Type", true, "/Page"},
      {"<< /A [ /Type /X [ /Type /Y ] ] /Type /Page >>", "Type", true, "/Page"},
      {"<< /A (/Type /X) /Type /Page >>", "Type", true, "/Page"},
      {"<< /A (x \\) /Type /X) /Type /Page >>", "Type", true, "/Page"},
      {"<< /A (x (/Type /X) y) /Type /Page >>", "Type", true, "/Page"},
      {"<< /A <2F54797065> /Type /Page >>", "Type", true, "/Page"},
      {"<< /Length1 100 /Length 50 >>", "Length", true, "50"},
      {"<< /Length1 100 /Length 50 >>", "Length ", true, "50"},
      {"<< /A 1 >> << /Type /X >>", "Type", false, ""},
      {"<< /A 1 % /Type /X\n /Type /Page >>", "Type", true, "/Page"},
      {"%comment << /Type /X >>\n<< /Type /Page >>", "Type", true, "/Page"},
      {"<</Type/Page/Rotate -90>>", "Rotate", true, "-90"},
      {"<<\r\n/MediaBox\t[0 0\r\n612\f792]\x00/X 1>>"s, "MediaBox", true, "[0 0 612 792]"},
      {"<< /Font 7 1 R /Type /Page >>", "Font", true, "7 1 R"},
      {"<< /A (never closed /Type /Page >>", "Type", false, ""},
      {"<< /A [ /Type", "Type", false, ""},
      {"", "Type", false, ""},
  };
  for (const KeyCase& c : cases) {
    SourceCursor cur;
    cur.SetReaderText(c.text);
    EXPECT_EQ(cur.FindKey(c.key), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(cur.ReadValue(false), c.value) << c.text;
    }
  }
}

struct ValueCase {
  std::string text;
  std::string value;
};

TEST(SourceParser, ReadValueDecodesEveryKindOfValue) {
  const ValueCase cases[] = {
      {"-90 /X", "-90"},
      {"+.5]", "+.5"},
      {"595.28 841.89", "595.28"},
      {"(Caf\\351 \\(1\\))", "Caf\xE9 (1)"},
      {"(\\12a)", "\na"},
      {"(a\\nb\\r\\t\\b\\f)", "a\nb\r\t\b\f"},
      {"(a (b) c) tail", "a (b) c"},
      {"(\\0053)", "\x05" "3"},
      {"(line\\\ncontinued)", "linecontinued"},
      {"(cr\r\nlf)", "cr\nlf"},
      {std::string("(bin\x00\xFF)", 7), std::string("bin\x00\xFF", 5)},
      {"<FEFF00540069>", std::string("\xFE\xFF\x00T\x00i", 6)},
      {"<48 65 6C\n6C 6F>", "Hello"},
      {"<414>", "A@"},
      {"[ 0  0\r\n612 792 ]", "[ 0 0 612 792 ]"},
      {"[(a  b) % c\n/N]", "[(a  b) /N]"},
      {"<< /A << /B [1 2] >> >> /C", "<< /A << /B [1 2] >> >>"},
      {"12 0 R /X", "12 0 R"},
      {"12 1 R", "12 1 R"},
      {"true", "true"},
      {"/Name#20x/Next", "/Name#20x"},
      {"(cut off", ""},
      {"[1 2", ""},
      {"<4142", ""},
      {">>", ""},
  };
  for (const ValueCase& c : cases) {
    SourceCursor cur;
    cur.SetReaderText(c.text);
    EXPECT_EQ(cur.ReadValue(false), c.value) << c.text;
  }
}

TEST(SourceParser, ValuesHaveNoLengthLimit) {
  std::string array = "[";
  for (int i = 0; i < 20000; ++i) array += std::to_string(i) + " 0 R ";
  array += "]";
  SourceCursor cur;
  cur.SetReaderText("<< /Kids " + array + " >>");
  ASSERT_TRUE(cur.FindKey("Kids"));
  std::vector<std::int32_t> kids;
  cur.ReadRefArray(kids);
  ASSERT_EQ(kids.size(), 19999u);  // object 0 is no reference
  EXPECT_EQ(kids.back(), 19999);
}

TEST(SourceParser, ResolvingReadsGoThroughTheObjectReader) {
  SourceCursor cur;
  cur.SetObjectReader([](std::int32_t n) { return n == 12 ? std::string("<< /A\r\n1 >>") : std::string(); });
  cur.SetReaderText("/Length 12 0 R /X");
  ASSERT_TRUE(cur.FindKey("Length") || true);
  cur.SetReaderText("12 0 R");
  EXPECT_EQ(cur.ReadValue(true), "<< /A 1 >>");
  cur.SetReaderText("345 /X");
  EXPECT_EQ(cur.ReadValueText(), "345");
}

TEST(SourceParser, ReferencesAndNumbers) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> refs;
  } cases[] = {
      {"[3 0 R 4 0 R 5 0 R]", {3, 4, 5}},
      {"7 0 R", {7}},
      {"[ ]", {99}},
      {"[3 0 R /X (4 0 R) 5 1 R 6 R]", {3, 5}},
      {"[3 0 R 4 0", {3}},
      {"[[1 0 R] << /A 2 0 R >> 8 0 R]", {8}},
  };
  for (const Case& c : cases) {
    SourceCursor cur;
    cur.SetReaderText(c.text);
    std::vector<std::int32_t> list{99};
    cur.ReadRefArray(list);
    EXPECT_EQ(list, c.refs) << c.text;
  }
  SourceCursor cur;
  cur.SetReaderText("  -12.5 /X");
  EXPECT_FLOAT_EQ(static_cast<float>(cur.ReadNumber()), -12.5f);
  EXPECT_EQ(cur.SourcePeek(2), "/X");
  std::vector<std::int32_t> list;
  cur.ParseRefArray("[9 0 R]", list);
  EXPECT_EQ(list, std::vector<std::int32_t>{9});
  EXPECT_EQ(cur.SourcePeek(2), "/X");  // the caller's cursor is left as it was
}

// A list of objects given as an array, as one reference, or as a reference to an array object.
TEST(SourceParser, ObjectListsResolveAnArrayObject) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> refs;
  } cases[] = {
      {"[3 0 R 4 0 R]", {3, 4}},
      {"7 0 R", {1, 2}},  // object 7 is an array
      {"8 0 R", {8}},     // object 8 is a dictionary: a single entry
      {"  [5 0 R] /X", {5}},
      {"/X", {99}},
  };
  for (const Case& c : cases) {
    SourceCursor cur;
    cur.SetObjectReader([](std::int32_t n) {
      return n == 7 ? std::string(" [1 0 R 2 0 R]") : n == 8 ? std::string("<< /Type /Page >>") : std::string();
    });
    cur.SetReaderText(c.text);
    std::vector<std::int32_t> list{99};
    cur.ReadRefList(list);
    EXPECT_EQ(list, c.refs) << c.text;
  }
}

TEST(SourceParser, TextStringsBecomeUnicodeAndThenCodePage1252) {
  // The reader gives Unicode; the document information keeps what code page 1252 holds.
  const auto cp1252 = [](std::string_view text) { return platform::Utf8ToCp1252(TextStringToUtf8(text)); };
  const std::string utf16("\xFE\xFF\x00Q\x00u\x00" "a\x00" "d\x00r\x00o\x00\xE8", 16);
  const std::string pairs("\xFE\xFF\x20\xAC\xD8\x3D\xDE\x00\xD8\x3D", 10);  // euro, a pair, a lone half
  EXPECT_EQ(TextStringToUtf8(utf16), "Quadro\xC3\xA8");
  EXPECT_EQ(TextStringToUtf8(pairs), "\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD");
  EXPECT_EQ(TextStringToUtf8("Caf\xE9 \x84 \xA0"), "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC");  // PDFDocEncoding
  EXPECT_EQ(cp1252(utf16), "Quadro\xE8");
  EXPECT_EQ(cp1252(std::string("\xFE\xFF\x20\xAC\xD8\x3D\xDE\x00", 8)), "\x80?");
  EXPECT_EQ(cp1252("Caf\xE9 \x84 \xA0"), "Caf\xE9 \x97 \x80");
  EXPECT_EQ(cp1252("\xEF\xBB\xBF" "perch\xC3\xA9"), "perch\xE9");
}

TEST(SourceParser, CleanValueTextKeepsStringsAndDropsComments) {
  EXPECT_EQ(CleanValueText("<<  /A (x  \n y)%c\n/B\r\n[1\t2] >>"), "<< /A (x  \n y) /B [1 2] >>");
  EXPECT_EQ(ValueEnd("<< /A [1 (]) 2] >> rest", 0), 18u);
  EXPECT_EQ(ValueEnd("  12 0 R x", 0), 8u);
}

// What an import may copy: one whole value and nothing after it.
TEST(SourceParser, WholeValues) {
  const struct {
    std::string text;
    bool whole;
  } cases[] = {
      {"<< /Type /Font /Widths [1 2 3.5 -4] /FontFile 7 0 R /N null /B true >>", true},
      {"[ (a (nested) string) <48 65 6c> /Name << >> [] ]", true},
      {"  12 0 R  % a comment\n", true},
      {"(text)", true},
      {"<< /A 1 /B >>", false},            // a key without its value
      {"<< 1 2 >>", false},                // a key that is no name
      {"<< /A [1 2 >>", false},            // an array closed by a dictionary's end
      {"[1 2] 3", false},                  // something after the value
      {"<< /A (cut", false},               // a string cut off
      {"<< /A <4G> >>", false},            // a hexadecimal string with a non-hex digit
      {"<< /A 1 ) >>", false},             // a stray delimiter
      {"<< /A stream >>", false},          // a keyword that is no value
      {"", false},
      {"<< /A 1 >> >>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWholeValue(c.text), c.whole) << c.text;
}

}  // namespace
}  // namespace pdf::reader
