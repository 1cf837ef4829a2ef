/*
 * Decodes invoice bytes to UTF-8, scans them as strict XML and keeps the result as a flat node
 * list that the readers query by tag. PrepareInvoiceText must come first, because InvoiceScanner
 * accepts UTF-8 only. ParseInvoiceDocument then pulls start, end and leaf events from
 * ReadElementEvent until it returns false, and failed() tells an error from the normal end. The
 * scanner keeps one cursor, a stack of open elements and a stack of namespace scopes that grow and
 * shrink together. Names and attributes are held as views into the text, so the text must outlive
 * the scanner.
 */
#include "einvoice/scanner.h"

#include <algorithm>
#include <map>

#include "platform/codepage/codepage.h"

namespace einvoice {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The size test comes before the subtraction, so a p past the end gives false and the unsigned
// difference cannot wrap.
bool StartsWith(std::string_view s, std::size_t p, std::string_view what) {
  return s.size() >= p && s.size() - p >= what.size() && s.compare(p, what.size(), what) == 0;
}

std::string_view LocalName(std::string_view qname) {
  const auto colon = qname.rfind(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// Expects a code point up to 0x10FFFF. U+00E8 takes the two-byte branch: 0xE8 >> 6 is 3, giving
// C3, and the low six bits 0x28 give A8.
void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Needed for numeric references: "&#1;" is plain ASCII to CheckCharacters, and its forbidden
// character only shows once decoded.
bool IsXmlChar(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Changes A to Z only, so the result does not depend on the process locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// UTF-16 (either byte order) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  // Reads bytes i and i + 1; the conditions at the call sites keep both inside the text.
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
  };
  // An odd last byte belongs to no unit and is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Ten bits come from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        // The extra step of 2 moves past the low half.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      } else {
        // Only the high half is replaced here; the unit after it is not consumed and gets its own
        // turn in the next round.
        cp = 0xFFFD;
      }
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(cp, out);
  }
  return out;
}

// The encoding named by the XML declaration at the start of the text, lower case; empty
// when there is no declaration or it names none.
std::string DeclaredEncoding(std::string_view text) {
  if (!StartsWith(text, 0, "<?xml")) return {};
  const auto end = text.find("?>");
  if (end == std::string_view::npos) return {};
  // Cut at "?>" so that the word "encoding" in the body of the invoice is not found.
  const std::string_view decl = text.substr(0, end);
  const auto at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  // 8 is the length of "encoding".
  std::size_t p = at + 8;
  while (p < decl.size() && IsBlank(decl[p])) ++p;
  if (p >= decl.size() || decl[p] != '=') return {};
  ++p;
  while (p < decl.size() && IsBlank(decl[p])) ++p;
  if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) return {};
  // The value must end with the same kind of quote that opened it.
  const char quote = decl[p++];
  const auto close = decl.find(quote, p);
  if (close == std::string_view::npos) return {};
  return Lower(decl.substr(p, close - p));
}

}  // namespace

// On success utf8 views either bytes or storage, so the caller keeps both alive. Byte order marks
// and the zero bytes around "<?" decide first; the declaration is read afterwards, since in UTF-16
// it is only legible once converted. The patterns with zero bytes are given an explicit length,
// because a plain literal would end at its first zero.
bool PrepareInvoiceText(std::string_view bytes, std::string& storage, std::string_view& utf8, std::string* error) {
  bool fromUtf16 = false;
  storage.clear();
  if (StartsWith(bytes, 0, "\xEF\xBB\xBF")) {
    utf8 = bytes.substr(3);
  } else if (StartsWith(bytes, 0, "\xFF\xFE") || StartsWith(bytes, 0, std::string_view("<\0?\0", 4))) {
    storage = Utf16ToUtf8(bytes.substr(StartsWith(bytes, 0, "\xFF\xFE") ? 2 : 0), false);
    utf8 = storage;
    fromUtf16 = true;
  } else if (StartsWith(bytes, 0, "\xFE\xFF") || StartsWith(bytes, 0, std::string_view("\0<\0?", 4))) {
    storage = Utf16ToUtf8(bytes.substr(StartsWith(bytes, 0, "\xFE\xFF") ? 2 : 0), true);
    utf8 = storage;
    fromUtf16 = true;
  } else {
    utf8 = bytes;
  }
  const std::string enc = DeclaredEncoding(utf8);
  if (enc.empty() || enc == "utf-8" || enc == "utf8" || enc == "us-ascii" || enc == "ascii") {
    return true;
  }
  // A UTF-16 label is believed only when the bytes really were UTF-16; an 8-bit text that claims
  // it falls through to the refusal.
  if (fromUtf16 && (enc == "utf-16" || enc == "utf-16le" || enc == "utf-16be")) return true;
  if (enc == "windows-1252" || enc == "cp1252") {
    storage = platform::Cp1252ToUtf8(utf8);
    utf8 = storage;
    return true;
  }
  if (enc == "iso-8859-1" || enc == "latin1" || enc == "iso_8859-1" || enc == "latin-1") {
    std::string out;
    out.reserve(utf8.size());
    // Each ISO-8859-1 byte is its own code point, so 0xE8 becomes the two bytes C3 A8.
    for (const char c : utf8) AppendUtf8(static_cast<unsigned char>(c), out);
    storage = std::move(out);
    utf8 = storage;
    return true;
  }
  // This text has not been through CheckCharacters yet; the round trip through code page 1252
  // leaves a name made of that page's characters for the message.
  if (error) *error = "Codifica del file non gestita: " + platform::Cp1252ToUtf8(platform::Utf8ToCp1252(enc));
  return false;
}

bool PrepareInvoiceText(std::string_view bytes, std::string& utf8, std::string* error) {
  std::string storage;
  std::string_view text;
  if (!PrepareInvoiceText(bytes, storage, text, error)) return false;
  // An empty storage means that nothing was converted and text still views the caller's bytes,
  // which are copied; otherwise the converted string is moved out.
  utf8 = storage.empty() ? std::string(text) : std::move(storage);
  return true;
}

// ---------------------------------------------------------------------------------------

bool InvoiceScanner::Fail(std::string message) {
  // Keeps the first message, the one nearest to the cause. Setting done_ makes later calls of
  // ReadElementEvent return false at once.
  if (error_.empty()) error_ = std::move(message);
  done_ = true;
  return false;
}

// Counts lines from the start of the text each time, a cost paid only when a message is being
// built. CR LF counts once, at its LF, and a lone CR counts as a line end.
std::string InvoiceScanner::Where(std::size_t p) const {
  std::size_t line = 1;
  const std::size_t end = std::min(p, text_.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) ++line;
  }
  return " (riga " + std::to_string(line) + ")";
}

// Returns the limit when the character is missing, whereas the string overload below returns npos;
// callers must test for the one that fits. Both clamp the range to the text and add the bytes they
// looked at to steps_.
std::size_t InvoiceScanner::Find(char what, std::size_t from, std::size_t to) {
  to = std::min(to, text_.size());
  if (from >= to) return to;
  const auto at = text_.substr(from, to - from).find(what);
  const std::size_t found = at == std::string_view::npos ? to : from + at;
  steps_ += found - from + 1;
  return found;
}

std::size_t InvoiceScanner::Find(std::string_view what, std::size_t from, std::size_t to) {
  to = std::min(to, text_.size());
  if (from >= to) return std::string_view::npos;
  const auto at = text_.substr(from, to - from).find(what);
  steps_ += (at == std::string_view::npos ? to - from : at + what.size());
  return at == std::string_view::npos ? std::string_view::npos : from + at;
}

// One pass over the whole text: every byte belongs to a well-formed UTF-8 sequence of a
// character that XML 1.0 allows (no control character but tab and the line ends, no
// surrogate, no U+FFFE or U+FFFF).
bool InvoiceScanner::CheckCharacters() {
  // Set before the pass starts, so the whole text is walked once and not again for each event.
  checked_ = true;
  steps_ += text_.size();
  std::size_t line = 1;
  const std::size_t n = text_.size();
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
  auto where = [&] { return " (riga " + std::to_string(line) + ")"; };
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = at(i);
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        static constexpr char kHex[] = "0123456789ABCDEF";
        return Fail(std::string("Carattere di controllo non ammesso (codice 0x") + kHex[c >> 4] + kHex[c & 15] + ")" +
                    where());
      }
      if (c == '\n' || (c == '\r' && (i + 1 >= n || text_[i + 1] != '\n'))) ++line;
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The narrowed ranges shut out overlong forms and values past the end of Unicode: E0 needs at
    // least A0, F0 at least 90, and F4 at most 8F, which stops at U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    }
    // A length still 0 means a byte that cannot start a sequence, such as a stray continuation
    // byte, C0 or F5. The test against n stands before the reads of the following bytes, so a
    // sequence cut off at the end fails without reading past it.
    bool ok = length != 0 && i + length <= n && at(i + 1) >= low && at(i + 1) <= high;
    for (std::size_t k = 2; ok && k < length; ++k) ok = at(i + k) >= 0x80 && at(i + k) <= 0xBF;
    if (!ok) return Fail("Sequenza di byte non valida in UTF-8" + where());
    // EF BF BE and EF BF BF are U+FFFE and U+FFFF. Byte i + 2 is present, since a lead byte of EF
    // has just been checked for length 3.
    if (c == 0xEF && at(i + 1) == 0xBF && (at(i + 2) == 0xBE || at(i + 2) == 0xBF)) {
      return Fail("Carattere non ammesso in un documento XML" + where());
    }
    i += length;
  }
  return true;
}

namespace {

// A name without a colon: a letter, "_" or a character past ASCII first, then also digits,
// "." and "-". Characters past ASCII are taken as they come.
bool IsPlainName(std::string_view name) {
  // Setting bit 0x20 folds A to Z onto a to z, so one range test covers both cases.
  auto start = [](unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c >= 0x80; };
  if (name.empty() || !start(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    if (!start(static_cast<unsigned char>(c)) && !(c >= '0' && c <= '9') && c != '.' && c != '-') return false;
  }
  return true;
}

// A qualified name is a local name, or a prefix, one colon and a local name.
bool IsQualifiedName(std::string_view qname) {
  // Splits at the first colon; a second one lands in the local part and fails there, so "a:b:c" is
  // refused, as are ":b" and "a:".
  const auto colon = qname.find(':');
  if (colon == std::string_view::npos) return IsPlainName(qname);
  return IsPlainName(qname.substr(0, colon)) && IsPlainName(qname.substr(colon + 1));
}

}  // namespace

// At "<?" or "<!--": skips the whole construct. An instruction names its target, and only
// the first bytes of the text may be the XML declaration; a comment holds no "--" and does
// not end in "-".
bool InvoiceScanner::SkipMarkup(std::size_t& p) {
  if (StartsWith(text_, p, "<?")) {
    const auto end = Find("?>", p + 2, text_.size());
    if (end == std::string_view::npos) return Fail("Istruzione di elaborazione non chiusa" + Where(p));
    std::size_t t = p + 2;
    while (t < end && !IsBlank(text_[t])) ++t;
    const std::string_view target = text_.substr(p + 2, t - p - 2);
    if (!IsPlainName(target)) return Fail("Istruzione di elaborazione senza un nome valido" + Where(p));
    // At p == 0 the declaration passes as an ordinary instruction. Anywhere else the target "xml"
    // is refused in upper, lower or mixed case.
    if (p != 0 && target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
        (target[2] | 0x20) == 'l') {
      return Fail("Dichiarazione XML non all'inizio del file" + Where(p));
    }
    p = end + 2;
    return true;
  }
  // The search starts after the four opening characters, so "<!-->" cannot use its own hyphens as
  // the end.
  const auto end = Find("-->", p + 4, text_.size());
  if (end == std::string_view::npos) return Fail("Commento non chiuso" + Where(p));
  // The second test catches "<!--a--->": the first "-->" begins at the second hyphen, which leaves
  // "a-" as content with no double hyphen in it. The empty comment "<!---->" passes, because end
  // is then p + 4.
  if (Find("--", p + 4, end) != std::string_view::npos || (end > p + 4 && text_[end - 1] == '-')) {
    return Fail("Sequenza '--' non ammessa in un commento" + Where(p));
  }
  p = end + 3;
  return true;
}

namespace {

// Reduces a name from the file to the characters of code page 1252 and returns it as UTF-8, ready
// for a message.
std::string Shown(std::string_view text) { return platform::Cp1252ToUtf8(platform::Utf8ToCp1252(text)); }

}  // namespace

bool InvoiceScanner::ReadTagName(std::size_t& p, std::string_view& qname) {
  const std::size_t start = p;
  // Stops at "<" and "=" too, so a broken tag ends its name there and the caller reports what
  // follows.
  while (p < text_.size() && !IsBlank(text_[p]) && text_[p] != '>' && text_[p] != '/' &&
         text_[p] != '<' && text_[p] != '=') {
    ++p;
  }
  qname = text_.substr(start, p - start);
  if (qname.empty()) return Fail("Nome di elemento mancante" + Where(start));
  if (!IsQualifiedName(qname)) return Fail("Nome di elemento non valido: " + Shown(qname) + Where(start));
  return true;
}

// After the name of a start tag: attributes up to ">" or "/>", past which p is left. The
// attributes are kept in attributes_ for the namespaces.
bool InvoiceScanner::ReadAttributes(std::size_t& p, bool& selfClosing) {
  const std::size_t tagStart = p;
  // The list belongs to one tag only; OpenScope must read it before the next start tag clears it.
  attributes_.clear();
  for (;;) {
    while (p < text_.size() && IsBlank(text_[p])) ++p;
    if (p >= text_.size()) return Fail("Tag non chiuso" + Where(tagStart));
    if (text_[p] == '>') {
      ++p;
      selfClosing = false;
      return true;
    }
    if (StartsWith(text_, p, "/>")) {
      p += 2;
      selfClosing = true;
      return true;
    }
    const std::size_t nameStart = p;
    while (p < text_.size() && !IsBlank(text_[p]) && text_[p] != '=' && text_[p] != '>' &&
           text_[p] != '/' && text_[p] != '<') {
      ++p;
    }
    // Reached for a "/" without ">", a "<" or a "=" where a name should begin: the loop above does
    // not move on any of them.
    if (p == nameStart) return Fail("Attributo non valido" + Where(nameStart));
    const std::string_view name = text_.substr(nameStart, p - nameStart);
    if (!IsQualifiedName(name)) return Fail("Nome di attributo non valido: " + Shown(name) + Where(nameStart));
    while (p < text_.size() && IsBlank(text_[p])) ++p;
    if (p >= text_.size() || text_[p] != '=') return Fail("Attributo senza valore" + Where(nameStart));
    ++p;
    while (p < text_.size() && IsBlank(text_[p])) ++p;
    if (p >= text_.size() || (text_[p] != '"' && text_[p] != '\'')) {
      return Fail("Valore di attributo senza virgolette" + Where(nameStart));
    }
    const char quote = text_[p++];
    const auto close = Find(quote, p, text_.size());
    // This overload of Find answers with the limit for a missing quote, hence the comparison with
    // the text size.
    if (close >= text_.size()) return Fail("Valore di attributo non chiuso" + Where(nameStart));
    if (Find('<', p, close) < close) return Fail("Carattere '<' in un attributo" + Where(nameStart));
    scratch_.clear();
    // Decodes into scratch_ just to prove that the references are valid; the decoded copy is
    // dropped and the attribute keeps its raw text.
    if (!AppendReferences(p, close, scratch_)) return false;
    attributes_.push_back({name, text_.substr(p, close - p)});
    p = close + 1;
    // Two attributes need a blank between them: a="1"b="2" is refused.
    if (p < text_.size() && !IsBlank(text_[p]) && text_[p] != '>' && text_[p] != '/') {
      return Fail("Manca lo spazio dopo l'attributo " + Shown(name) + Where(nameStart));
    }
  }
}

// The namespaces of a start tag: its declarations come into scope, its own prefix and its
// attributes' prefixes must be declared, and no two attributes may have the same name, by
// their letters or by their namespace.
bool InvoiceScanner::OpenScope(std::string_view qname, std::size_t tagStart) {
  // Records how many declarations were in force before this tag. Each successful OpenScope needs
  // one CloseScope, which drops everything above the mark.
  declaredMarks_.push_back(declared_.size());
  for (const Attribute& a : attributes_) {
    std::string_view prefix;
    if (a.qname == "xmlns") {
      // The default namespace is stored under the empty prefix. Its value may be empty, unlike
      // that of a prefixed declaration.
      prefix = "";
    } else if (a.qname.substr(0, 6) == "xmlns:") {
      prefix = a.qname.substr(6);
      if (a.value.empty() || prefix == "xmlns") {
        return Fail("Dichiarazione di spazio dei nomi non valida: " + Shown(a.qname) + Where(tagStart));
      }
    } else {
      continue;
    }
    // Each prefix has its own stack of values, so an inner declaration hides the outer one until
    // its element closes. All declarations are entered before any prefix is looked up, because a
    // tag may use a prefix that it declares itself.
    bindings_[prefix].push_back(a.value);
    declared_.push_back(prefix);
  }
  auto bound = [&](std::string_view name, std::string_view& uri) {
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) return true;
    const std::string_view prefix = name.substr(0, colon);
    // The prefix "xml" is bound by the XML namespace rules and needs no declaration.
    if (prefix == "xml") {
      uri = "xml";
      return true;
    }
    const auto it = bindings_.find(prefix);
    if (it == bindings_.end() || it->second.empty()) return false;
    uri = it->second.back();
    return true;
  };
  std::string_view uri;
  if (!bound(qname, uri)) {
    return Fail("Prefisso non dichiarato: " + Shown(qname.substr(0, qname.find(':'))) + Where(tagStart));
  }
  // With no attribute, or a single one without a prefix, nothing can be repeated or undeclared, so
  // most of the work below is spared.
  if (attributes_.size() < 2 && (attributes_.empty() || attributes_[0].qname.find(':') == std::string_view::npos)) {
    return true;
  }
  // Every attribute by its letters, and a prefixed one also by its namespace and local name.
  std::vector<std::pair<std::string_view, std::string_view>> names;
  names.reserve(attributes_.size() * 2);
  for (const Attribute& a : attributes_) {
    names.emplace_back(std::string_view(), a.qname);
    const auto colon = a.qname.find(':');
    // Declarations are compared by their letters only; this still catches the same xmlns:a written
    // twice in one tag.
    if (colon == std::string_view::npos || a.qname.substr(0, colon) == "xmlns") continue;
    if (!bound(a.qname, uri)) {
      return Fail("Prefisso non dichiarato: " + Shown(a.qname.substr(0, colon)) + Where(tagStart));
    }
    // If a and b are bound to the same namespace, a:x and b:x both yield (uri, "x") and count as
    // repeated. These pairs cannot clash with the pairs by letters, whose first part is empty,
    // because a prefix never has an empty namespace.
    names.emplace_back(uri, a.qname.substr(colon + 1));
  }
  // Sorting brings equal pairs together, so comparing neighbours finds every repetition without
  // testing each pair.
  std::sort(names.begin(), names.end());
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i] == names[i - 1]) return Fail("Attributo ripetuto: " + Shown(names[i].second) + Where(tagStart));
  }
  return true;
}

void InvoiceScanner::CloseScope() {
  if (declaredMarks_.empty()) return;
  const std::size_t mark = declaredMarks_.back();
  declaredMarks_.pop_back();
  // Undoes the declarations in reverse order, which brings back the outer value of any prefix that
  // was redeclared.
  while (declared_.size() > mark) {
    bindings_[declared_.back()].pop_back();
    declared_.pop_back();
  }
}

// Character data from..to with its references decoded, appended to out (UTF-8).
bool InvoiceScanner::AppendText(std::size_t from, std::size_t to, std::string& out) {
  // Looks at the raw text, before decoding, so "]]&gt;" is accepted and only the literal sequence
  // is refused.
  if (const std::size_t bad = Find("]]>", from, to); bad != std::string_view::npos) {
    return Fail("Sequenza ']]>' non ammessa nel testo" + Where(bad));
  }
  return AppendReferences(from, to, out);
}

// Text from..to with its references decoded, appended to out (UTF-8).
bool InvoiceScanner::AppendReferences(std::size_t from, std::size_t to, std::string& out) {
  std::size_t p = from;
  while (p < to) {
    const std::size_t amp = Find('&', p, to);
    if (amp >= to) {
      out.append(text_.substr(p, to - p));
      return true;
    }
    out.append(text_.substr(p, amp - p));
    // The semicolon must come within the 12 bytes after the ampersand, so a stray "&" does not set
    // off a search through the rest of the text. The longest plain form, "&#x10FFFF;", has it 9
    // bytes on.
    const std::size_t semi = Find(';', amp, std::min(to, amp + 13));
    if (semi >= std::min(to, amp + 13)) {
      return Fail("Carattere '&' non seguito da un riferimento valido" + Where(amp));
    }
    const std::string_view ref = text_.substr(amp + 1, semi - amp - 1);
    // The five names that XML predefines are the only ones accepted; a document type declaration,
    // which could define more, is refused elsewhere in the scan.
    if (ref == "amp") {
      out += '&';
    } else if (ref == "lt") {
      out += '<';
    } else if (ref == "gt") {
      out += '>';
    } else if (ref == "quot") {
      out += '"';
    } else if (ref == "apos") {
      out += '\'';
    } else if (ref.size() >= 2 && ref[0] == '#') {
      // Only a lower case x marks hexadecimal: "&#xE8;" gives 14 * 16 + 8 = 232, while "&#XE8;"
      // fails at the X.
      const bool hex = ref[1] == 'x';
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      char32_t cp = 0;
      bool ok = !digits.empty();
      for (const char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // Testing cp before it is multiplied keeps it within 32 bits: the largest value let
        // through is 0x10FFFF, and sixteen times that plus 15 still fits.
        if (d < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
      }
      if (!ok || !IsXmlChar(cp)) return Fail("Riferimento a carattere non valido" + Where(amp));
      AppendUtf8(cp, out);
    } else {
      return Fail("Entita' sconosciuta &" + std::string(ref) + ";" + Where(amp));
    }
    p = semi + 1;
  }
  return true;
}

// After the root's end: blanks, comments and processing instructions only, to the end.
bool InvoiceScanner::EndDocument(std::size_t p) {
  // Set before the trailing check, so the last element's event is still delivered and the call
  // after it returns false without an error.
  done_ = true;
  for (;;) {
    while (p < text_.size() && IsBlank(text_[p])) ++p;
    if (p >= text_.size()) return true;
    if (StartsWith(text_, p, "<?") || StartsWith(text_, p, "<!--")) {
      if (!SkipMarkup(p)) return false;
      continue;
    }
    return Fail("Contenuto dopo la chiusura dell'elemento radice" + Where(p));
  }
}

// At "</": the end tag of the element named `expected` (empty when no element may end here);
// after is set past its ">".
bool InvoiceScanner::ReadEndTag(std::size_t at, std::string_view expected, std::size_t& after) {
  std::size_t p = at + 2;
  std::string_view qname;
  if (!ReadTagName(p, qname)) return false;
  while (p < text_.size() && IsBlank(text_[p])) ++p;
  if (p >= text_.size() || text_[p] != '>') return Fail("Tag di chiusura non valido" + Where(at));
  // Compares the whole name with its prefix, so </p:A> does not close <A>. An empty expected
  // matches nothing, because ReadTagName refuses empty names.
  if (qname != expected) return Fail("Tag di chiusura </" + Shown(qname) + "> inatteso" + Where(at));
  after = p + 1;
  return true;
}

// At "<![CDATA[": the section, its text appended to *out when out is given, taken as it
// stands; p is left past its "]]>".
bool InvoiceScanner::ReadCdata(std::size_t& p, std::string* out) {
  // 9 is the length of "<![CDATA[".
  const auto end = Find("]]>", p + 9, text_.size());
  if (end == std::string_view::npos) return Fail("Sezione CDATA non chiusa" + Where(p));
  // References are not decoded here: "&amp;" inside a section stays five characters.
  if (out != nullptr) out->append(text_.substr(p + 9, end - p - 9));
  p = end + 3;
  return true;
}

// Character data between elements: outside the root only blanks may stand, inside an
// element that holds elements it is checked and skipped.
bool InvoiceScanner::SkipCharacterData() {
  const std::size_t to = Find('<', pos_, text_.size());
  if (open_.empty()) {
    for (std::size_t i = pos_; i < to; ++i) {
      if (!IsBlank(text_[i])) return Fail("Testo fuori dall'elemento radice" + Where(i));
    }
  } else {
    // The text is decoded only to check it, then dropped, so words standing beside child elements
    // reach no event.
    scratch_.clear();
    if (!AppendText(pos_, to, scratch_)) return false;
  }
  pos_ = to;
  return true;
}

bool InvoiceScanner::ReadEndEvent(ElementEvent& event) {
  std::size_t after = 0;
  // With no element open the expected name is empty and the call fails, so open_.back() below
  // always has an element.
  if (!ReadEndTag(pos_, open_.empty() ? std::string_view() : open_.back(), after)) return false;
  event.kind = ElementEvent::Kind::kEnd;
  // The name is copied before pop_back removes the entry it comes from.
  event.name.assign(LocalName(open_.back()));
  event.value.clear();
  open_.pop_back();
  CloseScope();
  pos_ = after;
  // The end of the root triggers the check of what follows, so a file with trailing content fails
  // before its last event is handed out.
  if (open_.empty() && !EndDocument(pos_)) return false;
  return true;
}

namespace {

// A leaf's text as its value: blanks at both ends go, line breaks and tabs inside become
// blanks, and the UTF-8 becomes code page 1252.
std::string LeafValue(const std::string& text) {
  // Works on decoded text, so blanks that came from references or CDATA are trimmed as well.
  std::size_t b = 0, t = text.size();
  while (b < t && IsBlank(text[b])) ++b;
  while (t > b && IsBlank(text[t - 1])) --t;
  std::string flat;
  flat.reserve(t - b);
  for (std::size_t i = b; i < t; ++i) {
    const char c = text[i];
    // Drops the CR of a CR LF pair so that the pair becomes one blank: "a\r\nb" gives "a b". Runs
    // of blanks inside the value are not merged.
    if (c == '\r' && i + 1 < t && text[i + 1] == '\n') continue;
    flat += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  }
  return platform::Utf8ToCp1252(flat);
}

}  // namespace

// Looks ahead from p, just past the start tag of qname: text, comments and CDATA up to the
// element's own end tag make it a leaf (the event gets its text, and the scan goes on past
// the end tag); a child element first makes it a block, and nothing is taken.
bool InvoiceScanner::ReadLeaf(std::size_t p, std::string_view qname, ElementEvent& event, bool& leaf) {
  // Shares the buffer with ReadAttributes and SkipCharacterData; neither may be called while this
  // loop is collecting, as both clear it.
  std::string& text = scratch_;
  text.clear();
  // A cursor of its own: pos_ moves only when a leaf is confirmed. For a block the same stretch is
  // read again from the start tag by ReadElementEvent.
  std::size_t q = p;
  for (;;) {
    if (q >= text_.size()) {
      return Fail("Il file e' incompleto: manca la chiusura di " + std::string(LocalName(qname)));
    }
    if (text_[q] != '<') {
      const std::size_t to = Find('<', q, text_.size());
      // Text, CDATA and text after a comment all append to one buffer, so "a<!--x-->b" has the
      // value "ab".
      if (!AppendText(q, to, text)) return false;
      q = to;
      continue;
    }
    if (StartsWith(text_, q, "<?") || StartsWith(text_, q, "<!--")) {
      if (!SkipMarkup(q)) return false;
      continue;
    }
    if (StartsWith(text_, q, "<![CDATA[")) {
      if (!ReadCdata(q, &text)) return false;
      continue;
    }
    if (StartsWith(text_, q, "</")) {
      std::size_t after = 0;
      if (!ReadEndTag(q, qname, after)) return false;
      // A leaf never enters open_, so the scope that ReadStartEvent opened for it is closed here
      // and not in ReadEndEvent.
      CloseScope();
      pos_ = after;
      event.kind = ElementEvent::Kind::kLeaf;
      event.value = LeafValue(text);
      leaf = true;
      return true;
    }
    // Must stay below the tests for comments and CDATA, which also begin with "<!"; what remains
    // is a declaration such as DOCTYPE.
    if (StartsWith(text_, q, "<!")) {
      return Fail("Dichiarazione non ammessa in una fattura elettronica" + Where(q));
    }
    // leaf stays false as the caller set it, and that is how a block is told from a leaf; true
    // only says that no error occurred.
    return true;  // a child's start tag
  }
}

bool InvoiceScanner::ReadStartEvent(ElementEvent& event) {
  const std::size_t tagStart = pos_;
  std::size_t p = pos_ + 1;
  std::string_view qname;
  if (!ReadTagName(p, qname)) return false;
  bool selfClosing = false;
  if (!ReadAttributes(p, selfClosing)) return false;
  // Runs for self-closing tags too, so their prefixes are checked, and the branch below closes the
  // scope at once.
  if (!OpenScope(qname, tagStart)) return false;
  event.name.assign(LocalName(qname));
  event.value.clear();
  // <A/> is reported like <A></A>: one leaf event with an empty value and no separate end event.
  if (selfClosing) {
    CloseScope();
    pos_ = p;
    event.kind = ElementEvent::Kind::kLeaf;
    if (open_.empty() && !EndDocument(pos_)) return false;
    return true;
  }
  // Stops before the look-ahead, so at the limit even an element that would prove a leaf is
  // refused; a self-closing one has already returned.
  if (open_.size() >= kMaxDepth) return Fail("Elementi annidati troppo in profondita'" + Where(tagStart));
  bool leaf = false;
  if (!ReadLeaf(p, qname, event, leaf)) return false;
  if (leaf) {
    if (open_.empty() && !EndDocument(pos_)) return false;
    return true;
  }
  // Only blocks are pushed. The entry pairs with the scope opened above, and ReadEndEvent removes
  // both.
  open_.push_back(qname);
  pos_ = p;
  event.kind = ElementEvent::Kind::kStart;
  return true;
}

bool InvoiceScanner::ReadElementEvent(ElementEvent& event) {
  // The loop below works byte by byte on ASCII marks and relies on the text being valid UTF-8,
  // hence the full check before the first event.
  if (!checked_ && !CheckCharacters()) return false;
  while (!done_) {
    if (pos_ >= text_.size()) {
      if (open_.empty()) return Fail("Il file non contiene alcun elemento XML");
      // Names the outermost open element, while ReadLeaf names the one it was reading.
      return Fail("Il file e' incompleto: manca la chiusura di " + std::string(LocalName(open_.front())));
    }
    if (text_[pos_] != '<') {
      if (!SkipCharacterData()) return false;
      continue;
    }
    if (StartsWith(text_, pos_, "<?") || StartsWith(text_, pos_, "<!--")) {
      if (!SkipMarkup(pos_)) return false;
      continue;
    }
    if (StartsWith(text_, pos_, "<![CDATA[")) {
      if (open_.empty()) return Fail("Sezione CDATA fuori dall'elemento radice" + Where(pos_));
      // No output is passed, so a section that stands between child elements is skipped.
      if (!ReadCdata(pos_, nullptr)) return false;
      continue;
    }
    if (StartsWith(text_, pos_, "<!")) {
      return Fail("Dichiarazione non ammessa in una fattura elettronica" + Where(pos_));
    }
    // End tags are tested before the fallback, which treats whatever "<" is left as a start tag.
    if (StartsWith(text_, pos_, "</")) return ReadEndEvent(event);
    return ReadStartEvent(event);
  }
  // Reached at the normal end and on calls after a failure; only failed() distinguishes the two.
  return false;
}

// ---------------------------------------------------------------------------------------

namespace {

// "<Name>" -> Name (open), "</Name>" -> Name (close); anything else matches nothing.
bool SplitTag(std::string_view tag, std::string_view& name, bool& close) {
  if (tag.size() < 3 || tag.front() != '<' || tag.back() != '>') return false;
  close = tag[1] == '/';
  // "<Data>" has 6 characters and gives substr(1, 4); "</Data>" has 7 and gives substr(2, 4).
  // "</>" leaves an empty name and is refused.
  name = tag.substr(close ? 2 : 1, tag.size() - (close ? 3 : 2));
  return !name.empty();
}

}  // namespace

bool LineBeginsWith(const ElementEvent& line, std::string_view tag) {
  std::string_view name;
  bool close = false;
  if (!SplitTag(tag, name, close) || line.name != name) return false;
  // A leaf begins with its opening tag, so it matches "<Name>"; "</Name>" matches an end event
  // only.
  return close ? line.kind == ElementEvent::Kind::kEnd : line.kind != ElementEvent::Kind::kEnd;
}

bool LineContains(const ElementEvent& line, std::string_view tag) {
  std::string_view name;
  bool close = false;
  if (!SplitTag(tag, name, close) || line.name != name) return false;
  // Differs from LineBeginsWith for a leaf and a closing tag: a leaf holds its own end, so it also
  // matches "</Name>".
  return close ? line.kind != ElementEvent::Kind::kStart : line.kind != ElementEvent::Kind::kEnd;
}

std::string CutTagValue(const ElementEvent& line, std::string_view tag) {
  if (line.kind != ElementEvent::Kind::kLeaf || !LineBeginsWith(line, tag)) return {};
  return line.value.substr(0, kValueLimit);
}

// Stores elements in document order, each with end, the index just past its last descendant. For A
// holding B and C the indexes are 0, 1 and 2, and the ends are 3, 2 and 3. On failure doc is reset
// to empty, so no partial document is left for the caller.
bool ParseInvoiceDocument(std::string_view utf8Text, InvoiceDocument& doc, std::string* error) {
  doc = InvoiceDocument{};
  InvoiceScanner scanner(utf8Text);
  ElementEvent event;
  std::vector<int> open;
  std::map<std::string, std::uint32_t, std::less<>> nameIndex;
  while (scanner.ReadElementEvent(event)) {
    if (event.kind == ElementEvent::Kind::kEnd) {
      // The end becomes known only now, when all descendants have been added. The scanner pairs
      // each end event with an earlier start event, so open is not empty here.
      doc.nodes[static_cast<std::size_t>(open.back())].end = static_cast<std::int32_t>(doc.nodes.size());
      open.pop_back();
      continue;
    }
    if (doc.nodes.size() >= kMaxElements) {
      if (error) *error = "Il file contiene troppi elementi per una fattura elettronica";
      doc = InvoiceDocument{};
      return false;
    }
    InvoiceNode node;
    // Each distinct name is stored once in doc.names and the nodes keep its index, since an
    // invoice repeats the same tags many times.
    auto named = nameIndex.find(event.name);
    if (named == nameIndex.end()) {
      named = nameIndex.emplace(event.name, static_cast<std::uint32_t>(doc.names.size())).first;
      doc.names.push_back(event.name);
    }
    node.name = named->second;
    // Values are joined in one string and a node keeps the offset and size, so the start has to be
    // taken before the value is appended.
    node.valueStart = static_cast<std::uint32_t>(doc.values.size());
    node.valueSize = static_cast<std::uint32_t>(event.value.size());
    doc.values += event.value;
    node.leaf = event.kind == ElementEvent::Kind::kLeaf;
    node.parent = open.empty() ? -1 : open.back();
    const int index = static_cast<int>(doc.nodes.size());
    // Final for a leaf; for a block it is provisional and replaced at its end event.
    node.end = index + 1;
    doc.nodes.push_back(node);
    if (!node.leaf) open.push_back(index);
  }
  if (scanner.failed()) {
    if (error) *error = scanner.error();
    doc = InvoiceDocument{};
    return false;
  }
  return true;
}

int ChildElement(const InvoiceDocument& doc, int node, std::string_view tag) {
  std::string_view name;
  bool close = false;
  if (node < 0 || static_cast<std::size_t>(node) >= doc.nodes.size() || !SplitTag(tag, name, close) || close) {
    return -1;
  }
  const int end = doc.nodes[static_cast<std::size_t>(node)].end;
  // Jumping to end passes over the descendants of each child, so only direct children are
  // compared. A grandchild with the same tag is not found.
  for (int i = node + 1; i < end; i = doc.nodes[static_cast<std::size_t>(i)].end) {
    if (doc.Name(i) == name) return i;
  }
  return -1;
}

std::vector<int> ChildElements(const InvoiceDocument& doc, int node, std::string_view tag) {
  std::vector<int> found;
  std::string_view name;
  bool close = false;
  if (node < 0 || static_cast<std::size_t>(node) >= doc.nodes.size() || !SplitTag(tag, name, close) || close) {
    return found;
  }
  // The same walk as in ChildElement, but it collects all matches in document order.
  const int end = doc.nodes[static_cast<std::size_t>(node)].end;
  for (int i = node + 1; i < end; i = doc.nodes[static_cast<std::size_t>(i)].end) {
    if (doc.Name(i) == name) found.push_back(i);
  }
  return found;
}

int ElementAt(const InvoiceDocument& doc, int node, std::initializer_list<std::string_view> path) {
  // An empty path returns node itself, unchecked; any missing step ends the search with -1.
  for (const auto tag : path) {
    node = ChildElement(doc, node, tag);
    if (node < 0) return -1;
  }
  return node;
}

std::string ValueAt(const InvoiceDocument& doc, int node, std::initializer_list<std::string_view> path) {
  const int at = ElementAt(doc, node, path);
  // A missing element, an empty one and one that holds child elements all give empty text, so
  // callers cannot tell these cases apart.
  if (at < 0 || !doc.nodes[static_cast<std::size_t>(at)].leaf) return {};
  return std::string(doc.Value(at).substr(0, kValueLimit));
}

int ReadTagValues(const InvoiceDocument& doc, int scope, std::string_view searchTag,
                  std::vector<std::string>& fieldValues, std::string* error) {
  std::string_view name;
  bool close = false;
  std::size_t n = 0;
  // A negative or unknown scope, or a malformed or closing tag, counts as no match: the result is
  // 0 and slots 1 to 5 are emptied.
  if (scope >= 0 && static_cast<std::size_t>(scope) < doc.nodes.size() && SplitTag(searchTag, name, close) && !close) {
    const auto end = static_cast<std::size_t>(doc.nodes[static_cast<std::size_t>(scope)].end);
    // Walks the whole index range of the scope, so leaves at any depth match, and so does the
    // scope itself if it is a leaf of that name.
    for (std::size_t i = static_cast<std::size_t>(scope); i < end; ++i) {
      if (!doc.nodes[i].leaf || doc.Name(static_cast<int>(i)) != name) continue;
      // Tested before counting, so exactly kMaxTagValues matches are accepted and the next one
      // fails. The slots filled up to then keep their values.
      if (n == kMaxTagValues) {
        if (error) {
          *error = "Il file contiene piu' di " + std::to_string(kMaxTagValues) + " elementi " +
                   platform::Cp1252ToUtf8(platform::Utf8ToCp1252(searchTag));
        }
        return -1;
      }
      ++n;
      // Slots are counted from 1 and slot 0 is never written: the first match resizes an empty
      // vector to 2 and goes into index 1.
      if (fieldValues.size() <= n) fieldValues.resize(n + 1);
      fieldValues[n] = doc.Value(static_cast<int>(i)).substr(0, kValueLimit);
    }
  }
  if (fieldValues.size() < 6) fieldValues.resize(6);
  // With two matches this clears slots 3, 4 and 5, so a reused vector shows no leftovers there.
  // Slots above 5 are not cleared, and for those the returned count says what is valid.
  for (std::size_t i = n + 1; i <= 5; ++i) fieldValues[i].clear();
  return static_cast<int>(n);
}

}  // namespace einvoice
