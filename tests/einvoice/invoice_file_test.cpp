#include "einvoice/invoice_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures.h"
#include "platform/msgbox/msgbox.h"
#include "temp_folder.h"

namespace einvoice {
namespace {

namespace fs = std::filesystem;

class InvoiceFileTest : public einvoice_test::TempFolderTest {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::vector<std::string> Prompts() { return boxes_->Prompts(); }
  InvoiceBoxes Stale() {
    InvoiceBoxes b;
    b[kSellerVat] = "99999999999";
    b[kSummaryRows[0].taxable] = "5.00";
    b.invoiceCaption = " N.1 Del 01/01/2019";
    return b;
  }
  platform::ScopedScriptedMessageBoxes boxes_;
};

TEST_F(InvoiceFileTest, AnInvoiceFileIsReadIntoTheBoxes) {
  const fs::path p = Write("IT01234567890_FPR01.xml", einvoice_test::WriteInvoice(einvoice_test::Ordinary().invoice));
  InvoiceBoxes b = Stale();
  EXPECT_TRUE(ReadInvoice(p, b));
  EXPECT_EQ(b[kSellerVat], "01234567890");
  EXPECT_EQ(b.invoiceCaption, " N.123 Del 18/12/2014");
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(InvoiceFileTest, AFileThatCannotBeLoadedGetsTheThreeErrorBoxes) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo.xml").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.xml");
  const fs::path big = Write("big.xml", "<a/>");
  fs::resize_file(big, kMaxInvoiceFileSize + 1);  // sparse
  const struct {
    const char* name;
    int number;
    const char* description;
  } cases[] = {
      {"missing.xml", ENOENT, "File non trovato"},
      {"fifo.xml", ENODEV, "Il percorso non indica un file regolare"},  // refused, never waited on
      {"folder.xml", EISDIR, "Il percorso indica una cartella, non un file"},
      {"big.xml", EFBIG, "File troppo grande per una fattura elettronica"},
  };
  for (const auto& c : cases) {
    boxes_->log.clear();
    InvoiceBoxes b = Stale();
    EXPECT_FALSE(ReadInvoice(dir_ / c.name, b)) << c.name;
    const std::vector<std::string> want = {"errore numero: " + std::to_string(c.number),
                                           std::string("descrizione: ") + c.description,
                                           c.name == std::string("big.xml") ? "sorgente dell'errore: lettura della fattura"
                                                                            : "sorgente dell'errore: apertura della fattura"};
    EXPECT_EQ(Prompts(), want) << c.name;
    EXPECT_EQ(b[kSellerVat], "") << c.name;
    EXPECT_EQ(b[kSummaryRows[0].taxable], "") << c.name;
    EXPECT_EQ(b.invoiceCaption, "") << c.name;
  }
}

TEST_F(InvoiceFileTest, ARefusedFileGetsOneBoxSayingWhy) {
  const fs::path p = Write("lotto.xml", einvoice_test::WriteInvoice(einvoice_test::Batch()));
  InvoiceBoxes b = Stale();
  EXPECT_FALSE(ReadInvoice(p, b));
  ASSERT_EQ(boxes_->log.size(), 1u);
  EXPECT_EQ(boxes_->log[0].prompt,
            "Il file contiene un lotto di 2 fatture: si importa una sola fattura per file. Fattura non importata.");
  EXPECT_EQ(boxes_->log[0].style, platform::kOkOnly | platform::kIconExclamation);
  EXPECT_EQ(b[kSellerVat], "");
}

}  // namespace
}  // namespace einvoice
