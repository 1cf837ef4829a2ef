#pragma once
// The invoice tag scanner: the text of a FatturaElettronica file, read one element at a
// time, whatever its line ends (LF, CR LF, CR, or none at all) and whatever namespace
// prefix its elements carry.
//
// A "line" of the scanner is one element boundary: the start of an element that holds
// other elements, its end, or a whole element that holds only text (a leaf) with that
// text. Leaf texts have their entities and character references decoded, comments dropped,
// CDATA taken as it stands, blanks at both ends removed and line breaks and tabs inside
// made blanks, and are converted from UTF-8 to code page 1252 ("?" for what 1252 cannot
// hold). Element names are compared without their prefix.
//
// The scan ends at the root's own end tag; nothing after it is read. Text that is not
// well-formed (a tag left open, end tags crossing, an unknown entity, a document type
// declaration) is an error with an Italian message, never a guess.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace einvoice {

inline constexpr std::size_t kValueLimit = 79;      // bytes of a value that a box takes
inline constexpr std::size_t kMaxTagValues = 1000;  // values of one tag in one scan
inline constexpr std::size_t kMaxDepth = 64;        // nesting of elements
inline constexpr std::size_t kMaxElements = 500000; // elements of one file

struct InvoiceLine {
  enum class Kind { kStart, kEnd, kLeaf };
  Kind kind = Kind::kStart;
  std::string name;   // local name, without prefix
  std::string value;  // a leaf's text (code page 1252); empty otherwise
};

// Turns the bytes of an invoice file into UTF-8 text for the scanner: a byte-order mark
// is dropped, UTF-16 is converted, and a file declared in windows-1252 or ISO-8859-1 is
// converted from it. False, with an Italian message in *error, for another declared
// encoding.
bool PrepareInvoiceText(std::string_view bytes, std::string& utf8, std::string* error);

class InvoiceScanner {
 public:
  explicit InvoiceScanner(std::string_view utf8Text) : text_(utf8Text) {}

  // Reads the next line. False at the end of the document (after the root's end line has
  // been given) or on an error; error() then tells which.
  bool ReadInvoiceLine(InvoiceLine& line);

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }  // Italian, UTF-8
  // Elements open after the last line (the root counts as 1).
  std::size_t depth() const { return open_.size(); }

 private:
  bool Fail(std::string message);
  bool SkipMarkup(std::size_t& p);  // comment, processing instruction; false on error
  bool ReadTagName(std::size_t& p, std::string_view& qname);
  bool ReadAttributes(std::size_t& p, bool& selfClosing);
  bool AppendText(std::size_t from, std::size_t to, std::string& out);
  std::string Where(std::size_t p) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<std::string_view> open_;  // qualified names of the open elements
  bool done_ = false;
  std::string error_;
};

// The two match forms, with a tag written as "<Name>" or "</Name>":
// the line begins with the tag: it is that element's start (or the whole leaf) for
// "<Name>", its end for "</Name>";
bool LineBeginsWith(const InvoiceLine& line, std::string_view tag);
// the line contains the tag: as above, and a leaf also contains its own end tag.
bool LineContains(const InvoiceLine& line, std::string_view tag);

// The value that follows the tag on the line, cut to kValueLimit bytes; empty when the
// line does not hold the tag as a leaf.
std::string CutTagValue(const InvoiceLine& line, std::string_view tag);

// A whole invoice text as a tree of elements, in file order, so that every reader can keep
// to the block it reads. Node 0 is the root; the descendants of node i are the nodes
// i+1 .. end-1.
struct InvoiceNode {
  std::string name;   // local name
  std::string value;  // text of a leaf (code page 1252, whole)
  bool leaf = false;
  int parent = -1;
  int end = 0;  // one past the last descendant
};

struct InvoiceDocument {
  std::vector<InvoiceNode> nodes;
};

// Reads the UTF-8 text of an invoice into *doc. False, with an Italian message, when the
// text is not well-formed, is cut short before the root's end, or is too large.
bool ParseInvoiceDocument(std::string_view utf8Text, InvoiceDocument& doc, std::string* error);

// The first child of `node` named as the tag ("<Name>"), or -1.
int ChildElement(const InvoiceDocument& doc, int node, std::string_view tag);
// The children of `node` named as the tag, in file order.
std::vector<int> ChildElements(const InvoiceDocument& doc, int node, std::string_view tag);
// Follows a path of child tags from `node` ({"<Sede>", "<CAP>"}); -1 when a step is missing.
int ElementAt(const InvoiceDocument& doc, int node, std::initializer_list<std::string_view> path);
// The value of the leaf at the path, cut to kValueLimit bytes; empty when it is missing.
std::string ValueAt(const InvoiceDocument& doc, int node, std::initializer_list<std::string_view> path);

// The values of every leaf named as the tag inside `scope` (the whole file with scope 0),
// in file order, each cut to kValueLimit bytes: slots 1..n of *fieldValues, and slots up
// to 5 empty. Returns n. More than kMaxTagValues matches is an error: -1, with an Italian
// message, and nothing is written past the limit.
int ReadTagValues(const InvoiceDocument& doc, int scope, std::string_view searchTag,
                  std::vector<std::string>& fieldValues, std::string* error);

}  // namespace einvoice
