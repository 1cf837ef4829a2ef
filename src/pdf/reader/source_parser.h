#pragma once
// The reader's cursor and value parser over the text of one source object at a time.
// Texts are byte strings (one char per byte of the source file). Positions are 0-based.
//
// The tokenizer knows the whole PDF lexical set: the six whitespace bytes, "%" comments,
// literal strings with nested parentheses and escapes, hexadecimal strings with blanks,
// names, numbers with a sign or a point, dictionaries and arrays at any depth. Every scan
// stops at the end of the text.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf::reader {

bool IsBlank(unsigned char c);      // NUL, tab, LF, FF, CR, space
bool IsDelimiter(unsigned char c);  // ( ) < > [ ] { } / %
inline bool IsRegular(unsigned char c) { return !IsBlank(c) && !IsDelimiter(c); }

enum class TokenKind : std::uint8_t {
  End,          // nothing more in the text
  DictOpen,     // <<
  DictClose,    // >>
  ArrayOpen,    // [
  ArrayClose,   // ]
  String,       // ( ... ) with its parentheses
  HexString,    // < ... > with its brackets
  Name,         // /Name
  Regular,      // a number, a keyword (R, obj, true, stream ...)
  Other,        // a stray delimiter: ) > { }
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t begin = 0, end = 0;  // [begin, end) in the text
};

// Position of the first byte at or after pos that is neither whitespace nor in a comment.
std::size_t SkipBlanksAt(std::string_view text, std::size_t pos);
// The token that starts at the first non-blank byte at or after pos.
Token NextToken(std::string_view text, std::size_t pos);
// End of the whole value (a compound with everything inside it) starting at or after pos;
// npos when the value is cut off by the end of the text or nothing is there.
std::size_t ValueEnd(std::string_view text, std::size_t pos);
// True when the text is one whole value and nothing after it: every compound closed, every
// dictionary key a name with a value, every token a string, name, number, reference or one
// of true, false and null, no string or hexadecimal string cut off or with a non-hex digit.
bool IsWholeValue(std::string_view text);
// A reference "n g R" whose first token is t: true with its numbers and the end of its "R".
bool ReferenceAt(std::string_view text, const Token& t, std::int64_t& number,
                 std::int64_t& generation, std::size_t& end);
// A value text on one line: runs of whitespace and comments outside strings become one
// space, strings are kept byte for byte, the ends are trimmed.
std::string CleanValueText(std::string_view text);
// Parses a whole number made only of digits (no sign); false when it is not one or too big.
bool ParseUnsigned(std::string_view digits, std::int64_t& value);
// Parses a PDF number (sign, digits, one point); false when the token is not a number.
bool ParseNumber(std::string_view token, double& value);
// The bytes of a literal string body (without its parentheses), escapes decoded.
std::string UnescapeString(std::string_view body);
// The bytes of a hexadecimal string body (without its brackets); whitespace is skipped and
// a last unpaired digit counts as followed by 0. False when a byte is not a hex digit.
bool DecodeHexString(std::string_view body, std::string& out);
// A text string of the document (PDFDocEncoding, or UTF-16BE after its byte-order mark, or
// UTF-8 after its mark) as UTF-8; a lone surrogate becomes U+FFFD.
std::string TextStringToUtf8(std::string_view bytes);

// The cursor: a text and the position of the next byte to read.
class SourceCursor {
 public:
  // Reads the text of a referenced object for the resolving reads (ReadValueText).
  using ObjectTextFn = std::function<std::string(std::int32_t)>;

  void SetObjectReader(ObjectTextFn fn) { objectText = std::move(fn); }

  void SetReaderText(std::string text) {
    readerText = std::move(text);
    readerPos = 0;
  }
  const std::string& SourceText() const { return readerText; }
  std::size_t SourceLength() const { return readerText.size(); }
  std::size_t SourceGetPos() const { return readerPos; }
  void SourceSetPos(std::size_t pos) { readerPos = pos < readerText.size() ? pos : readerText.size(); }
  void SourceAdvance(std::size_t count) { SourceSetPos(readerPos + count); }
  // Position of the first occurrence at or after start; npos when absent.
  std::size_t SourceFind(std::string_view what, std::size_t start) const {
    return readerText.find(what, start);
  }
  std::string SourcePeek(std::size_t length) const { return readerText.substr(readerPos, length); }

  // The saved pair of text and position, for the reads that must leave the caller's scan
  // as it was.
  struct Saved {
    std::string text;
    std::size_t pos;
  };
  Saved Save() const { return {readerText, readerPos}; }
  void Restore(Saved s) {
    readerText = std::move(s.text);
    readerPos = s.pos;
  }

  void SkipBlanks();
  // The number at the cursor (0 when there is none); the cursor ends after the number and the
  // blanks behind it. `found` tells whether a number was there.
  double ReadNumber(bool* found = nullptr);
  // A reference "n g R" at the cursor: its object number (and generation); 0 and the cursor
  // unchanged when there is none.
  std::int32_t ReadRef(std::int32_t* generation = nullptr);
  // The object numbers of a reference or of an array at the cursor; an element that is not
  // a reference is passed over. The list is left as it was when none is found.
  void ReadRefArray(std::vector<std::int32_t>& list);
  // The same for an array that begins the given text; the cursor is left unchanged.
  void ParseRefArray(std::string_view text, std::vector<std::int32_t>& list);
  // The object numbers of a value that lists objects (/Kids, /Contents): an array at the
  // cursor, a single reference, or a reference to an array object (read through the object
  // reader). The list is left as it was when none is found.
  void ReadRefList(std::vector<std::int32_t>& list);
  // True when the key (without its slash; a trailing blank is ignored) is an entry of the
  // first dictionary found from start; the cursor is then right after the key's name.
  bool FindKey(std::string_view key, std::size_t start = 0);
  // The value at the cursor as a text: a name with its slash, an array or a dictionary on
  // one line, the decoded bytes of a string, a number as written, "n g R" (or with resolve
  // the referenced object's text), a keyword. Empty when nothing is there.
  std::string ReadValue(bool resolve);
  // A number, or the text of the object that a reference at the cursor points to.
  std::string ReadValueText();
  // Passes one value at the cursor; false when there is none.
  bool SkipValue();

 private:
  std::string readerText;
  std::size_t readerPos = 0;
  ObjectTextFn objectText;
};

}  // namespace pdf::reader
