#pragma once
// The invoice tag scanner: the text of a FatturaElettronica file, read one element at a
// time, whatever its line ends (LF, CR LF, CR, or none at all) and whatever namespace
// prefix its elements carry.
//
// An event of the scanner is one element boundary: the start of an element that holds
// other elements, its end, or a whole element that holds only text (a leaf) with that
// text. Leaf texts have their entities and character references decoded, comments dropped,
// CDATA taken as it stands, blanks at both ends removed and line breaks and tabs inside
// made blanks, and are converted from UTF-8 to code page 1252 ("?" for what 1252 cannot
// hold). Element names are compared without their prefix.
//
// The text must be well-formed XML 1.0 with namespaces; anything else is an error with an
// Italian message and its line, never a guess: a tag left open, end tags crossing, an
// unknown entity, a document type declaration, a byte that is no character XML allows
// (a control character, invalid UTF-8), a repeated attribute, a prefix no element declares,
// "]]>" in text, or anything but comments and blanks after the root's end tag; and so are a
// name that does not begin as XML names do, attributes without a blank between them, a bad
// reference in an attribute value, "--" in a comment, an instruction without a target and
// an XML declaration anywhere but at the start. Every search
// stays inside the run of text it reads, so the time grows with the file.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace einvoice {

inline constexpr std::size_t kValueLimit = 79;      // bytes of a value that a box takes
inline constexpr std::size_t kMaxTagValues = 1000;  // values of one tag in one scan
inline constexpr std::size_t kMaxDepth = 64;        // nesting of elements
inline constexpr std::size_t kMaxElements = 500000; // elements of one file

struct ElementEvent {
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

// The same, without a copy when the bytes are UTF-8 already: *utf8 then views `bytes`, else
// `storage`, which must outlive it.
bool PrepareInvoiceText(std::string_view bytes, std::string& storage, std::string_view& utf8, std::string* error);

class InvoiceScanner {
 public:
  explicit InvoiceScanner(std::string_view utf8Text) : text_(utf8Text) {}

  // Reads the next event. False at the end of the document (after the root's end event has
  // been given) or on an error; error() then tells which.
  bool ReadElementEvent(ElementEvent& event);

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }  // Italian, UTF-8
  // Elements open after the last event (the root counts as 1).
  std::size_t depth() const { return open_.size(); }
  // Bytes of the text the scanner has looked at so far, every search counted: it grows
  // with the text, never with its square.
  std::size_t steps() const { return steps_; }

 private:
  bool Fail(std::string message);
  bool CheckCharacters();               // every byte a character of XML 1.0 in UTF-8
  bool SkipMarkup(std::size_t& p);      // comment, processing instruction; false on error
  bool ReadTagName(std::size_t& p, std::string_view& qname);
  bool ReadAttributes(std::size_t& p, bool& selfClosing);
  bool OpenScope(std::string_view qname, std::size_t tagStart);  // namespaces of a start tag
  void CloseScope();
  bool AppendText(std::size_t from, std::size_t to, std::string& out);        // character data
  bool AppendReferences(std::size_t from, std::size_t to, std::string& out);  // its references only
  bool EndDocument(std::size_t p);      // after the root: only blanks, comments, instructions
  // The steps of ReadElementEvent.
  bool ReadEndTag(std::size_t at, std::string_view expected, std::size_t& after);
  bool ReadCdata(std::size_t& p, std::string* out);
  bool SkipCharacterData();
  bool ReadEndEvent(ElementEvent& event);
  bool ReadStartEvent(ElementEvent& event);
  bool ReadLeaf(std::size_t p, std::string_view qname, ElementEvent& event, bool& leaf);
  std::size_t Find(char what, std::size_t from, std::size_t to);  // `to` when absent
  std::size_t Find(std::string_view what, std::size_t from, std::size_t to);  // npos when absent
  std::string Where(std::size_t p) const;

  struct Attribute {
    std::string_view qname, value;
  };
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t steps_ = 0;
  bool checked_ = false;
  std::vector<std::string_view> open_;  // qualified names of the open elements
  std::vector<Attribute> attributes_;   // of the start tag read last
  // Namespace prefixes in scope: for each prefix its bindings, innermost last; and the
  // prefixes each open element declared, as a stack with one mark per element.
  std::map<std::string_view, std::vector<std::string_view>> bindings_;
  std::vector<std::string_view> declared_;
  std::vector<std::size_t> declaredMarks_;
  std::string scratch_;
  bool done_ = false;
  std::string error_;
};

// The two match forms of the invoice readers, which take an event as their current line,
// with a tag written as "<Name>" or "</Name>":
// the line begins with the tag: it is that element's start (or the whole leaf) for
// "<Name>", its end for "</Name>";
bool LineBeginsWith(const ElementEvent& line, std::string_view tag);
// the line contains the tag: as above, and a leaf also contains its own end tag.
bool LineContains(const ElementEvent& line, std::string_view tag);

// The value that follows the tag on the line, cut to kValueLimit bytes; empty when the
// line does not hold the tag as a leaf.
std::string CutTagValue(const ElementEvent& line, std::string_view tag);

// A whole invoice text as a tree of elements, in file order, so that every reader can keep
// to the block it reads. Node 0 is the root; the descendants of node i are the nodes
// i+1 .. end-1. Names and values are kept once, outside the nodes, so that the tree of a
// large invoice takes less room than its text.
struct InvoiceNode {
  std::uint32_t name = 0;        // index of the local name in InvoiceDocument::names
  std::uint32_t valueStart = 0;  // a leaf's text in InvoiceDocument::values
  std::uint32_t valueSize = 0;
  std::int32_t parent = -1;
  std::int32_t end = 0;  // one past the last descendant
  bool leaf = false;
};

struct InvoiceDocument {
  std::vector<InvoiceNode> nodes;
  std::vector<std::string> names;  // the distinct local names
  std::string values;              // the leaves' texts (code page 1252, whole), one after another

  std::string_view Name(int node) const { return names[nodes[static_cast<std::size_t>(node)].name]; }
  std::string_view Value(int node) const {
    const InvoiceNode& n = nodes[static_cast<std::size_t>(node)];
    return std::string_view(values).substr(n.valueStart, n.valueSize);
  }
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
