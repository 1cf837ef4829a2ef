// The reader's tokenizer, value parser and text-string decoding.
#include "pdf/reader/source_parser.h"

#include <array>


namespace pdf::reader {

// Zero counts as a blank, but the vertical tab (11) does not.
bool IsBlank(unsigned char c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

// These bytes end a name or a regular word even with no blank before them, so "/Type/Page" is two
// tokens.
bool IsDelimiter(unsigned char c) {
  switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/':
    case '%':
      return true;
    default:
      return false;
  }
}

// A comment counts as blank space. The inner loop stops at its line end, which the next round
// takes as an ordinary blank. A position at or past the end comes back unchanged.
std::size_t SkipBlanksAt(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (IsBlank(c)) {
      ++pos;
    } else if (c == '%') {
      while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
    } else {
      break;
    }
  }
  return pos;
}

namespace {
constexpr std::size_t kNpos = std::string_view::npos;

// Expects p to be past blanks and comments already. An end of npos marks a string that the text
// cuts off; callers must test for it before using the end as an offset.
Token TokenAt(std::string_view text, std::size_t p) {
  Token t;
  t.begin = p;
  if (p >= text.size()) {
    t.begin = t.end = text.size();
    return t;
  }
  const auto c = static_cast<unsigned char>(text[p]);
  // Tells "<<" from "<" and ">>" from ">"; the other cases ignore it.
  const bool twin = p + 1 < text.size() && text[p + 1] == text[p];
  switch (c) {
    case '<':
      if (twin) {
        t.kind = TokenKind::DictOpen;
        t.end = p + 2;
      } else {
        t.kind = TokenKind::HexString;
        const std::size_t e = text.find('>', p + 1);
        t.end = e == kNpos ? kNpos : e + 1;
      }
      return t;
    case '>':
      t.kind = twin ? TokenKind::DictClose : TokenKind::Other;
      t.end = p + (twin ? 2 : 1);
      return t;
    case '[':
      t.kind = TokenKind::ArrayOpen;
      t.end = p + 1;
      return t;
    case ']':
      t.kind = TokenKind::ArrayClose;
      t.end = p + 1;
      return t;
    case '(': {
      t.kind = TokenKind::String;
      // Stays npos unless the closing parenthesis is found. Inner pairs are counted, so "(a(b)c)"
      // is one token of 7 bytes.
      t.end = kNpos;
      std::size_t depth = 1;
      for (std::size_t i = p + 1; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\\') {
          // Passes the escaped byte, so that "\)" neither closes the string nor changes the depth.
          ++i;
        } else if (ch == '(') {
          ++depth;
        } else if (ch == ')' && --depth == 0) {
          t.end = i + 1;
          break;
        }
      }
      return t;
    }
    case '/': {
      t.kind = TokenKind::Name;
      // A slash with nothing regular after it is still a name, one byte long.
      std::size_t i = p + 1;
      while (i < text.size() && IsRegular(static_cast<unsigned char>(text[i]))) ++i;
      t.end = i;
      return t;
    }
    case ')': case '{': case '}':
      t.kind = TokenKind::Other;
      t.end = p + 1;
      return t;
    default: {
      t.kind = TokenKind::Regular;
      std::size_t i = p;
      while (i < text.size() && IsRegular(static_cast<unsigned char>(text[i]))) ++i;
      t.end = i;
      return t;
    }
  }
}

// Ten digits are enough for the largest object number that ReadRef accepts, 2147483647. A sign or
// a point makes the token fail.
bool IsUnsignedToken(std::string_view text, const Token& t) {
  if (t.kind != TokenKind::Regular || t.end - t.begin > 10) return false;
  for (std::size_t i = t.begin; i < t.end; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The end of a reference "n g R" starting with the token t, or npos.
std::size_t ReferenceEnd(std::string_view text, const Token& t) {
  // Needs three tokens in a row, with blanks or comments allowed between them: "12 0 R" read from
  // 0 gives 6. "12 0 RG" fails, because its last token is two bytes long.
  if (!IsUnsignedToken(text, t)) return kNpos;
  const Token g = NextToken(text, t.end);
  if (!IsUnsignedToken(text, g)) return kNpos;
  const Token r = NextToken(text, g.end);
  if (r.kind != TokenKind::Regular || r.end - r.begin != 1 || text[r.begin] != 'R') return kNpos;
  return r.end;
}
}  // namespace

// Hides a cut-off string by ending it at the end of the text. Code that must notice the cut calls
// TokenAt instead.
Token NextToken(std::string_view text, std::size_t pos) {
  Token t = TokenAt(text, SkipBlanksAt(text, pos));
  if (t.end == kNpos) t.end = text.size();  // cut off by the end: the rest of the text
  return t;
}

// Gives the offset just after one complete value, or npos when no value starts here or the text
// ends inside it. An unclosed string needs no test of its own, as its token end is npos already.
std::size_t ValueEnd(std::string_view text, std::size_t pos) {
  const std::size_t start = SkipBlanksAt(text, pos);
  const Token first = TokenAt(text, start);
  switch (first.kind) {
    case TokenKind::End: case TokenKind::DictClose: case TokenKind::ArrayClose: case TokenKind::Other:
      return kNpos;
    case TokenKind::String: case TokenKind::HexString: case TokenKind::Name:
      return first.end;
    case TokenKind::Regular: {
      // A number may be the start of a reference: "5 0 R" is passed whole, while "5 0 6" ends
      // after the 5.
      const std::size_t r = ReferenceEnd(text, first);
      return r != kNpos ? r : first.end;
    }
    case TokenKind::DictOpen: case TokenKind::ArrayOpen:
      break;
  }
  // One counter serves arrays and dictionaries, so this finds where a value ends but does not
  // check that the brackets match in kind; IsWholeValue does that. For "[1 [2] 3]" the depth goes
  // 1, 2, 1, 0.
  std::size_t depth = 1;
  std::size_t p = first.end;
  for (;;) {
    const Token t = TokenAt(text, SkipBlanksAt(text, p));
    if (t.end == kNpos) return kNpos;
    switch (t.kind) {
      case TokenKind::End:
        return kNpos;
      case TokenKind::DictOpen: case TokenKind::ArrayOpen:
        ++depth;
        break;
      case TokenKind::DictClose: case TokenKind::ArrayClose:
        if (--depth == 0) return t.end;
        break;
      default:
        break;
    }
    p = t.end;
  }
}

// True when the text holds exactly one well-formed value, with blanks or comments around it
// allowed. For "<< /A [1 0 R] >>" the stack goes k, v, va, v, k and then empty, which sets done.
// Empty text is false, since done was never set.
bool IsWholeValue(std::string_view text) {
  // The compounds open, innermost last: 'a' an array, 'k' a dictionary before a key, 'v' a
  // dictionary before the value of its key.
  std::string open;
  bool done = false;
  std::size_t p = 0;
  for (;;) {
    const Token t = TokenAt(text, SkipBlanksAt(text, p));
    if (t.end == kNpos) return false;  // cut off by the end of the text
    if (t.kind == TokenKind::End) return done;
    if (done) return false;  // something after the value
    p = t.end;
    bool value = true;  // the token ends a value in the compound open
    // Before a key, only a name or the dictionary's end may come. In state 'v' a ">>" falls to the
    // default case below and is refused, so "<< /A >>" is not a whole value.
    if (!open.empty() && open.back() == 'k') {
      if (t.kind == TokenKind::DictClose) open.pop_back();
      else if (t.kind == TokenKind::Name) open.back() = 'v', value = false;
      else return false;
    } else {
      switch (t.kind) {
        case TokenKind::DictOpen: open.push_back('k'), value = false; break;
        case TokenKind::ArrayOpen: open.push_back('a'), value = false; break;
        case TokenKind::ArrayClose:
          if (open.empty() || open.back() != 'a') return false;
          open.pop_back();
          break;
        case TokenKind::String: case TokenKind::Name: break;
        case TokenKind::HexString: {
          std::string bytes;
          // The offsets strip the angle brackets. The bytes are thrown away; only the check that
          // they are hex digits counts.
          if (!DecodeHexString(text.substr(t.begin + 1, t.end - t.begin - 2), bytes)) return false;
          break;
        }
        case TokenKind::Regular: {
          std::int64_t number = 0, generation = 0;
          std::size_t end = 0;
          const std::string_view word = text.substr(t.begin, t.end - t.begin);
          double v = 0;
          // Jumps over all three tokens of the reference. Otherwise the R would be read as a word
          // of its own and refused.
          if (ReferenceAt(text, t, number, generation, end)) p = end;
          else if (!ParseNumber(word, v) && word != "true" && word != "false" && word != "null") return false;
          break;
        }
        default: return false;  // a dictionary's end where a value belongs, a stray delimiter
      }
    }
    // An opening bracket or a key completes nothing, so the state set above must stay as it is.
    if (!value) continue;
    // A value with nothing open around it is the whole one. Inside a dictionary, a finished value
    // means that a key must come next.
    if (open.empty()) done = true;
    else if (open.back() == 'v') open.back() = 'k';
  }
}

// On failure, end is npos and the two numbers are left alone. The generation token is read again
// because ReferenceEnd returns only the final offset.
bool ReferenceAt(std::string_view text, const Token& t, std::int64_t& number,
                 std::int64_t& generation, std::size_t& end) {
  end = ReferenceEnd(text, t);
  if (end == kNpos) return false;
  const Token g = NextToken(text, t.end);
  return ParseUnsigned(text.substr(t.begin, t.end - t.begin), number) &&
         ParseUnsigned(text.substr(g.begin, g.end - g.begin), generation);
}

// Puts a value into one-line form: a run of blanks and comments between tokens becomes one space,
// and those at either end are dropped. Strings are copied as whole tokens, so blanks inside them
// survive. No space is added where the source had none.
std::string CleanValueText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t p = 0;
  for (;;) {
    const std::size_t q = SkipBlanksAt(text, p);
    if (q >= text.size()) break;
    if (q > p && !out.empty()) out.push_back(' ');
    Token t = TokenAt(text, q);
    // A cut-off string is copied as far as it goes.
    if (t.end == kNpos) t.end = text.size();
    out.append(text.substr(t.begin, t.end - t.begin));
    p = t.end;
  }
  return out;
}

bool ParseUnsigned(std::string_view digits, std::int64_t& value) {
  // Eighteen digits always fit in 64 signed bits, so the loop below needs no overflow test. The
  // output is untouched on failure.
  if (digits.empty() || digits.size() > 18) return false;
  std::int64_t v = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

// Takes an optional sign, digits and at most one point. Exponents are refused, as "1e3" stops at
// the e before the end of the token.
bool ParseNumber(std::string_view token, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  double v = 0;
  // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." and "-" are
  // not.
  int digits = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
    v = v * 10 + (token[i++] - '0');
    ++digits;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
      v += (token[i++] - '0') * scale;
      scale /= 10;
      ++digits;
    }
  }
  if (digits == 0 || i != token.size()) return false;
  value = negative ? -v : v;
  return true;
}

// Expects the text between the outer parentheses, which the caller has removed.
std::string UnescapeString(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '\r') {  // an end of line inside the string reads as one line feed
      out.push_back('\n');
      if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
      continue;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (++i >= body.size()) break;  // a lone backslash at the end is ignored
    const char e = body[i];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case '\r':  // backslash and end of line: the string goes on on the next line
        if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
        break;
      case '\n':
        break;
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0';
          // Adds up to two more octal digits, three in all: "\0533" gives the byte 43 and then the
          // character 3. The mask below keeps the low eight bits, so "\777" gives 255.
          for (int k = 0; k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++k)
            v = v * 8 + (body[++i] - '0');
          out.push_back(static_cast<char>(v & 0xFF));
        } else {
          out.push_back(e);  // \( \) \\ and unknown escapes give the character itself
        }
    }
  }
  return out;
}

// Blanks between digits are ignored. On a byte that is not a hex digit it returns false, and out
// holds what was decoded up to there.
bool DecodeHexString(std::string_view body, std::string& out) {
  out.clear();
  // The first digit of a pair that waits for its second; -1 means that none is waiting.
  int high = -1;
  for (const char ch : body) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsBlank(c)) continue;
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  // A last digit without a partner counts as followed by 0, so "4A7" gives the bytes 4A and 70.
  if (high >= 0) out.push_back(static_cast<char>(high * 16));
  return true;
}

namespace {
// Writes one to four bytes by the size of the code point; U+20AC becomes E2 82 AC. Surrogates are
// not checked here, so the caller must have replaced them.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// PDFDocEncoding where it differs from Latin-1: 0x18..0x1F and 0x80..0xA0.
constexpr std::array<char16_t, 8> kDocLow = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// Indexed by the byte minus 0x80. The entry for 0x9F is the replacement character, and the last
// one, for 0xA0, is the euro sign.
constexpr std::array<char16_t, 33> kDocHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
}  // namespace

// The first bytes decide the form: FE FF means big-endian UTF-16, and EF BB BF means UTF-8, which
// is passed on unchanged without its mark. Text with neither mark is read as PDFDocEncoding, one
// byte for each character.
std::string TextStringToUtf8(std::string_view bytes) {
  std::string utf8;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF) {
    // Starts after the mark. An odd byte at the end is dropped, because a unit needs two.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      char32_t u = static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                         static_cast<unsigned char>(bytes[i + 1]));
      if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
        const char32_t lo = static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 2]) << 8 |
                                                  static_cast<unsigned char>(bytes[i + 3]));
        if (lo >= 0xDC00 && lo < 0xE000) {
          // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
          // The extra step below passes the low half.
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        }
      }
      // A surrogate still left here had no partner, and UTF-8 has no valid form for it.
      if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
      AppendUtf8(utf8, u);
    }
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    utf8 = bytes.substr(3);
  } else {
    for (const char ch : bytes) {
      const auto b = static_cast<unsigned char>(ch);
      char32_t u = b;
      if (b >= 0x18 && b <= 0x1F) u = kDocLow[b - 0x18];
      else if (b >= 0x80 && b <= 0xA0) u = kDocHigh[b - 0x80];
      AppendUtf8(utf8, u);
    }
  }
  return utf8;
}

// --- the cursor

void SourceCursor::SkipBlanks() { readerPos = SkipBlanksAt(readerText, readerPos); }

// Without a number the result is 0 and the cursor rests on the token it could not read, so found
// is the only way to tell that from a real 0. On success, blanks after the number are passed too.
double SourceCursor::ReadNumber(bool* found) {
  SkipBlanks();
  const Token t = TokenAt(readerText, readerPos);
  double v = 0;
  const bool ok = t.kind == TokenKind::Regular &&
                  ParseNumber(std::string_view(readerText).substr(t.begin, t.end - t.begin), v);
  if (found != nullptr) *found = ok;
  if (!ok) return 0;
  readerPos = t.end;
  SkipBlanks();
  return v;
}

// Returns 0 when no usable reference starts here, and then leaves the cursor in place.
// ReadRefArray, ReadRefList and ReadValueText depend on this to try another reading at the same
// position.
std::int32_t SourceCursor::ReadRef(std::int32_t* generation) {
  const std::string_view text = readerText;
  const Token n = NextToken(text, readerPos);
  const std::size_t e = ReferenceEnd(text, n);
  if (e == kNpos) return 0;
  std::int64_t number = 0, gen = 0;
  ParseUnsigned(text.substr(n.begin, n.end - n.begin), number);
  const Token g = NextToken(text, n.end);
  ParseUnsigned(text.substr(g.begin, g.end - g.begin), gen);
  // Ten digits can exceed a 32-bit number, so the range is tested before the casts, and before the
  // cursor or generation changes.
  if (number <= 0 || number > 2147483647 || gen > 65535) return 0;
  readerPos = e;
  if (generation != nullptr) *generation = static_cast<std::int32_t>(gen);
  return static_cast<std::int32_t>(number);
}

// Also accepts a single reference in place of an array. The list is replaced only when a reference
// was found; otherwise the caller's content stays.
void SourceCursor::ReadRefArray(std::vector<std::int32_t>& list) {
  SkipBlanks();
  if (readerPos >= readerText.size() || readerText[readerPos] != '[') {
    const std::int32_t r = ReadRef();
    if (r != 0) list.assign(1, r);
    return;
  }
  ++readerPos;
  std::vector<std::int32_t> found;
  for (;;) {
    const Token t = NextToken(readerText, readerPos);
    // An array with no closing bracket still yields the references read so far.
    if (t.kind == TokenKind::End) {
      readerPos = readerText.size();
      break;
    }
    if (t.kind == TokenKind::ArrayClose) {
      readerPos = t.end;
      break;
    }
    const std::int32_t r = ReadRef();
    if (r != 0) {
      found.push_back(r);
      continue;
    }
    // Not a reference: pass the element (or the stray byte) so the scan always moves on.
    if (!SkipValue()) readerPos = t.end > readerPos ? t.end : readerPos + 1;
  }
  if (!found.empty()) list = std::move(found);
}

// Lends the cursor to another text: the state is saved, the text swapped, and everything put back
// at the end. Text that does not start with an array leaves the list unchanged.
void SourceCursor::ParseRefArray(std::string_view text, std::vector<std::int32_t>& list) {
  Saved saved = Save();
  SetReaderText(std::string(text));
  SkipBlanks();
  if (readerPos < readerText.size() && readerText[readerPos] == '[') ReadRefArray(list);
  Restore(std::move(saved));
}

// A reference here may name an object that holds the array, or be the only element itself. With "7
// 0 R", the list becomes 8 and 9 if object 7 is "[8 0 R 9 0 R]", and just 7 if it is a dictionary.
void SourceCursor::ReadRefList(std::vector<std::int32_t>& list) {
  SkipBlanks();
  const std::int32_t single = ReadRef();  // the cursor stays where it was when there is none
  if (single == 0) {
    ReadRefArray(list);
    return;
  }
  const std::string target = objectText ? objectText(single) : std::string();
  if (NextToken(target, 0).kind == TokenKind::ArrayOpen) ParseRefArray(target, list);
  else list.assign(1, single);
}

// Looks only at the keys of the first dictionary itself: in "<< /A << /B 1 >> /B 2 >>" the key B
// leads to 2. The key may be given with or without its slash. On success the cursor stands just
// after the key, ready for ReadValue or ReadRef; on failure it does not move.
bool SourceCursor::FindKey(std::string_view key, std::size_t start) {
  while (!key.empty() && IsBlank(static_cast<unsigned char>(key.back()))) key.remove_suffix(1);
  if (!key.empty() && key.front() == '/') key.remove_prefix(1);
  const std::string_view text = readerText;
  std::size_t p = start;
  // The first dictionary from start; strings and comments before it are passed whole.
  for (;;) {
    const Token t = NextToken(text, p);
    if (t.kind == TokenKind::End) return false;
    p = t.end;
    if (t.kind == TokenKind::DictOpen) break;
  }
  for (;;) {
    const Token t = NextToken(text, p);
    if (t.kind == TokenKind::End || t.kind == TokenKind::DictClose) return false;
    if (t.kind == TokenKind::Name) {
      if (text.substr(t.begin + 1, t.end - t.begin - 1) == key) {
        readerPos = t.end;
        return true;
      }
      // From here the value is passed too, so a name used as a value, such as /Page after /Type,
      // is not taken for a key.
      p = t.end;
    }
    // Pass the value (or a stray token) as a whole, nested parts included.
    const std::size_t e = ValueEnd(text, p);
    if (e == kNpos) {
      // A stray closing byte is passed; a value cut off by the end ends the search.
      const Token s = NextToken(text, p);
      if (s.kind != TokenKind::Other && s.kind != TokenKind::ArrayClose) return false;
      p = s.end;
    } else {
      p = e;
    }
  }
}

// Moves past one whole value, or stays put and returns false when none can be read.
bool SourceCursor::SkipValue() {
  const std::size_t e = ValueEnd(readerText, readerPos);
  if (e == kNpos) return false;
  readerPos = e;
  return true;
}

// Names keep their slash, strings come back decoded without their brackets, and arrays and
// dictionaries come back as cleaned source text. An empty result can mean an empty string as well
// as a missing or broken value.
std::string SourceCursor::ReadValue(bool resolve) {
  SkipBlanks();
  const std::string_view text = readerText;
  const Token t = TokenAt(text, readerPos);
  switch (t.kind) {
    case TokenKind::Name:
      readerPos = t.end;
      return std::string(text.substr(t.begin, t.end - t.begin));
    case TokenKind::ArrayOpen: case TokenKind::DictOpen: {
      const std::size_t e = ValueEnd(text, readerPos);
      // A compound cut off by the end yields nothing, and the cursor goes to the end of the text.
      if (e == kNpos) {
        readerPos = text.size();
        return {};
      }
      readerPos = e;
      return CleanValueText(text.substr(t.begin, e - t.begin));
    }
    case TokenKind::String:
      if (t.end == kNpos) {
        readerPos = text.size();
        return {};
      }
      readerPos = t.end;
      return UnescapeString(text.substr(t.begin + 1, t.end - t.begin - 2));
    case TokenKind::HexString: {
      if (t.end == kNpos) {
        readerPos = text.size();
        return {};
      }
      readerPos = t.end;
      std::string out;
      // The cursor has already passed the string, so bad digits cost only this value.
      if (!DecodeHexString(text.substr(t.begin + 1, t.end - t.begin - 2), out)) return {};
      return out;
    }
    case TokenKind::Regular: {
      if (ReferenceEnd(text, t) != kNpos) {
        // The reference is followed, and the text of its object is returned in place of "n g R".
        if (resolve) return ReadValueText();
        const std::size_t begin = t.begin;
        // Called just to move the cursor. If it refuses the reference, as with "0 0 R", the cursor
        // stays at begin and the result is empty.
        ReadRef();
        return CleanValueText(text.substr(begin, readerPos - begin));
      }
      readerPos = t.end;
      return std::string(text.substr(t.begin, t.end - t.begin));
    }
    default:
      return {};
  }
}

// Reads either a reference, giving its object's cleaned text, or a direct number, giving its
// digits as written, so "1.50" stays "1.50". Anything else gives an empty string and is not
// passed.
std::string SourceCursor::ReadValueText() {
  SkipBlanks();
  const std::int32_t r = ReadRef();
  // Strings in the object's text are not decoded here, so they keep their parentheses.
  if (r != 0) return objectText ? CleanValueText(objectText(r)) : std::string();
  const Token t = TokenAt(readerText, readerPos);
  double v = 0;
  if (t.kind != TokenKind::Regular ||
      !ParseNumber(std::string_view(readerText).substr(t.begin, t.end - t.begin), v))
    return {};
  readerPos = t.end;
  return readerText.substr(t.begin, t.end - t.begin);
}

}  // namespace pdf::reader
