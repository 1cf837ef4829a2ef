/*
 * Checks what FileDialogs() answers with no service installed and with a scripted one in place.
 * The scripted service lasts as long as its scope object. Each call takes the next queued answer,
 * where nullopt or an empty queue means Cancel, and its title or proposal is recorded.
 */
#include "platform/filedialog/filedialog.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FileDialogs, WithoutAServiceEveryDialogIsCancelledAtOnce) {
  EXPECT_FALSE(FileDialogs().OpenFile("Seleziona il file da aprire"));
  EXPECT_FALSE(FileDialogs().ChoosePrinter(PrinterChoice{}));
}

TEST(FileDialogs, ScriptedDialogsAnswerInOrderLogAndCancelWhenEmpty) {
  {
    ScopedScriptedFileDialogs dialogs;
    dialogs->files = {std::string("/tmp/a.xml"), std::nullopt};
    dialogs->printers = {std::string("/tmp/out.pdf")};
    EXPECT_EQ(FileDialogs().OpenFile("uno"), "/tmp/a.xml");
    EXPECT_FALSE(FileDialogs().OpenFile("due"));
    EXPECT_FALSE(FileDialogs().OpenFile("tre"));  // queue empty: Cancel
    EXPECT_EQ(dialogs->openTitles, (std::vector<std::string>{"uno", "due", "tre"}));

    PrinterChoice proposed;
    proposed.landscape = true;
    proposed.copies = 2;
    // The queued answer supplies just the output path; landscape and copies come back from the
    // proposal.
    const auto chosen = FileDialogs().ChoosePrinter(proposed);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->outputFile, "/tmp/out.pdf");
    EXPECT_TRUE(chosen->landscape);
    EXPECT_EQ(chosen->copies, 2);
    EXPECT_FALSE(FileDialogs().ChoosePrinter(proposed));
    ASSERT_EQ(dialogs->printerProposals.size(), 2u);
  }
  // The scripted service is gone with its scope.
  EXPECT_FALSE(FileDialogs().OpenFile("x"));
}

}  // namespace
}  // namespace platform
