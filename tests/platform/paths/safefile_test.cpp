// The safe file functions: links, FIFOs and folders planted where a file is expected are
// refused, and nothing outside the data root is read, written or created.
#include "platform/paths/safefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace
