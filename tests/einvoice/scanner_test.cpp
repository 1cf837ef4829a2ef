/*
 * Checks the reading of XML invoices, from raw bytes to the values looked up by tag. The scanner
 * is pulled one event at a time with ReadElementEvent until it returns false, and only then does
 * failed() tell a finished document from a refused one. The later tests go through
 * PrepareInvoiceText, which turns the supported encodings into UTF-8, and ParseInvoiceDocument,
 * whose nodes ReadTagValues, ValueAt and ElementAt search by index. Input is UTF-8, but values
 * come out in code page 1252, so expected texts hold single bytes such as \xE0. Many Italian
 * messages are compared whole, line number included, so a change of wording must be made here too.
 */
#include "einvoice/scanner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace einvoice {
namespace {

// Every event of a text as "S:Name", "E:Name" or "L:Name=value"; "!" and the error at the end
// when the scan fails.
std::string Events(std::string_view text) {
  InvoiceScanner scanner(text);
  ElementEvent event;
  std::string out;
  while (scanner.ReadElementEvent(event)) {
    switch (event.kind) {
      case ElementEvent::Kind::kStart: out += "S:" + event.name + " "; break;
      case ElementEvent::Kind::kEnd: out += "E:" + event.name + " "; break;
      case ElementEvent::Kind::kLeaf: out += "L:" + event.name + "=" + event.value + " "; break;
    }
  }
  // The error goes in after the loop, so the events read before the failure stay in front of it
  // and a failed assertion shows how far the scan got.
  if (scanner.failed()) out += "!" + scanner.error();
  return out;
}

// The scan of `xml` reads to the end when `error` is empty, else fails with exactly `error`.
void ExpectScan(const char* xml, const char* error) {
  const std::string lines = Events(xml);
  // The first "!" is taken as the failure mark, so no case may have a "!" in an element name or
  // value, or a good scan would count as failed.
  const auto bang = lines.find('!');
  if (*error == '\0') {
    EXPECT_EQ(bang, std::string::npos) << xml << " gave " << lines;
  } else {
    // A scan that wrongly succeeds is compared as "(read)", which keeps substr away from npos and
    // makes the mismatch readable. Events before the "!" are not compared.
    EXPECT_EQ(bang == std::string::npos ? std::string("(read)") : lines.substr(bang + 1), error) << xml;
  }
}

// The search resumes after the inserted text, which matters when `to` contains `from`: turning
// "\n" into "\r\n" in "a\nb" matches at 1 and goes on at 3, whereas resuming at 1 would find the
// same "\n" for ever. `from` must not be empty, since an empty string matches at every position
// and the loop would not end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

// Holds line feeds, pairs of blanks and one tab, because each layout variant below is made by
// replacing one of these. The blanks inside the tags and in "VIA ROMA 1" are single, so replacing
// pairs leaves them alone.
const char* const kSede =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"urn:x\">\n"
    "  <Sede>\n"
    "\t<Indirizzo>VIA ROMA 1</Indirizzo>\n"
    "    <CAP>00100</CAP>\n"
    "  </Sede>\n"
    "</p:FatturaElettronica>\n";
// Events puts a blank after each event, so expected strings end with one.
const char* const kSedeLines =
    "S:FatturaElettronica S:Sede L:Indirizzo=VIA ROMA 1 L:CAP=00100 E:Sede E:FatturaElettronica ";

// Line ends, indentation and several elements on one line read alike.
TEST(InvoiceScanner, LineEndsAndLayoutReadAlike) {
  const std::string lf = kSede;
  // The "one line" variant removes line feeds, then pairs of blanks, then tabs, which leaves no
  // text between the tags. In the others the layout between tags must give no event and no value.
  const std::vector<std::pair<const char*, std::string>> variants = {
      {"LF", lf},
      {"CR LF", Replace(lf, "\n", "\r\n")},
      {"CR", Replace(lf, "\n", "\r")},
      {"one line", Replace(Replace(Replace(lf, "\n", ""), "  ", ""), "\t", "")},
      {"tabs", Replace(lf, "  ", "\t\t")},
  };
  for (const auto& [name, text] : variants) EXPECT_EQ(Events(text), kSedeLines) << name;
}

// A leaf is followed first by a sibling, then by its parent's end tag, then by an element after
// that end tag, so a value carried over from a neighbour would show.
TEST(InvoiceScanner, EachElementOnALineGivesItsOwnValue) {
  EXPECT_EQ(Events("<F><Sede><CAP>00100</CAP><Comune>ROMA</Comune></Sede><Numero>7</Numero></F>"),
            "S:F S:Sede L:CAP=00100 L:Comune=ROMA E:Sede L:Numero=7 E:F ");
}

TEST(InvoiceScanner, TextsAreDecodedAndConvertedToCodePage1252) {
  struct Case {
    const char* xml;
    std::string value;
  };
  // The literal is split before "d" because a hex escape takes every hex digit that follows, and
  // "\xB3d" would be one escape. In the two-line description CR LF counts as one blank: with the
  // three of the indentation that makes the four expected, where separate blanks for CR and LF
  // would make five.
  const Case cases[] = {
      {"<a>Rossi &amp; C.</a>", "Rossi & C."},
      {"<a>&lt;&gt;&quot;&apos;</a>", "<>\"'"},
      {"<a>Citt&#224; &#xE8; &#x20AC;</a>", "Citt\xE0 \xE8 \x80"},  // decimal, hex, the euro
      {"<a>Citt\xC3\xA0 \xE2\x80\x99</a>", "Citt\xE0 \x92"},         // UTF-8 text
      {"<a>\xC5\x81\xC3\xB3" "d\xC5\xBA</a>", "?\xF3" "d?"},             // what 1252 lacks becomes "?"
      {"<a>&#x141;</a>", "?"},
      {"<a><![CDATA[a < b & c]]></a>", "a < b & c"},
      {"<a>x<![CDATA[<y>]]>&amp;z</a>", "x<y>&z"},
      {"<a>12<!-- not 13 --></a>", "12"},
      {"<a><!-- <Numero>9</Numero> -->7</a>", "7"},
      {"<a>  12 </a>", "12"},                                   // blanks at both ends go
      {"<a>\n   DESCRIZIONE\r\n   SU DUE RIGHE\n</a>", "DESCRIZIONE    SU DUE RIGHE"},
      {"<a>A\tB</a>", "A B"},
      {"<a/>", ""},
      {"<a></a>", ""},
      {"<a x=\"1 > 0\" y='2'>v</a>", "v"},
  };
  for (const Case& c : cases) {
    InvoiceScanner scanner(c.xml);
    ElementEvent event;
    ASSERT_TRUE(scanner.ReadElementEvent(event)) << c.xml << " " << scanner.error();
    EXPECT_EQ(event.kind, ElementEvent::Kind::kLeaf) << c.xml;
    EXPECT_EQ(event.value, c.value) << c.xml;
    // Each text is a single root without child elements, so it gives one leaf and no start or end.
    // The second read must return false without an error, which proves that nothing was left over.
    EXPECT_FALSE(scanner.ReadElementEvent(event)) << c.xml;
    EXPECT_FALSE(scanner.failed()) << c.xml << " " << scanner.error();
  }
}

// Only local names are reported, so p:F and an inner F look the same to a caller, who has to pair
// starts with ends by depth and not by name.
TEST(InvoiceScanner, PrefixesAreDroppedAndTheRootEndsTheDocument) {
  EXPECT_EQ(Events("<ns3:FatturaElettronica xmlns:ns3=\"u\"><ns3:Numero>1</ns3:Numero>"
                  "<Data>2</Data></ns3:FatturaElettronica>"),
            "S:FatturaElettronica L:Numero=1 L:Data=2 E:FatturaElettronica ");
  EXPECT_EQ(Events("<FatturaElettronica xmlns=\"u\"><Numero>1</Numero></FatturaElettronica>"),
            "S:FatturaElettronica L:Numero=1 E:FatturaElettronica ");
  // After the root's own end tag only comments, instructions and blanks may stand.
  EXPECT_EQ(Events("<p:F xmlns:p=\"u\"><Numero>1</Numero></p:F>\n<!-- firma -->\n<?pi x?>\r\n"),
            "S:F L:Numero=1 E:F ");
  // An element of the same local name inside does not end the document.
  EXPECT_EQ(Events("<p:F xmlns:p=\"u\"><F><n>1</n></F><n>2</n></p:F>"), "S:F S:F L:n=1 E:F L:n=2 E:F ");
}

// Namespaces, attributes and text as XML 1.0 with namespaces has them: what it forbids is
// refused with the line it stands on.
TEST(InvoiceScanner, WellFormedWithNamespacesOrRefusedWithTheLine) {
  struct Case {
    const char* xml;
    const char* error;  // empty: read to the end
  };
  // Attributes are repeated when namespace and local name agree, so p:x and q:x clash if both
  // prefixes stand for "u", while x and p:x differ because a default namespace does not apply to
  // attributes. A prefix is known only inside the element that declares it, and xml needs no
  // declaration. A repeated attribute is reported on the line where its tag begins, even if the
  // second one stands on the next line; "]]>" is reported on its own line, not where the text run
  // starts.
  const Case cases[] = {
      {"<p:a xmlns:p=\"u\" xmlns=\"v\" x=\"1\" p:x=\"2\"><p:b/><c/></p:a>", ""},
      {"<a xml:lang=\"it\"><b xmlns:q=\"w\" q:y=\"1\"/></a>", ""},
      {"<a>]] ]></a>", ""},
      {"<a><![CDATA[x]]]]><![CDATA[>]]></a>", ""},
      {"<a/>\n<b/>", "Contenuto dopo la chiusura dell'elemento radice (riga 2)"},
      {"<a>1</a>\r\ntesto", "Contenuto dopo la chiusura dell'elemento radice (riga 2)"},
      {"<a><b/></a>\n\n<a><b/></a>", "Contenuto dopo la chiusura dell'elemento radice (riga 3)"},
      {"<a x=\"1\"\n   x='2'/>", "Attributo ripetuto: x (riga 1)"},
      {"<a>\n<b xmlns:p=\"u\" xmlns:q=\"u\" p:x=\"1\" q:x=\"2\"/></a>", "Attributo ripetuto: x (riga 2)"},
      {"<a xmlns:p=\"u\" xmlns:p=\"v\"/>", "Attributo ripetuto: xmlns:p (riga 1)"},
      {"<a>\n  <p:b>1</p:b>\n</a>", "Prefisso non dichiarato: p (riga 2)"},
      {"<a q:x=\"1\"/>", "Prefisso non dichiarato: q (riga 1)"},
      {"<a><b xmlns:p=\"u\"/>\n<p:c/></a>", "Prefisso non dichiarato: p (riga 2)"},
      {"<xmlns:a/>", "Prefisso non dichiarato: xmlns (riga 1)"},
      {"<a xmlns:p=\"\"/>", "Dichiarazione di spazio dei nomi non valida: xmlns:p (riga 1)"},
      {"<a:b:c xmlns:a=\"u\"/>", "Nome di elemento non valido: a:b:c (riga 1)"},
      {"<a :x=\"1\"/>", "Nome di attributo non valido: :x (riga 1)"},
      {"<a>\nprezzo ]]> 10</a>", "Sequenza ']]>' non ammessa nel testo (riga 2)"},
      {"<a><b/>\n]]>\n<c/></a>", "Sequenza ']]>' non ammessa nel testo (riga 2)"},
      {"<a><b/>&nessuna;<c/></a>", "Entita' sconosciuta &nessuna; (riga 1)"},
  };
  for (const Case& c : cases) {
    ExpectScan(c.xml, c.error);
  }
}

// Bytes that are no character of XML 1.0 in UTF-8 are refused with their line, wherever
// they stand; valid characters that code page 1252 lacks still become "?".
TEST(InvoiceScanner, ControlBytesAndInvalidUtf8AreRefusedWithTheLine) {
  using namespace std::string_literals;
  struct Case {
    // A std::string and not a const char*, because the first case has a zero byte inside; its s
    // suffix keeps the bytes after the zero.
    std::string xml;
    const char* error;
  };
  const Case cases[] = {
      {"<a>\n<b>DITTA\0BETA</b></a>"s, "Carattere di controllo non ammesso (codice 0x00) (riga 2)"},
      {"<a>\r\n\r\n<b>x\x01</b></a>", "Carattere di controllo non ammesso (codice 0x01) (riga 3)"},
      {"<a>\r\r<b>\x1F</b></a>", "Carattere di controllo non ammesso (codice 0x1F) (riga 3)"},
      {"<a x=\"\x0B\"/>", "Carattere di controllo non ammesso (codice 0x0B) (riga 1)"},
      {"<a><!-- \x0C --></a>", "Carattere di controllo non ammesso (codice 0x0C) (riga 1)"},
      {"<a>\nCitt\xE0</a>", "Sequenza di byte non valida in UTF-8 (riga 2)"},     // a 1252 byte undeclared
      {"<a>\x80</a>", "Sequenza di byte non valida in UTF-8 (riga 1)"},             // a lone continuation
      {"<a>\xC0\xAF</a>", "Sequenza di byte non valida in UTF-8 (riga 1)"},         // an overlong "/"
      {"<a>\xE0\x80\xAF</a>", "Sequenza di byte non valida in UTF-8 (riga 1)"},
      {"<a>\xED\xA0\x80</a>", "Sequenza di byte non valida in UTF-8 (riga 1)"},    // a surrogate
      {"<a>\xF4\x90\x80\x80</a>", "Sequenza di byte non valida in UTF-8 (riga 1)"},  // past U+10FFFF
      {"<a>\xC3</a>", "Sequenza di byte non valida in UTF-8 (riga 1)"},
      {"<a/>\xE2\x82", "Sequenza di byte non valida in UTF-8 (riga 1)"},             // cut at the end
      {"<a>\xEF\xBF\xBE</a>", "Carattere non ammesso in un documento XML (riga 1)"},  // U+FFFE
      {"<a>\xF0\x9F\x98\x80 \xC5\x81 \xE2\x82\xAC</a>", ""},  // U+1F600, U+0141, the euro
  };
  for (const Case& c : cases) {
    const std::string lines = Events(c.xml);
    const auto bang = lines.find('!');
    if (*c.error == '\0') {
      // One "?" stands for a whole character, not for a byte: the four bytes of U+1F600 give one,
      // the two of U+0141 give one, and the euro becomes 0x80.
      EXPECT_EQ(lines, "L:a=? ? \x80 ");
    } else {
      EXPECT_EQ(bang == std::string::npos ? std::string("(read)") : lines.substr(bang + 1), c.error) << lines;
    }
  }
}

// The scanner's work grows with the text: every search stays inside the run it reads (the
// one "&" at the end is not looked for from every run before it), so a long invoice costs a
// few looks at each byte, and four times the lines cost four times the steps, not sixteen.
TEST(InvoiceScanner, StepsGrowLinearlyWithTheInvoice) {
  // Only the last line carries "&amp;", so a search for "&" that ran past its own text run would
  // cross the rest of the invoice each time.
  auto invoice = [](int lines) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica xmlns:p=\"u\">\n"
                      "  <FatturaElettronicaBody>\n    <DatiBeniServizi>\n";
    for (int i = 1; i <= lines; ++i) {
      xml += "      <DettaglioLinee>\n        <NumeroLinea>" + std::to_string(i) +
             "</NumeroLinea>\n        <Descrizione>Articolo n. " + std::to_string(i) +
             (i == lines ? " &amp; servizio" : "") + "</Descrizione>\n        <Quantita>1.00</Quantita>\n        <PrezzoUnitario>10.00</PrezzoUnitario>\n"
             "        <PrezzoTotale>10.00</PrezzoTotale>\n        <AliquotaIVA>22.00</AliquotaIVA>\n"
             "      </DettaglioLinee>\n";
    }
    return xml + "    </DatiBeniServizi>\n  </FatturaElettronicaBody>\n</p:FatturaElettronica>\n";
  };
  // Work is measured in counted steps and not in time, so the result does not depend on the
  // machine or its load.
  std::size_t steps[2] = {}, sizes[2] = {};
  const int counts[2] = {2000, 8000};
  for (int k = 0; k < 2; ++k) {
    const std::string xml = invoice(counts[k]);
    InvoiceScanner scanner(xml);
    ElementEvent event;
    std::size_t read = 0;
    while (scanner.ReadElementEvent(event)) ++read;
    ASSERT_FALSE(scanner.failed()) << scanner.error();
    // Each line gives 8 events, a start, six leaves and an end; the three elements around the
    // lines add 6. For 2000 lines that is 16006.
    EXPECT_EQ(read, 8u * static_cast<std::size_t>(counts[k]) + 6u);
    steps[k] = scanner.steps();
    sizes[k] = xml.size();
    EXPECT_GE(steps[k], sizes[k]);      // every byte is looked at
    EXPECT_LE(steps[k], 4 * sizes[k]);  // and only a few times
  }
  // The text grows about fourfold, so linear work stays near 4 times; 5 leaves some room and is
  // still far from the 16 of quadratic work.
  EXPECT_LE(steps[1], 5 * steps[0]);
}

// Names, attributes, comments and instructions as XML 1.0 has them; xmllint, given each text
// as a file, must agree on which are well-formed.
class ScannerAgainstXmllint : public einvoice_test::TempFolderTest {};

// Needs a Unix shell with xmllint on its path: without the tool the command fails and the
// well-formed cases no longer agree.
TEST_F(ScannerAgainstXmllint, NamesAttributesCommentsAndInstructions) {
  struct Case {
    const char* xml;
    const char* error;  // empty: read to the end
  };
  // A comment may be empty or hold single hyphens, but its text may not end in one, so "--->" is
  // refused. The name xml is reserved for instructions in any letter case, hence the refusal of
  // "<?XML", and even one blank before the declaration means it no longer opens the file.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<a.b-c_1 x=\"&amp;&#65;\"><?pi dati?><!-- - --><!----></a.b-c_1>", ""},
      {"<a b='1' c=\"2\"/>", ""},
      {"<a b=\"1\"c=\"2\"/>", "Manca lo spazio dopo l'attributo b (riga 1)"},
      {"<a>\n<b x=\"DITTA & BETA\"/></a>", "Carattere '&' non seguito da un riferimento valido (riga 2)"},
      {"<a x=\"&nessuna;\"/>", "Entita' sconosciuta &nessuna; (riga 1)"},
      {"<a x=\"&#0;\"/>", "Riferimento a carattere non valido (riga 1)"},
      {"<1a/>", "Nome di elemento non valido: 1a (riga 1)"},
      {"<a><-b/></a>", "Nome di elemento non valido: -b (riga 1)"},
      {"<a .x=\"1\"/>", "Nome di attributo non valido: .x (riga 1)"},
      {"<a>\n<!-- uno -- due --></a>", "Sequenza '--' non ammessa in un commento (riga 2)"},
      {"<a><!-- uno ---></a>", "Sequenza '--' non ammessa in un commento (riga 1)"},
      {"<a/>\n<!-- firma -- -->", "Sequenza '--' non ammessa in un commento (riga 2)"},
      {"<a><? ?></a>", "Istruzione di elaborazione senza un nome valido (riga 1)"},
      {"<a>\n<?xml version=\"1.0\"?></a>", "Dichiarazione XML non all'inizio del file (riga 2)"},
      {" <?xml version=\"1.0\"?><a/>", "Dichiarazione XML non all'inizio del file (riga 1)"},
      {"<?xml version=\"1.0\"?><?XML version=\"1.0\"?><a/>", "Dichiarazione XML non all'inizio del file (riga 1)"},
  };
  for (const Case& c : cases) {
    ExpectScan(c.xml, c.error);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before xmllint opens it. Binary mode keeps the bytes exactly as the scanner saw
    // them.
    std::ofstream(dir_ / "case.xml", std::ios::binary) << c.xml;
    const std::string lint = "xmllint --noout '" + (dir_ / "case.xml").string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(lint.c_str()) == 0, *c.error == '\0') << c.xml;
  }
}

TEST(InvoiceScanner, TextThatIsNotWellFormedIsAnError) {
  // Only the presence of an error is required here, not its wording, so these cases stay valid
  // when a message changes.
  const char* const cases[] = {
      "",
      "   \n",
      "testo",
      "<a>",
      "<a><b>1</b>",                       // cut short
      "<a><b>1</a></b>",                   // crossing end tags
      "<a><b>1</c></a>",
      "<a>&foo;</a>",
      "<a>Rossi & C.</a>",
      "<a>&#0;</a>",
      "<a>&#xD800;</a>",
      "<a>&#99999999999;</a>",
      "<a><!-- never closed </a>",
      "<a><![CDATA[never closed</a>",
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
      "<a x=1>v</a>",
      "<a x=\"1>v</a>",
      "<a x=\"<\">v</a>",
      "<>v</>",
      "<a>v</a",
  };
  for (const char* c : cases) {
    const std::string lines = Events(c);
    EXPECT_NE(lines.find('!'), std::string::npos) << "[" << c << "] gave " << lines;
  }
  // The loop runs to kMaxDepth inclusive and opens one element more than the limit. None is
  // closed, so the scan would fail in any case; looking for the word in the message proves that
  // depth was the reason.
  std::string deep;
  for (std::size_t i = 0; i <= kMaxDepth; ++i) deep += "<a>";
  EXPECT_NE(Events(deep).find("profondita'"), std::string::npos);
}

TEST(InvoiceScanner, ErrorsSayWhere) {
  const std::string lines = Events("<a>\r\n<b>1</b>\r\n<c>&x;</c>\r\n</a>");
  EXPECT_NE(lines.find("Entita' sconosciuta &x; (riga 3)"), std::string::npos) << lines;
}

TEST(InvoiceScanner, MatchFormsAndValueCut) {
  ElementEvent leaf{ElementEvent::Kind::kLeaf, "CAP", "00100"};
  ElementEvent start{ElementEvent::Kind::kStart, "DettaglioLinee", ""};
  ElementEvent end{ElementEvent::Kind::kEnd, "DettaglioLinee", ""};
  struct Case {
    const ElementEvent* line;
    const char* tag;
    bool begins, contains;
  };
  // An event is matched as if it were a line of text. The leaf stands for "<CAP>00100</CAP>": it
  // begins with its start tag and contains both tags, while a start or end event matches its own
  // form only. Names must agree in full and in letter case, and the tag has to be given with its
  // brackets.
  const Case cases[] = {
      {&leaf, "<CAP>", true, true},      {&leaf, "</CAP>", false, true},
      {&leaf, "<cap>", false, false},    {&leaf, "<CA>", false, false},
      {&leaf, "CAP", false, false},      {&start, "<DettaglioLinee>", true, true},
      {&start, "</DettaglioLinee>", false, false}, {&end, "</DettaglioLinee>", true, true},
      {&end, "<DettaglioLinee>", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineBeginsWith(*c.line, c.tag), c.begins) << c.tag;
    EXPECT_EQ(LineContains(*c.line, c.tag), c.contains) << c.tag;
  }
  EXPECT_EQ(CutTagValue(leaf, "<CAP>"), "00100");
  // A tag that does not match gives an empty string, which the caller cannot tell from an empty
  // element.
  EXPECT_EQ(CutTagValue(leaf, "<Comune>"), "");
  EXPECT_EQ(CutTagValue(start, "<DettaglioLinee>"), "");
  // The 100 characters are longer than the limit, so the value comes back cut to kValueLimit
  // without any error.
  ElementEvent longLeaf{ElementEvent::Kind::kLeaf, "Descrizione", std::string(100, 'x')};
  EXPECT_EQ(CutTagValue(longLeaf, "<Descrizione>"), std::string(kValueLimit, 'x'));
}

TEST(ReadTagValues, CollectsInFileOrderAndEmptiesTheFirstFiveSlots) {
  InvoiceDocument doc;
  std::string error;
  ASSERT_TRUE(ParseInvoiceDocument(
      "<F><A><Email>a</Email></A><B><Email>b</Email><C><Email>c</Email></C></B><Email/></F>", doc, &error));
  std::vector<std::string> slots(8, "old");
  EXPECT_EQ(ReadTagValues(doc, 0, "<Email>", slots, &error), 4);
  // Values start at slot 1 and slot 0 is left alone. The empty <Email/> counts too, which makes 4
  // and puts "" in slot 4; slot 5 is blank because slots 1 to 5 are emptied first, while 6 and 7
  // keep what they had.
  EXPECT_EQ(slots, (std::vector<std::string>{"old", "a", "b", "c", "", "", "old", "old"}));
  const int b = ChildElement(doc, 0, "<B>");
  // The search covers all levels below the given node, here b directly and c one level down. Slot
  // 3 still held "c" from the call before and must now be empty, so reused slots show no stale
  // value there.
  EXPECT_EQ(ReadTagValues(doc, b, "<Email>", slots, &error), 2);
  EXPECT_EQ(slots[1], "b");
  EXPECT_EQ(slots[2], "c");
  EXPECT_EQ(slots[3], "");
  EXPECT_EQ(ReadTagValues(doc, 0, "<Fax>", slots, &error), 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(slots[static_cast<std::size_t>(i)], "") << i;
  // A node index of -1, which ElementAt returns for a path that is not found, reads as no values
  // and not as an error, so a failed lookup can be passed straight on.
  EXPECT_EQ(ReadTagValues(doc, -1, "<Email>", slots, &error), 0);
  EXPECT_EQ(ValueAt(doc, 0, {"<B>", "<C>", "<Email>"}), "c");
  EXPECT_EQ(ValueAt(doc, 0, {"<B>", "<D>", "<Email>"}), "");
  EXPECT_EQ(ElementAt(doc, 0, {"<C>"}), -1);  // a path follows children only
}

TEST(ReadTagValues, MoreThanTheLimitIsAnErrorNotAWritePastIt) {
  // Runs once exactly at the limit, which must still succeed, and once with one element more,
  // which must fail.
  for (const std::size_t count : {kMaxTagValues, kMaxTagValues + 1}) {
    std::string xml = "<F>";
    for (std::size_t i = 0; i < count; ++i) xml += "<Email>" + std::to_string(i) + "</Email>";
    xml += "</F>";
    InvoiceDocument doc;
    std::string error;
    ASSERT_TRUE(ParseInvoiceDocument(xml, doc, &error));
    // Starts empty, so the call has to make room itself. With slot 0 unused, the last of the 1000
    // values, "999", lands at index 1000 and the size may reach 1001, also when the call fails.
    std::vector<std::string> slots;
    const int n = ReadTagValues(doc, 0, "<Email>", slots, &error);
    if (count == kMaxTagValues) {
      EXPECT_EQ(n, static_cast<int>(kMaxTagValues));
      EXPECT_EQ(slots[kMaxTagValues], std::to_string(kMaxTagValues - 1));
    } else {
      EXPECT_EQ(n, -1);
      EXPECT_EQ(error, "Il file contiene piu' di 1000 elementi <Email>");
    }
    EXPECT_LE(slots.size(), kMaxTagValues + 1);
  }
}

TEST(PrepareInvoiceText, EncodingsBecomeUtf8) {
  const std::string body = "<a>Citt\xC3\xA0</a>";
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
  };
  // Only the byte-order mark announces UTF-16 here, as neither text has a declaration. Each
  // character used has a code below 256, so its 16-bit unit is its own byte plus a zero: "<" is 3C
  // 00 in little-endian order and 00 3C in big-endian order.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (const char c : std::string("<a>Citt\xE0</a>")) {
    le += c;
    le += '\0';
    be += '\0';
    be += c;
  }
  const Case cases[] = {
      {"plain", body, true},
      {"byte-order mark", "\xEF\xBB\xBF" + body, true},
      {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body, true},
      {"UTF-16LE", le, true},
      {"UTF-16BE", be, true},
      {"windows-1252", "<?xml version='1.0' encoding='windows-1252'?><a>Citt\xE0</a>", true},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Citt\xE0</a>", true},
      {"EBCDIC", "<?xml version=\"1.0\" encoding=\"IBM037\"?><a/>", false},
  };
  for (const Case& c : cases) {
    std::string utf8, error;
    ASSERT_EQ(PrepareInvoiceText(c.bytes, utf8, &error), c.ok) << c.name;
    if (!c.ok) {
      // The message gives the encoding name in lower case, although the file declares IBM037.
      EXPECT_EQ(error, "Codifica del file non gestita: ibm037");
      continue;
    }
    InvoiceDocument doc;
    ASSERT_TRUE(ParseInvoiceDocument(utf8, doc, &error)) << c.name << " " << error;
    ASSERT_FALSE(doc.nodes.empty()) << c.name;
    // Whatever the encoding was, the root's value ends as the same code page 1252 bytes; a
    // conversion left out or done twice would change the last one.
    EXPECT_EQ(doc.Value(0), "Citt\xE0") << c.name;
  }
}

}  // namespace
}  // namespace einvoice
