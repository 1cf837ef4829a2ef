// The record-file layer at the byte level, on files below a test's own MOVARA_HOME.
#include "recordfiles/basew1.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/msgbox/msgbox.h"
#include "platform/process/process.h"
#include "recordfiles/fields.h"
#include "recordfiles/file_size_limit.h"
#include "recordfiles/outside_folder.h"
#include "recordfiles/permissions_hold.h"
#include "recordfiles/temp_home.h"

using namespace recordfiles;

namespace {

// Gives each test empty shared areas, a temporary home and scripted message boxes. Channel
// settings, buffers and the record number live in shared areas that outlast a test, so they are
// reset before and after each one. TearDown runs before the members are destroyed, so that reset
// comes while the home still exists.
class RecordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedAreas();
    home.MakeDir("drive_c/tevo/brask/2018/DATI");
  }
  void TearDown() override { ResetSharedAreas(); }

  // Channel 1 on `path` with record length `length`, opened.
  bool Open(const std::string& path, int length) {
    // SetChannel also makes channel 1 the current one, and that is where OpenChannel, ReadRecord
    // and WriteRecord take their path and record length from.
    SetChannel(1, path, length);
    return OpenChannel();
  }
  bool Read(long record) {
    Channels().currentRecord = record;
    return ReadRecord();
  }
  // Fills the buffer of channel 1, so it fits only while channel 1 is current; Read above works on
  // whichever channel is current.
  bool Write(long record, const std::string& text) {
    Channels().currentRecord = record;
    Channels().writeBuffer[1] = text;
    return WriteRecord();
  }
  std::vector<std::string> Prompts() { return boxes->Prompts(); }

  TempHome home;
  platform::ScopedScriptedMessageBoxes boxes;
  const std::string fcu = "C:\\tevo\\brask\\2018\\DATI\\FCU7.018";
  const std::string fcuHost = "drive_c/tevo/brask/2018/DATI/FCU7.018";
};

// Record n starts at byte (n - 1) * length. With length 1200 the 1214 bytes give record 1 in full
// and 14 bytes of record 2; records 3 and 1000 start past the end. Short and missing records still
// count as successful reads, without padding.
TEST_F(RecordFiles, ShortAndMissingRecordsReadAsTheStoredBytes) {
  home.Write(fcuHost, "$" + std::string(1199, ' ') + "$1   5   0   0");  // 1214 bytes
  ASSERT_TRUE(Open(fcu, 1200));
  struct Case {
    long record;
    std::size_t size;
  };
  for (const Case& c : {Case{1, 1200}, Case{2, 14}, Case{3, 0}, Case{1000, 0}}) {
    // The old text shows that a read past the end empties the buffer; a read that left it alone
    // would give size 3.
    Channels().readBuffer[1] = "old";
    EXPECT_TRUE(Read(c.record)) << c.record;
    EXPECT_EQ(Channels().readBuffer[1].size(), c.size) << c.record;
  }
  Read(2);
  EXPECT_EQ(CutField(Channels().readBuffer[1], 3, 4), "   5");
  EXPECT_EQ(CutField(Channels().readBuffer[1], 15, 4), "");
  EXPECT_TRUE(boxes->log.empty());
}

TEST_F(RecordFiles, EmptyFileReadsEmptyWithoutMessage) {
  home.Write(fcuHost, "");
  ASSERT_TRUE(Open(fcu, 1200));
  Channels().readBuffer[1] = "old";
  EXPECT_TRUE(Read(1));
  EXPECT_EQ(Channels().readBuffer[1], "");
  EXPECT_FALSE(IsLiveRecord(Channels().readBuffer[1]));
  EXPECT_TRUE(boxes->log.empty());
}

// CreateChannelFile leaves the channel closed, so an open has to come before the first write. The
// two bytes go into a record of 8 without padding.
TEST_F(RecordFiles, TwoByteWriteAfterCreateLeavesTwoBytes) {
  SetChannel(3, "C:\\tevo\\dcu.dat", 8);
  ASSERT_TRUE(CreateChannelFile());
  EXPECT_FALSE(IsChannelOpen(3));
  ASSERT_TRUE(OpenChannel());
  Channels().currentRecord = 1;
  Channels().writeBuffer[3] = "$7";
  ASSERT_TRUE(WriteRecord());
  CloseChannel(3);
  EXPECT_EQ(home.Read("drive_c/tevo/dcu.dat"), "$7");
  EXPECT_TRUE(boxes->log.empty());
}

TEST_F(RecordFiles, WritePastTheEndFillsTheGapWithZeroBytes) {
  const std::string dcu = "C:\\tevo\\brask\\2018\\DATI\\DCU7.018";
  home.Write("drive_c/tevo/brask/2018/DATI/DCU7.018", "");
  SetChannel(2, dcu, 6000);
  ASSERT_TRUE(OpenChannel());
  // Record 5 starts at byte 4 * 6000 = 24000 and ends at 30000. The four records skipped before it
  // become zero bytes, which IsLiveRecord does not take for live ones.
  Channels().currentRecord = 5;
  Channels().writeBuffer[2] = "$" + std::string(5999, 'x');
  ASSERT_TRUE(WriteRecord());
  CloseChannel(2);
  const std::string bytes = home.Read("drive_c/tevo/brask/2018/DATI/DCU7.018");
  ASSERT_EQ(bytes.size(), 30000u);
  EXPECT_EQ(bytes.substr(0, 24000), std::string(24000, '\0'));
  EXPECT_EQ(bytes[24000], '$');
  ASSERT_TRUE(OpenChannel());
  for (long r = 1; r <= 5; ++r) {
    Channels().currentRecord = r;
    ASSERT_TRUE(ReadRecord());
    EXPECT_EQ(IsLiveRecord(Channels().readBuffer[2]), r == 5) << r;
  }
}

// Of the 12 bytes the first 8 are stored, so record 2 is not touched by the first write. The two
// bytes for record 2 replace its first two and the six B after them stay: a caller who wants the
// old tail gone has to fill the buffer.
TEST_F(RecordFiles, BufferLongerThanTheRecordIsCutShorterOneKeepsTheRest) {
  home.Write(fcuHost, "AAAAAAAABBBBBBBB");
  ASSERT_TRUE(Open(fcu, 8));
  ASSERT_TRUE(Write(1, "123456789012"));  // 12 bytes into a record of 8
  ASSERT_TRUE(Write(2, "xy"));
  CloseChannel(1);
  EXPECT_EQ(home.Read(fcuHost), "12345678xyBBBBBB");
}

// A failed open shows one box and leaves the channel closed. The read that follows meets a closed
// channel: it shows the same box twice and keeps the buffer as it was, unlike a read past the end,
// which empties it.
TEST_F(RecordFiles, MissingFolderFailsOnceOnOpenTwiceOnRead) {
  const std::string path = "C:\\tevo\\nessuna\\FCU1.018";
  EXPECT_FALSE(Open(path, 1200));
  EXPECT_FALSE(IsChannelOpen(1));
  Channels().readBuffer[1] = "kept";
  EXPECT_FALSE(Read(3));
  EXPECT_EQ(Channels().readBuffer[1], "kept");
  const std::string readText = "Errore di lettura tipo  52 nel file binario " + path + " al record  3";
  EXPECT_EQ(Prompts(), (std::vector<std::string>{
                           "Errore tipo  76 nell'apertura del  file binario" + path, readText, readText}));
  for (const auto& e : boxes->log) {
    EXPECT_EQ(e.style, platform::kOkOnly);
    EXPECT_EQ(e.title, "movara");
  }
  EXPECT_FALSE(std::filesystem::exists(home / "drive_c/tevo/nessuna"));
}

TEST_F(RecordFiles, WriteOnClosedChannelFailsTwice) {
  SetChannel(4, fcu, 10);
  Channels().currentRecord = 2;
  Channels().writeBuffer[4] = "x";
  EXPECT_FALSE(WriteRecord());
  const std::string text = "Errore di scrittura tipo  52 nel file binario " + fcu + " al record  2";
  EXPECT_EQ(Prompts(), (std::vector<std::string>{text, text}));
  EXPECT_FALSE(std::filesystem::exists(home / fcuHost));
}

// OpenChannel makes a missing file, empty and without a box, so its success does not show that the
// archive was there. OpenChannelForRead reports type 53 instead and makes nothing.
TEST_F(RecordFiles, OpenCreatesAMissingFileOpenForReadDoesNot) {
  ASSERT_TRUE(Open(fcu, 1200));
  EXPECT_TRUE(std::filesystem::exists(home / fcuHost));
  EXPECT_EQ(std::filesystem::file_size(home / fcuHost), 0u);
  EXPECT_TRUE(boxes->log.empty());

  const std::string other = "C:\\tevo\\tabcom\\SOGGETO";
  home.MakeDir("drive_c/tevo/tabcom");
  SetChannel(2, other, 500);
  EXPECT_FALSE(OpenChannelForRead());
  EXPECT_FALSE(IsChannelOpen(2));
  EXPECT_FALSE(std::filesystem::exists(home / "drive_c/tevo/tabcom/SOGGETO"));
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Errore tipo  53 nell'apertura del  file binario" + other});

  home.Write("drive_c/tevo/tabcom/SOGGETO", "$01");
  EXPECT_TRUE(OpenChannelForRead());
  Channels().currentRecord = 1;
  ASSERT_TRUE(ReadRecord());
  EXPECT_EQ(Channels().readBuffer[2], "$01");
}

TEST_F(RecordFiles, BadRecordNumbersAndLengthsShowOneBoxAndKeepTheBuffer) {
  home.Write(fcuHost, "$abc");
  struct Case {
    long record;
    int length;
    std::string expected;
  };
  // A record number below 1 gives type 63. A record length of 0 gets through the open and fails at
  // the read with type 59. Each shows one box, against two on a closed channel.
  const std::vector<Case> cases = {
      {0, 8, "Errore di lettura tipo  63 nel file binario " + fcu + " al record  0"},
      {-2, 8, "Errore di lettura tipo  63 nel file binario " + fcu + " al record  -2"},
      {1, 0, "Errore di lettura tipo  59 nel file binario " + fcu + " al record  1"},
  };
  for (const Case& c : cases) {
    boxes->log.clear();
    // The channel is still open from the case before; Open gives it the next length without a
    // close in between.
    ASSERT_TRUE(Open(fcu, c.length));
    Channels().readBuffer[1] = "kept";
    EXPECT_FALSE(Read(c.record));
    EXPECT_EQ(Channels().readBuffer[1], "kept");
    EXPECT_EQ(Prompts(), std::vector<std::string>{c.expected});
  }
  boxes->log.clear();
  ASSERT_TRUE(Open(fcu, 8));
  EXPECT_FALSE(Write(0, "zz"));
  EXPECT_EQ(Prompts(),
            std::vector<std::string>{"Errore di scrittura tipo  63 nel file binario " + fcu + " al record  0"});
  CloseChannel(1);
  EXPECT_EQ(home.Read(fcuHost), "$abc");
}

TEST_F(RecordFiles, CreateEmptiesAFileAndReportsAMissingFolder) {
  home.Write(fcuHost, "$old contents");
  SetChannel(1, fcu, 1200);
  ASSERT_TRUE(OpenChannel());
  // Creating also works on an open channel: the file is cut to zero length and the channel ends up
  // closed, so it has to be opened again before use.
  ASSERT_TRUE(CreateChannelFile());
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_EQ(std::filesystem::file_size(home / fcuHost), 0u);

  SetChannel(1, "C:\\tevo\\nessuna\\FCU1.018", 1200);
  EXPECT_FALSE(CreateChannelFile());
  EXPECT_EQ(Prompts(), std::vector<std::string>{"Errore tipo  76 nella creazione del file "});
}

TEST_F(RecordFiles, ReadOnlyFileReadsButRefusesWrites) {
  const PermissionsHold hold;  // root too meets the permission bits
  home.Write(fcuHost, "$12345678");
  std::filesystem::permissions(home / fcuHost, std::filesystem::perms::owner_read);
  // OpenChannel accepts a file that allows only reading; the refusal comes with the first write,
  // as one box of type 75.
  ASSERT_TRUE(Open(fcu, 4));
  ASSERT_TRUE(Read(1));
  EXPECT_EQ(Channels().readBuffer[1], "$123");
  EXPECT_FALSE(Write(1, "#"));
  EXPECT_EQ(Prompts(),
            std::vector<std::string>{"Errore di scrittura tipo  75 nel file binario " + fcu + " al record  1"});
  EXPECT_EQ(home.Read(fcuHost), "$12345678");
}

// A write that the host stops part-way (the file may not grow past the limit) shows the
// disk-full box and leaves the file at its old length: no torn record for another program.
TEST_F(RecordFiles, AnAppendCutPartWayLeavesTheOldLength) {
  // The default action of SIGXFSZ ends the process. Ignored, it lets a write past the limit fail
  // with an error that WriteRecord can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct Case {
    long record;
    rlim_t limit;
  };
  // The file has 16 bytes in records of 8. Record 3 covers bytes 16 to 23, so a limit of 20 lets
  // half of it through. Record 2 starts at byte 8, right at its limit, inside the old contents.
  // Record 5 starts at byte 32, past its limit of 30, with a gap before it.
  for (const Case& c : {Case{3, 20}, Case{2, 8}, Case{5, 30}}) {
    home.Write("drive_c/tevo/pieno", "$1234567$abcdefg");
    boxes->log.clear();
    ASSERT_TRUE(Open("C:\\tevo\\pieno", 8));
    bool written = true;
    {
      // The limit holds for the whole process, so it is confined to the write: the next pass
      // stores its 16 bytes again, which a limit of 8 would stop.
      const FileSizeLimit limit(c.limit);
      written = Write(c.record, "$ABCDEFG");
    }
    CloseChannel(1);
    EXPECT_FALSE(written) << c.record;
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Errore di scrittura tipo  61 nel file binario C:\\tevo\\pieno al "
                                                  "record " + std::string(" ") + std::to_string(c.record)})
        << c.record;
    EXPECT_EQ(home.Read("drive_c/tevo/pieno"), "$1234567$abcdefg") << c.record;
  }
  std::signal(SIGXFSZ, previous);
}

// With the signal at its default a file-size limit would end the process silently; the
// program's start-up makes it a failed write with its box. Run in a child process, which
// reports through its exit status.
TEST_F(RecordFiles, AFileSizeLimitIsAWriteErrorOnceTheProgramHasStarted) {
  home.Write("drive_c/tevo/pieno", "$1234567");
  const auto child = [&] {
    // Sets the default action first, so the write can be survived only if the next call changes
    // it; an inherited ignore would hide a missing change.
    std::signal(SIGXFSZ, SIG_DFL);
    platform::PrepareProcessSignals();
    // Status 2 means that the open failed, 1 that the write went otherwise than expected, 0 that
    // it failed with its one box.
    if (!Open("C:\\tevo\\pieno", 8)) std::_Exit(2);
    const FileSizeLimit limit(12);
    const bool written = Write(2, "$ABCDEFG");
    std::_Exit(!written && Prompts().size() == 1 && Prompts()[0].find("tipo  61") != std::string::npos ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(home.Read("drive_c/tevo/pieno"), "$1234567");
}

// A page keeps the employee file open from its load to its save. When another program
// replaces the file by a rename (or removes it) in between, the save would go into the
// old, unlinked file and the edit would be lost: it is refused with a box naming the file,
// and the new file is not touched. Opened again, the channel writes into the new file.
TEST_F(RecordFiles, AFileReplacedBehindAnOpenChannelIsNotWritten) {
  const std::string refused = "Il file binario " + fcu +
                              " e' stato sostituito o rimosso da un altro programma dopo l'apertura: il record 1 "
                              "non e' stato scritto. Chiudere e riaprire la pagina.";
  // The two ways the path stops naming the open file. After the rename a file of that name still
  // exists, so looking for the name alone would not notice the change.
  const std::function<void()> replacements[] = {
      [&] {
        home.Write("drive_c/tevo/brask/2018/DATI/nuovo", "$new");
        std::filesystem::rename(home / "drive_c/tevo/brask/2018/DATI/nuovo", home / fcuHost);
      },
      [&] { std::filesystem::remove(home / fcuHost); },
  };
  for (const auto& replace : replacements) {
    home.Write(fcuHost, "$old");
    boxes->log.clear();
    ASSERT_TRUE(Open(fcu, 4));
    ASSERT_TRUE(Read(1));
    replace();
    // Taken after the replacement and compared after the refused write: $new must stay $new, and a
    // removed file must not come back.
    const std::string after = std::filesystem::exists(home / fcuHost) ? home.Read(fcuHost) : "<none>";
    EXPECT_FALSE(Write(1, "$abc"));
    EXPECT_EQ(Prompts(), std::vector<std::string>{refused});
    EXPECT_EQ(std::filesystem::exists(home / fcuHost) ? home.Read(fcuHost) : "<none>", after);
    CloseChannel(1);
  }
  home.Write(fcuHost, "$old");
  ASSERT_TRUE(Open(fcu, 4));
  // The old file moves aside and a new one takes its name while the channel still holds the old
  // one. The close and the open bind the channel to the new file.
  std::filesystem::rename(home / fcuHost, home / "drive_c/tevo/brask/2018/DATI/FCU7.bak");
  home.Write(fcuHost, "$new");
  CloseChannel(1);
  ASSERT_TRUE(Open(fcu, 4));
  EXPECT_TRUE(Write(1, "$abc"));
  EXPECT_EQ(home.Read(fcuHost), "$abc");
}

TEST_F(RecordFiles, UnusablePathsAreRefused) {
  home.Write("drive_c/tevo/a", "$a");
  struct Case {
    std::string path;
    int number;
  };
  // A folder gives type 75, a path with a zero byte in it or an empty path type 52. The length 11
  // keeps the zero byte and the b in the string; cut at that byte, the path would name the
  // existing file a.
  for (const Case& c : {Case{"C:\\tevo\\brask", 75}, Case{std::string("C:\\tevo\\a\0b", 11), 52}, Case{"", 52}}) {
    for (bool (*open)() : {OpenChannel, OpenChannelForRead}) {
      boxes->log.clear();
      SetChannel(1, c.path, 8);
      EXPECT_FALSE(open()) << c.path;
      EXPECT_FALSE(IsChannelOpen(1));
      EXPECT_EQ(Prompts(), std::vector<std::string>{"Errore tipo  " + std::to_string(c.number) +
                                                    " nell'apertura del  file binario" + c.path});
    }
  }
  SetChannel(1, std::string("C:\\tevo\\a\0b", 11), 8);
  EXPECT_FALSE(CreateChannelFile());
  EXPECT_EQ(home.Read("drive_c/tevo/a"), "$a");
}

TEST_F(RecordFiles, PathsMatchWithoutRegardToCaseAndDoubledSeparators) {
  home.Write(fcuHost, "$front");
  // OpenChannel makes missing files, so its success alone proves little here. The contents read
  // below show that it found the existing file and did not make a second one under the other
  // spelling.
  ASSERT_TRUE(Open("c:\\TEVO\\brask\\2018\\\\dati\\\\fcu7.018", 1200));
  ASSERT_TRUE(Read(1));
  EXPECT_EQ(Channels().readBuffer[1], "$front");
}

TEST_F(RecordFiles, ReadBufferOutlivesTheChannelAndChannelsAreIndependent) {
  home.Write(fcuHost, "$one");
  home.Write("drive_c/tevo/dcu.dat", "$2");
  ASSERT_TRUE(Open(fcu, 1200));
  SetChannel(2, "C:\\tevo\\dcu.dat", 8);
  ASSERT_TRUE(OpenChannel());
  // SetChannel has left channel 2 as the current one. The record number is shared by the channels,
  // while each has its own read buffer.
  Channels().currentChannel = 1;
  ASSERT_TRUE(Read(1));
  Channels().currentChannel = 2;
  ASSERT_TRUE(Read(1));
  CloseAllChannels();
  EXPECT_FALSE(IsChannelOpen(1));
  EXPECT_EQ(Channels().readBuffer[1], "$one");
  EXPECT_EQ(Channels().readBuffer[2], "$2");
}

TEST_F(RecordFiles, ChannelOutsideOneToTenIsRefused) {
  for (int ch : {0, 11, -1}) {
    boxes->log.clear();
    // The number goes straight into the shared area, past SetChannel, so OpenChannel and
    // ReadRecord meet it themselves. Three boxes match one for the open and two for the read, as
    // on a closed channel.
    Channels().currentChannel = ch;
    EXPECT_FALSE(OpenChannel()) << ch;
    EXPECT_FALSE(ReadRecord()) << ch;
    EXPECT_EQ(boxes->log.size(), 3u) << ch;
  }
}

// A link planted at an archive (to a file outside or to a name still to be made), a link
// among its folders, a folder or a FIFO: every open is refused with the record layer's
// box and nothing outside the data root is read, written or created.
TEST_F(RecordFiles, LinksFifosAndFoldersAtAnArchiveAreRefused) {
  const OutsideFolder outsideFolder;
  const std::filesystem::path& outside = outsideFolder.dir();
  const std::filesystem::path victim = outsideFolder.victim();
  const auto untouched = [&] { return outsideFolder.Untouched(); };
  struct Plant {
    const char* label;
    std::function<void(const std::filesystem::path&)> make;  // at the archive's host name
  };
  // The FIFO also checks that none of the calls hangs: a plain blocking open for reading waits
  // until some process opens the other end for writing.
  const Plant plants[] = {
      {"link", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(victim, p); }},
      {"dangling link", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(outsideFolder.missing(), p); }},
      {"folder link",
       [&](const std::filesystem::path&) {
         // The real folder has to go before a link can take its name. The archive is then copied
         // to the link's target, so the refusal cannot come from a missing file.
         std::filesystem::remove_all(home / "drive_c/tevo/brask/2018/DATI");
         std::filesystem::create_symlink(outside, home / "drive_c/tevo/brask/2018/DATI");
         std::filesystem::copy_file(victim, outside / "FCU7.018");
       }},
      {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  const std::string openText = "Errore tipo  75 nell'apertura del  file binario" + fcu;
  const std::string createText = "Errore tipo  75 nella creazione del file ";
  for (const Plant& plant : plants) {
    SCOPED_TRACE(plant.label);
    plant.make(home / fcuHost);
    const bool folderLink = std::string(plant.label) == "folder link";
    struct Step {
      bool (*run)();
      std::string text;
    };
    for (const Step& step : {Step{OpenChannel, openText}, Step{OpenChannelForRead, openText},
                             Step{CreateChannelFile, createText}, Step{CreateChannelOutput, createText}}) {
      boxes->log.clear();
      SetChannel(1, fcu, 8);
      EXPECT_FALSE(step.run());
      EXPECT_FALSE(IsChannelOpen(1));
      EXPECT_EQ(Prompts(), std::vector<std::string>{step.text});
    }
    // The plant is undone before the outside folder is checked, since the copied archive is itself
    // an addition there. remove takes away a link and not its target, so the victim stays.
    if (folderLink) {
      std::filesystem::remove(outside / "FCU7.018");
      std::filesystem::remove(home / "drive_c/tevo/brask/2018/DATI");
      home.MakeDir("drive_c/tevo/brask/2018/DATI");
    } else {
      std::filesystem::remove(home / fcuHost);
    }
    EXPECT_TRUE(untouched());
  }
}

// A whole-file output on a channel: written under a temporary name, it replaces the file
// only when committed; a channel closed before that leaves the old file as it was.
TEST_F(RecordFiles, ChannelOutputReplacesTheFileOnlyWhenCommitted) {
  home.Write("drive_c/tevo/dcu.dat", "$4567890");
  // Lists the folder's names, sorted because a directory is read in no fixed order. Equal lists
  // show that neither a temporary file nor a second spelling of the name is left.
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home / "drive_c/tevo")) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = entries();
  SetChannel(10, "C:\\TEVO\\DCU.DAT", 8);
  ASSERT_TRUE(CreateChannelOutput());
  EXPECT_TRUE(IsChannelOpen(10));
  Channels().currentRecord = 1;
  Channels().writeBuffer[10] = "$12";
  ASSERT_TRUE(WriteRecord());
  EXPECT_EQ(home.Read("drive_c/tevo/dcu.dat"), "$4567890");
  CloseChannel(10);
  EXPECT_EQ(home.Read("drive_c/tevo/dcu.dat"), "$4567890");
  EXPECT_EQ(entries(), before);

  ASSERT_TRUE(CreateChannelOutput());
  Channels().currentRecord = 1;
  Channels().writeBuffer[10] = "$12";
  ASSERT_TRUE(WriteRecord());
  ASSERT_TRUE(CommitChannelOutput());
  EXPECT_FALSE(IsChannelOpen(10));
  // The three bytes are the whole new file. Written in place over the old eight they would have
  // left $1267890.
  EXPECT_EQ(home.Read("drive_c/tevo/dcu.dat"), "$12");
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(boxes->log.empty());

  // Nothing to commit, or no folder for the file: the creation box.
  EXPECT_FALSE(CommitChannelOutput());
  SetChannel(10, "C:\\tevo\\nessuna\\dcu.dat", 8);
  EXPECT_FALSE(CreateChannelOutput());
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Errore tipo  52 nella creazione del file ",
                                                 "Errore tipo  76 nella creazione del file "}));
}

// Outputs composed in blocks: several records in one write from currentRecord on, and
// the file read back in blocks of records, the last one short, past the end empty.
TEST_F(RecordFiles, RecordsInBlocksWrittenAndReadInOneTransferEach) {
  ASSERT_TRUE(Open(fcu, 4));
  Channels().currentRecord = 1;
  // With length 4 these ten bytes fill records 1 and 2 and half of record 3. The next write starts
  // at byte 8, replaces cc and extends the file to 14 bytes.
  ASSERT_TRUE(WriteRecords("aaaabbbbcc"));
  Channels().currentRecord = 3;
  ASSERT_TRUE(WriteRecords("CCCCdd"));  // the third record onwards: over the short one
  EXPECT_EQ(home.Read(fcuHost), "aaaabbbbCCCCdd");
  std::string block = "stale";
  // Two records from the second on are bytes 4 to 11. Five from the third on would be 20 bytes, of
  // which 6 are there. Record 9 starts at byte 32, past the end, so the block becomes empty.
  Channels().currentRecord = 2;
  ASSERT_TRUE(ReadRecords(2, block));
  EXPECT_EQ(block, "bbbbCCCC");
  Channels().currentRecord = 3;
  ASSERT_TRUE(ReadRecords(5, block));
  EXPECT_EQ(block, "CCCCdd");
  Channels().currentRecord = 9;
  ASSERT_TRUE(ReadRecords(5, block));
  EXPECT_EQ(block, "");
  EXPECT_TRUE(boxes->log.empty());
  // A record number below 1 or a closed channel: the record boxes, nothing transferred.
  Channels().currentRecord = 0;
  EXPECT_FALSE(WriteRecords("zz"));
  EXPECT_FALSE(ReadRecords(1, block));
  CloseChannel(1);
  Channels().currentRecord = 1;
  EXPECT_FALSE(WriteRecords("zz"));
  EXPECT_EQ(home.Read(fcuHost), "aaaabbbbCCCCdd");
  // One box for each of the two calls with record 0, and two for the write on the closed channel.
  EXPECT_EQ(Prompts().size(), 4u);
  EXPECT_EQ(Prompts()[0], "Errore di scrittura tipo  63 nel file binario " + fcu + " al record  0");
}

TEST(RoundToCents, RoundsToThousandthsThenHundredthsHalfDown) {
  struct Case {
    double in, out;
  };
  // A half in the second rounding goes to the lower number: 0.12949 becomes 0.129, then 0.13;
  // 100.0051 becomes 100.005, then 100.00, where a single rounding would give 100.01. For a
  // negative value lower means away from zero, so -1.235 becomes -1.24.
  for (const Case& c : {Case{1.235, 1.23}, Case{1.236, 1.24}, Case{0.12949, 0.13}, Case{100.0051, 100.0},
                        Case{-1.235, -1.24}, Case{0.0, 0.0}, Case{2.5, 2.5}, Case{1234.5678, 1234.57}}) {
    Answers().roundValue = c.in;
    RoundToCents();
    EXPECT_DOUBLE_EQ(Answers().roundValue, c.out) << c.in;
  }
}

TEST(Confirmations, AnswerYesOrNoWithTheirTitles) {
  platform::ScopedScriptedMessageBoxes boxes;
  struct Case {
    void (*confirm)();
    int scripted;  // 0: no scripted answer, as Esc or the close box
    int expected;
    const char* title;
    bool defaultNo;  // a question that removes data: Enter alone answers No
  };
  // The answers are 6 for Yes and 7 for No. A question closed without an answer counts as No,
  // whichever button is the default.
  for (const Case& c : {Case{ConfirmChange, 6, 6, "Modifica dei dati", false},
                        Case{ConfirmChange, 7, 7, "Modifica dei dati", false},
                        Case{ConfirmChange, 0, 7, "Modifica dei dati", false},
                        Case{ConfirmDelete, 6, 6, "Cancella dati", true}, Case{ConfirmDelete, 7, 7, "Cancella dati", true},
                        Case{ConfirmChangeDefaultNo, 6, 6, "Modifica dei dati", true},
                        Case{ConfirmChangeDefaultNo, 0, 7, "Modifica dei dati", true}}) {
    boxes->log.clear();
    if (c.scripted) boxes->answers.push_back(c.scripted);
    Answers().confirmAnswer = 0;
    c.confirm();
    EXPECT_EQ(Answers().confirmAnswer, c.expected);
    ASSERT_EQ(boxes->log.size(), 1u);
    EXPECT_EQ(boxes->log[0].prompt, "Conferma ");
    EXPECT_EQ(boxes->log[0].style,
              platform::kYesNo | platform::kIconQuestion | (c.defaultNo ? platform::kDefaultButton2 : 0));
    EXPECT_EQ(boxes->log[0].title, c.title);
  }
}

TEST(CuArchivePath, ComposesDriveYearPrefixCodeAndExtension) {
  // There is no fixture here, so the test resets the shared context itself, at the end too, or its
  // drive and year would stay behind.
  ResetSharedAreas();
  Context().dataDrive = "C:";
  Context().taxYear = "2018";
  Context().archiveExtension = ".018";
  Context().currentCuCode = "7";
  EXPECT_EQ(CuArchivePath("FCU"), "C:\\tevo\\brask\\2018\\DATI\\FCU7.018");
  Context().dataDrive = "D:";
  Context().currentCuCode = "499";
  EXPECT_EQ(CuArchivePath("RCU"), "D:\\tevo\\brask\\2018\\DATI\\RCU499.018");
  ResetSharedAreas();
}

}  // namespace
