// Each fixture is checked well-formed by xmllint and turned by standard tools into the
// forms real invoices come in: CR LF, CR, one line, tabs, no prefix, every element
// prefixed, character references, comments, CDATA, UTF-16 and windows-1252. Every form
// must fill the boxes exactly as the plain file does. Where the tools can prove that a form
// is the same XML (canonical form), that is checked too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "einvoice/readers.h"
#include "fixtures.h"
#include "temp_folder.h"

namespace einvoice {
namespace {

namespace fs = std::filesystem;

struct Variant {
  const char* name;
  const char* command;  // from base.xml in the current folder to <name>.xml
  bool sameCanonicalForm;
};

const Variant kVariants[] = {
    {"crlf", "sed 's/$/\\r/' base.xml > crlf.xml", true},
    {"cr", "tr '\\n' '\\r' < base.xml > cr.xml", true},
    {"oneline", "xmllint --noblanks base.xml > oneline.xml", false},
    {"tabs", "sed 's/  /\\t/g' base.xml > tabs.xml", false},
    {"unprefixed", "sed -e 's#<\\(/\\?\\)p:#<\\1#g' -e 's#xmlns:p=#xmlns=#' base.xml > unprefixed.xml", false},
    {"prefixed",
     "sed -e 's#<\\(/\\?\\)p:#<\\1#g' -e 's#xmlns:p=#xmlns:ns3=#' -e 's#<\\(/\\?\\)\\([A-Za-z]\\)#<\\1ns3:\\2#g' "
     "base.xml > prefixed.xml",
     false},
    {"entities",
     "sed -e \"s/'/\\&apos;/g\" -e 's/\xC3\xA0/\\&#224;/g' -e 's/\xC3\xA8/\\&#xE8;/g' -e 's/ROMA/\\&#82;OMA/g' "
     "-e 's/\\.00</\\&#46;00</g' -e 's/ & / \\&#38; /g' base.xml > entities.xml",
     true},
    {"comments",
     "sed -e 's#<DatiGeneraliDocumento>#<DatiGeneraliDocumento><!-- <Numero>9</Numero> -->#' "
     "-e 's#<CAP>\\([0-9]*\\)<#<CAP><!-- x -->\\1<#' -e 's#<Sede>#<!-- <CAP>99999</CAP> --><Sede>#' "
     "base.xml > comments.xml",
     true},
    {"cdata", "sed 's#<\\(Descrizione\\|Denominazione\\)>\\([^<&]*\\)</#<\\1><![CDATA[\\2]]></#' base.xml > cdata.xml",
     true},
    {"utf16", "sed 's/encoding=\"UTF-8\"/encoding=\"UTF-16\"/' base.xml | iconv -f UTF-8 -t UTF-16 > utf16.xml", true},
    {"cp1252",
     "sed 's/encoding=\"UTF-8\"/encoding=\"windows-1252\"/' base.xml | iconv -f UTF-8 -t WINDOWS-1252 > cp1252.xml",
     true},
};

class InvoiceVariants : public einvoice_test::TempFolderTest {
 protected:
  int Run(const std::string& command) const {
    return std::system(("cd '" + dir_.string() + "' && " + command).c_str());
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(InvoiceVariants, EveryFormFillsTheBoxesAlike) {
  for (const auto& f : einvoice_test::AllFixtures()) {
    SCOPED_TRACE(f.name);
    std::ofstream(dir_ / "base.xml", std::ios::binary) << einvoice_test::WriteInvoice(f.invoice);
    ASSERT_EQ(Run("xmllint --noout base.xml"), 0);
    ASSERT_EQ(Run("xmllint --c14n base.xml > base.c14n"), 0);
    InvoiceBoxes base;
    ASSERT_TRUE(ReadInvoiceText(Read("base.xml"), base).ok);
    for (const Variant& v : kVariants) {
      SCOPED_TRACE(v.name);
      const std::string file = std::string(v.name) + ".xml";
      if (Run(v.command) != 0) {
        // Only a text that code page 1252 cannot hold has no windows-1252 form.
        EXPECT_TRUE(std::string(v.name) == "cp1252" && f.name == "accented");
        continue;
      }
      ASSERT_EQ(Run("xmllint --noout " + file), 0);
      EXPECT_NE(Read(file), Read("base.xml"));
      if (v.sameCanonicalForm) {
        ASSERT_EQ(Run("xmllint --c14n " + file + " > variant.c14n"), 0);
        if (std::string(v.name) != "comments") {
          EXPECT_EQ(Read("variant.c14n"), Read("base.c14n"));
        }
      }
      InvoiceBoxes boxes;
      const ReadResult r = ReadInvoiceText(Read(file), boxes);
      ASSERT_TRUE(r.ok) << r.message;
      for (int i = 0; i < kBoxCount; ++i) EXPECT_EQ(boxes[i], base[i]) << "Tx(" << i << ")";
      EXPECT_EQ(boxes.invoiceCaption, base.invoiceCaption);
    }
  }
}

// The batch that the reader refuses is a well-formed invoice file too, so its refusal is
// for the batch and not for broken XML.
TEST_F(InvoiceVariants, TheBatchIsWellFormed) {
  std::ofstream(dir_ / "batch.xml", std::ios::binary) << einvoice_test::WriteInvoice(einvoice_test::Batch());
  EXPECT_EQ(Run("xmllint --noout batch.xml"), 0);
}

}  // namespace
}  // namespace einvoice
