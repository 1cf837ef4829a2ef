// The safe file functions: links, FIFOs and folders planted where a file is expected are
// refused, and nothing outside the data root is read, written or created.
#include "platform/paths/safefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "platform/paths/paths.h"
#include "recordfiles/outside_folder.h"
#include "recordfiles/temp_home.h"

namespace fs = std::filesystem;

namespace {

class SafeFiles : public ::testing::Test {
 protected:
  void SetUp() override { home.MakeDir("drive_c/tevo/brask"); }
  void TearDown() override { platform::SetTemporaryNamePartsForTesting({}); }

  // The names in a folder below the root.
  std::map<std::string, std::string> Entries(const std::string& rel) const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(home / rel)) {
      const std::string name = e.path().filename().string();
      out[name] = e.is_symlink()        ? "<link>"
                  : e.is_directory()    ? "<folder>"
                  : e.is_regular_file() ? home.Read(rel + "/" + name)
                                        : "<other>";
    }
    return out;
  }

  TempHome home;
  OutsideFolder outside;
};

// Every way to open a file refuses a link at the name or among the folders, pointing at an
// existing file or at a name still to be created.
TEST_F(SafeFiles, LinksBelowTheDriveFolderAreNeverFollowed) {
  struct Plant {
    const char* label;
    const char* link;    // below the root
    bool toMissing;      // the link points at a name that does not exist yet
    const char* path;    // the system path opened
  };
  const Plant plants[] = {
      {"link at the file", "drive_c/tevo/dcu.dat", false, "C:\\tevo\\dcu.dat"},
      {"dangling link at the file", "drive_c/tevo/dcu.dat", true, "C:\\tevo\\dcu.dat"},
      {"link as a folder", "drive_c/tevo/dati", false, "C:\\tevo\\dati\\victim"},
      {"link as a folder, new file", "drive_c/tevo/dati", false, "C:\\tevo\\dati\\created"},
      {"link at the drive file", "drive_c/disco.ute", false, "c:\\DISCO.UTE"},
  };
  struct Operation {
    const char* label;
    std::function<int(const char*)> run;  // the errno it ends with
  };
  const Operation operations[] = {
      {"read", [](const char* p) { return platform::OpenForRead(p).Error(); }},
      {"update", [](const char* p) { return platform::OpenForUpdate(p, false).Error(); }},
      {"create", [](const char* p) { return platform::OpenForUpdate(p, true).Error(); }},
      {"read whole",
       [](const char* p) {
         std::string bytes;
         int error = 0;
         platform::ReadWholeFile(p, bytes, &error);
         return error;
       }},
      {"output",
       [](const char* p) {
         platform::OutputFile out(p);
         if (out) ADD_FAILURE() << "output opened";
         return out.Error();
       }},
  };
  for (const Plant& plant : plants) {
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(plant.label) + " / " + op.label);
      const bool folderLink = std::string(plant.label).find("folder") != std::string::npos;
      fs::create_symlink(folderLink ? outside.dir() : plant.toMissing ? outside.missing() : outside.victim(),
                         home / plant.link);
      EXPECT_EQ(op.run(plant.path), ELOOP);
      EXPECT_TRUE(outside.Untouched());
      EXPECT_TRUE(fs::is_symlink(home / plant.link));
      fs::remove(home / plant.link);
    }
  }
  int error = 0;
  fs::create_symlink(outside.dir(), home / "drive_c/tevo/dati");
  EXPECT_FALSE(platform::CreateFolders("C:\\tevo\\dati\\nuova", &error));
  EXPECT_EQ(error, ELOOP);
  EXPECT_FALSE(platform::RemoveFile("C:\\tevo\\dati\\victim", &error));
  EXPECT_EQ(error, ELOOP);
  EXPECT_FALSE(platform::OutputFile::ForHostPath(home / "drive_c/tevo/dati/victim"));
  EXPECT_TRUE(outside.Untouched());
}

TEST_F(SafeFiles, OnlyRegularFilesAreOpenedAndAFifoIsNotWaitedOn) {
  ASSERT_EQ(::mkfifo((home / "drive_c/tevo/codprod.ute").c_str(), 0600), 0);
  std::string bytes = "old";
  int error = 0;
  EXPECT_FALSE(platform::ReadWholeFile("C:\\tevo\\codprod.ute", bytes, &error));
  EXPECT_EQ(error, ENODEV);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(platform::OpenForUpdate("C:\\tevo\\codprod.ute", true).Error(), ENODEV);
  EXPECT_EQ(platform::OutputFile("C:\\tevo\\codprod.ute").Error(), ENODEV);
  EXPECT_EQ(platform::OpenForRead("C:\\tevo\\brask").Error(), EISDIR);
  EXPECT_EQ(platform::OpenForRead("C:\\tevo\\manca").Error(), ENOENT);
  EXPECT_EQ(platform::OpenForRead("C:\\tevo\\nessuna\\manca").Error(), ENOTDIR);
  EXPECT_EQ(platform::OpenForRead("D:\\manca").Error(), ENOTDIR);
  EXPECT_EQ(platform::OpenForRead("C:\\").Error(), EINVAL);
  EXPECT_EQ(platform::OpenForRead(std::string("C:\\tevo\\a\0b", 11)).Error(), EINVAL);
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo/manca"));
  EXPECT_FALSE(fs::exists(home / "drive_d"));

  home.Write("drive_c/TEVO2/Codprod.UTE", "RSSMRA80A01H501U\r\nresto");
  EXPECT_TRUE(platform::ReadWholeFile("c:\\tevo2\\CODPROD.ute", bytes, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(bytes, "RSSMRA80A01H501U\r\nresto");
  EXPECT_TRUE(platform::ReadWholeFile("c:\\tevo2\\CODPROD.ute", bytes, nullptr, 4));
  EXPECT_EQ(bytes, "RSSM");
}

TEST_F(SafeFiles, AnOutputReplacesItsTargetOnlyWhenCommitted) {
  home.Write("drive_c/tevo/DCU.DAT", "$old");
  {
    platform::OutputFile out("C:\\tevo\\dcu.dat");
    ASSERT_TRUE(out);
    EXPECT_EQ(out.TemporaryName().rfind(".DCU.DAT.", 0), 0u) << out.TemporaryName();
    EXPECT_TRUE(out.Write("$new"));
    EXPECT_EQ(home.Read("drive_c/tevo/DCU.DAT"), "$old");
    EXPECT_EQ(Entries("drive_c/tevo").size(), 3u);  // brask, the target, the temporary file
  }  // dropped uncommitted
  EXPECT_EQ(Entries("drive_c/tevo"), (std::map<std::string, std::string>{{"DCU.DAT", "$old"}, {"brask", "<folder>"}}));
  {
    platform::OutputFile out("C:\\tevo\\dcu.dat");
    ASSERT_TRUE(out && out.Write("$n"));
    out.Abandon();
    EXPECT_FALSE(out.Commit());
  }
  EXPECT_EQ(home.Read("drive_c/tevo/DCU.DAT"), "$old");
  platform::OutputFile out("C:\\tevo\\dcu.dat");
  ASSERT_TRUE(out && out.Write("$new") && out.Write("!"));
  EXPECT_TRUE(out.Commit());
  EXPECT_FALSE(out);
  EXPECT_EQ(Entries("drive_c/tevo"), (std::map<std::string, std::string>{{"DCU.DAT", "$new!"}, {"brask", "<folder>"}}));

  // A new file takes the path's spelling; a missing folder is no place for one.
  platform::OutputFile fresh("C:\\tevo\\brask\\Nuovo.txt");
  ASSERT_TRUE(fresh && fresh.Write("x") && fresh.Commit());
  EXPECT_EQ(home.Read("drive_c/tevo/brask/Nuovo.txt"), "x");
  EXPECT_EQ(platform::OutputFile("C:\\tevo\\manca\\f").Error(), ENOTDIR);
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo/manca"));
}

// A link, a folder or a FIFO at the target refuses the output, and so does one planted
// while the output is being written; the thing planted stays as it was.
TEST_F(SafeFiles, AnOutputNeverReplacesAnythingButARegularFile) {
  const std::function<void(const fs::path&)> plants[] = {
      [&](const fs::path& p) { fs::create_symlink(outside.victim(), p); },
      [&](const fs::path& p) { fs::create_symlink(outside.missing(), p); },
      [&](const fs::path& p) { fs::create_directory(p); },
      [&](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
  };
  const fs::path target = home / "drive_c/tevo/report.txt";
  for (std::size_t i = 0; i < std::size(plants); ++i) {
    SCOPED_TRACE(i);
    plants[i](target);
    const auto before = Entries("drive_c/tevo");
    EXPECT_FALSE(platform::OutputFile("C:\\tevo\\report.txt"));
    EXPECT_EQ(Entries("drive_c/tevo"), before);
    fs::remove(target);

    platform::OutputFile out("C:\\tevo\\report.txt");
    ASSERT_TRUE(out && out.Write("report"));
    plants[i](target);
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(Entries("drive_c/tevo"), before);
    EXPECT_TRUE(outside.Untouched());
    fs::remove(target);
  }
}

// Temporary names are taken exclusively: a link or a file already at one is never opened;
// the next name is tried, and when every name is taken the output fails.
TEST_F(SafeFiles, TemporaryNamesAreCreatedExclusively) {
  fs::create_symlink(outside.victim(), home / "drive_c/tevo/.dcu.dat.a.tmp");
  fs::create_symlink(outside.missing(), home / "drive_c/tevo/.dcu.dat.b.tmp");
  platform::SetTemporaryNamePartsForTesting({"a", "b", "c"});
  {
    platform::OutputFile out("C:\\tevo\\dcu.dat");
    ASSERT_TRUE(out);
    EXPECT_EQ(out.TemporaryName(), ".dcu.dat.c.tmp");
    ASSERT_TRUE(out.Write("$7") && out.Commit());
  }
  EXPECT_EQ(home.Read("drive_c/tevo/dcu.dat"), "$7");
  EXPECT_TRUE(outside.Untouched());

  platform::SetTemporaryNamePartsForTesting({"a"});
  const auto before = Entries("drive_c/tevo");
  platform::OutputFile out("C:\\tevo\\dcu.dat");
  EXPECT_FALSE(out);
  EXPECT_EQ(out.Error(), EEXIST);
  EXPECT_EQ(Entries("drive_c/tevo"), before);
  EXPECT_TRUE(outside.Untouched());

  // Random parts differ from one output to the next.
  platform::SetTemporaryNamePartsForTesting({});
  platform::OutputFile one("C:\\tevo\\x"), two("C:\\tevo\\x");
  ASSERT_TRUE(one && two);
  EXPECT_NE(one.TemporaryName(), two.TemporaryName());
  EXPECT_EQ(one.TemporaryName().size(), std::string(".x.").size() + 10 + 4);
}

TEST_F(SafeFiles, HostPathOutputsOutsideTheRootUseTheSameTemporaryFile) {
  platform::OutputFile out = platform::OutputFile::ForHostPath(outside.dir() / "stampa.pdf");
  ASSERT_TRUE(out && out.Write("%PDF"));
  EXPECT_FALSE(fs::exists(outside.dir() / "stampa.pdf"));
  ASSERT_TRUE(out.Commit());
  std::ifstream in(outside.dir() / "stampa.pdf", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF");
  fs::remove(outside.dir() / "stampa.pdf");

  platform::OutputFile inside = platform::OutputFile::ForHostPath(home / "drive_c/tevo/brask/stampa.pdf");
  ASSERT_TRUE(inside && inside.Write("%PDF") && inside.Commit());
  EXPECT_EQ(home.Read("drive_c/tevo/brask/stampa.pdf"), "%PDF");
  EXPECT_EQ(platform::OutputFile::ForHostPath(outside.dir() / "manca" / "x.pdf").Error(), ENOTDIR);
  EXPECT_TRUE(outside.Untouched());
}

TEST_F(SafeFiles, FoldersAreMadeAndFilesRemovedBelowTheDriveFolderOnly) {
  EXPECT_TRUE(platform::CreateFolders("C:\\TEVO\\Brask\\2018\\DATI"));
  EXPECT_TRUE(fs::is_directory(home / "drive_c/tevo/brask/2018/DATI"));
  EXPECT_TRUE(platform::CreateFolders("C:\\TEVO\\Brask\\2018\\DATI"));
  home.Write("drive_c/tevo/file", "x");
  int error = 0;
  EXPECT_FALSE(platform::CreateFolders("C:\\tevo\\file\\sotto", &error));
  EXPECT_EQ(error, ENOTDIR);

  fs::create_symlink(outside.victim(), home / "drive_c/tevo/link");
  EXPECT_TRUE(platform::RemoveFile("C:\\tevo\\LINK"));  // the link goes, what it names stays
  EXPECT_FALSE(fs::is_symlink(home / "drive_c/tevo/link"));
  EXPECT_TRUE(platform::RemoveFile("C:\\tevo\\manca\\x"));
  EXPECT_FALSE(platform::RemoveFile("C:\\tevo\\brask", &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(outside.Untouched());
}

// The first run leaves whatever is at the drive file's name, a link included, and creates
// nothing through it.
TEST_F(SafeFiles, FirstRunCreatesNothingThroughALink) {
  fs::create_symlink(outside.missing(), home / "drive_c/disco.ute");
  fs::create_symlink(outside.dir(), home / "drive_c/TEVO");
  platform::EnsureFirstRunTree();
  EXPECT_TRUE(fs::is_symlink(home / "drive_c/disco.ute"));
  EXPECT_TRUE(outside.Untouched());
}

// A record is written back only while the file at the path is the one the channel opened.
TEST_F(SafeFiles, AnOpenFileIsKnownFromTheOneThatReplacedIt) {
  home.Write("drive_c/tevo/DCU.DAT", "$old");
  const platform::File held = platform::OpenForRead("c:\\tevo\\dcu.dat");
  ASSERT_TRUE(held);
  int error = -1;
  EXPECT_TRUE(platform::IsFileAtPath(held.Descriptor(), "C:\\tevo\\dcu.dat", &error));
  EXPECT_EQ(error, 0);
  home.Write("drive_c/tevo/nuovo", "$new");
  fs::rename(home / "drive_c/tevo/nuovo", home / "drive_c/tevo/DCU.DAT");
  EXPECT_FALSE(platform::IsFileAtPath(held.Descriptor(), "C:\\tevo\\dcu.dat", &error));
  EXPECT_EQ(error, ESTALE);
  fs::remove(home / "drive_c/tevo/DCU.DAT");
  EXPECT_FALSE(platform::IsFileAtPath(held.Descriptor(), "C:\\tevo\\dcu.dat", &error));
  EXPECT_EQ(error, ENOENT);
  fs::create_symlink(outside.victim(), home / "drive_c/tevo/DCU.DAT");
  EXPECT_FALSE(platform::IsFileAtPath(held.Descriptor(), "C:\\tevo\\dcu.dat", &error));
  EXPECT_EQ(error, ELOOP);
}

// An output's temporary file, as a run killed while writing leaves it: the child process
// creates it and ends without a word, or stays alive (holding it) until it is killed.
struct Writer {
  pid_t pid = -1;
  std::string temporary;
  explicit Writer(const std::string& target, bool dieAtOnce) {
    int names[2];
    if (::pipe(names) != 0) ADD_FAILURE() << "pipe";
    pid = ::fork();
    if (pid == 0) {
      ::close(names[0]);
      platform::OutputFile out(target);
      if (!out || !out.Write(std::string(4096, 'x'))) std::_Exit(1);
      const std::string name = out.TemporaryName() + "\n";
      if (::write(names[1], name.data(), name.size()) != static_cast<ssize_t>(name.size())) std::_Exit(1);
      if (dieAtOnce) ::raise(SIGKILL);
      for (;;) ::pause();
    }
    ::close(names[1]);
    char c = 0;
    while (::read(names[0], &c, 1) == 1 && c != '\n') temporary += c;
    ::close(names[0]);
    if (dieAtOnce) Reap();
  }
  void Reap() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
  }
  ~Writer() { Reap(); }
};

// What killed runs left is removed; a temporary file that a live run (another process, or
// an output of this one) holds is not, nor anything but the outputs' own pattern.
TEST_F(SafeFiles, TemporaryFilesOfKilledRunsAreRemovedThoseOfLiveRunsKept) {
  home.Write("drive_c/tevo/brask/770out.pdf", "OLD PRINT");
  Writer killed("C:\\tevo\\brask\\770out.pdf", true);
  ASSERT_FALSE(killed.temporary.empty());
  ASSERT_TRUE(fs::exists(home / "drive_c/tevo/brask" / killed.temporary));
  Writer live("C:\\tevo\\brask\\qsx1.pdf", false);  // an output for the same target would take it now
  platform::OutputFile own("C:\\tevo\\brask\\impt.pdf");
  ASSERT_TRUE(own && !live.temporary.empty());
  const std::map<std::string, std::string> others = {
      {".770out.pdf.tmp", "x"}, {".770out.pdf.ABCDEFGHIJ.tmp", "x"}, {"770out.pdf.abcdefghij.tmp", "x"},
      {".770out.pdf.abcdefghi.tmp", "x"}};
  for (const auto& [name, bytes] : others) home.Write("drive_c/tevo/brask/" + name, bytes);
  fs::create_symlink(outside.victim(), home / "drive_c/tevo/brask/.dcu.dat.0123456789.tmp");

  EXPECT_EQ(platform::RemoveLeftTemporaryFiles("C:\\TEVO\\brask"), 1);
  const std::map<std::string, std::string> entries = Entries("drive_c/tevo/brask");
  EXPECT_EQ(entries.count(killed.temporary), 0u);
  EXPECT_EQ(entries.count(live.temporary), 1u);
  EXPECT_EQ(entries.count(own.TemporaryName()), 1u);
  for (const auto& [name, bytes] : others) EXPECT_EQ(entries.count(name), 1u) << name;
  EXPECT_EQ(entries.count(".dcu.dat.0123456789.tmp"), 1u);
  EXPECT_EQ(entries.at("770out.pdf"), "OLD PRINT");
  EXPECT_TRUE(outside.Untouched());

  // Once its run is gone, the next clean-up takes it; the live output commits as usual.
  live.Reap();
  EXPECT_EQ(platform::RemoveLeftTemporaryFiles("C:\\tevo\\brask"), 1);
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo/brask" / live.temporary));
  ASSERT_TRUE(own.Write("new") && own.Commit());
  EXPECT_EQ(home.Read("drive_c/tevo/brask/impt.pdf"), "new");
  // A new output removes what killed runs left for its own target before it starts.
  Writer again("C:\\tevo\\brask\\770out.pdf", true);
  platform::OutputFile next("C:\\tevo\\brask\\770out.pdf");
  ASSERT_TRUE(next);
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo/brask" / again.temporary));
  EXPECT_EQ(platform::RemoveLeftTemporaryFiles("C:\\tevo\\manca"), 0);
}

// The file that replaces another keeps its permission bits: a read-only print stays so.
TEST_F(SafeFiles, AReplacedFileKeepsItsPermissionBits) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::group_read, fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
    home.Write("drive_c/tevo/770out.pdf", "OLD");
    fs::permissions(home / "drive_c/tevo/770out.pdf", mode);
    platform::OutputFile out("C:\\tevo\\770out.pdf");
    ASSERT_TRUE(out && out.Write("NEW") && out.Commit());
    EXPECT_FALSE(out.Replaced() && out.Error() != 0);
    EXPECT_EQ(fs::status(home / "drive_c/tevo/770out.pdf").permissions(), mode);
    EXPECT_EQ(home.Read("drive_c/tevo/770out.pdf"), "NEW");
    fs::permissions(home / "drive_c/tevo/770out.pdf", fs::perms::owner_all);
    fs::remove(home / "drive_c/tevo/770out.pdf");
  }
}

// Files the user chooses outside the data root: regular files only, never waited on,
// within the size limit; a link the user chose is the user's and is followed.
TEST_F(SafeFiles, HostFilesAreReadWhenRegularAndWithinTheLimit) {
  const fs::path dir = outside.dir();
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir / "cartella");
  fs::create_symlink(outside.victim(), dir / "link");
  struct Case {
    fs::path path;
    std::size_t limit;
    int error;
    std::string bytes;
  };
  const Case cases[] = {
      {outside.victim(), 1 << 20, 0, "outside"}, {dir / "link", 1 << 20, 0, "outside"},
      {outside.victim(), 7, 0, "outside"},       {outside.victim(), 6, EFBIG, ""},
      {dir / "fifo", 1 << 20, ENODEV, ""},       {dir / "cartella", 1 << 20, EISDIR, ""},
      {outside.missing(), 1 << 20, ENOENT, ""},  {dir / "victim/x", 1 << 20, ENOTDIR, ""},
      {fs::path(), 1 << 20, EINVAL, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "old";
    int error = -1;
    EXPECT_EQ(platform::ReadHostFile(c.path, bytes, &error, c.limit), c.error == 0) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
    EXPECT_EQ(platform::OpenHostFile(c.path, c.limit).Error(), c.error) << c.path;
  }
  // An open file is read from its start, whatever its offset.
  platform::File file = platform::OpenHostFile(outside.victim());
  char skip[3];
  ASSERT_EQ(::read(file.Descriptor(), skip, 3), 3);
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "outside");
}

// A program handed to the host to run is taken only as a regular file whose links stay
// inside the drive folder.
TEST_F(SafeFiles, AProgramIsResolvedOnlyInsideTheDriveFolder) {
  home.Write("drive_c/tevo/brask/SIB20.exe", "#!");
  fs::create_symlink("SIB20.exe", home / "drive_c/tevo/brask/sib21");
  fs::create_symlink(outside.victim(), home / "drive_c/tevo/brask/sib22");
  fs::create_symlink("../../..", home / "drive_c/tevo/brask/sib23");
  fs::create_directories(home / "drive_c/tevo/brask/sib24");
  ASSERT_EQ(::mkfifo((home / "drive_c/tevo/brask/sib25").c_str(), 0600), 0);
  const fs::path program = fs::canonical(home / "drive_c/tevo/brask/SIB20.exe");
  struct Case {
    const char* path;
    int error;
  };
  for (const Case& c : {Case{"C:\\tevo\\brask\\sib20.EXE", 0}, Case{"C:\\tevo\\brask\\sib21", 0},
                        Case{"C:\\tevo\\brask\\sib22", ELOOP}, Case{"C:\\tevo\\brask\\sib23", ELOOP},
                        Case{"C:\\tevo\\brask\\sib24", EISDIR}, Case{"C:\\tevo\\brask\\sib25", ENODEV},
                        Case{"C:\\tevo\\brask\\sib26", ENOENT}}) {
    int error = -1;
    const fs::path resolved = platform::ResolvedInsideDrive(c.path, &error);
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(resolved, c.error == 0 ? program : fs::path()) << c.path;
  }
}

}  // namespace

namespace {

// A new file is made only where no entry has the name: a file another writer made first,
// a link (even one to a name outside that does not exist yet) and a folder are left as
// they are and the call fails with EEXIST. Existence by the same walk: a link is an entry
// but never a regular file.
TEST_F(SafeFiles, NewFilesAreCreatedExclusivelyAndLinksAreNoFiles) {
  home.Write("drive_c/tevo/brask/taken", "ROSSI");
  fs::create_symlink(outside.victim(), home / "drive_c/tevo/brask/link");
  fs::create_symlink(outside.missing(), home / "drive_c/tevo/brask/dangling");
  home.MakeDir("drive_c/tevo/brask/folder");
  for (const char* name : {"taken", "link", "dangling", "folder"}) {
    const std::string path = std::string("C:\\tevo\\brask\\") + name;
    const platform::File file = platform::CreateNewFile(path);
    EXPECT_FALSE(file) << name;
    EXPECT_EQ(file.Error(), EEXIST) << name;
    EXPECT_TRUE(platform::EntryExists(path)) << name;
    EXPECT_EQ(platform::RegularFileExists(path), std::string(name) == "taken") << name;
  }
  EXPECT_EQ(home.Read("drive_c/tevo/brask/taken"), "ROSSI");
  EXPECT_TRUE(outside.Untouched());
  // The host's own test follows the link out of the drive folder; the walk does not.
  EXPECT_TRUE(platform::FileExists("C:\\tevo\\brask\\link"));

  const platform::File made = platform::CreateNewFile("C:\\tevo\\BRASK\\nuovo");
  ASSERT_TRUE(made);
  EXPECT_EQ(fs::file_size(home / "drive_c/tevo/brask/nuovo"), 0u);
  EXPECT_FALSE(platform::EntryExists("C:\\tevo\\brask\\assente"));
  EXPECT_FALSE(platform::EntryExists("C:\\tevo\\mancante\\nuovo"));
}

// An output committed as a new file takes its name only while no entry has it: a file that
// another writer (a child process) created after the output began stays as it is, and
// nothing of the output is left behind.
TEST_F(SafeFiles, ANewOutputNeverReplacesAFileCreatedMeanwhile) {
  platform::OutputFile out("C:\\tevo\\brask\\FCU7.018");
  ASSERT_TRUE(out);
  ASSERT_TRUE(out.Write("$new set"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const platform::File file = platform::CreateNewFile("C:\\tevo\\brask\\FCU7.018");
    std::_Exit(file && ::write(file.Descriptor(), "ROSSI", 5) == 5 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(out.CommitNew());
  EXPECT_EQ(out.Error(), EEXIST);
  EXPECT_EQ(Entries("drive_c/tevo/brask"), (std::map<std::string, std::string>{{"FCU7.018", "ROSSI"}}));

  platform::OutputFile fresh("C:\\tevo\\brask\\FCU8.018");
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(fresh.Write("$new set"));
  EXPECT_TRUE(fresh.CommitNew());
  EXPECT_EQ(Entries("drive_c/tevo/brask"),
            (std::map<std::string, std::string>{{"FCU7.018", "ROSSI"}, {"FCU8.018", "$new set"}}));
}

}  // namespace
