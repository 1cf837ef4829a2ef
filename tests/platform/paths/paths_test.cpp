// System paths onto a host tree with mixed letter case and two drives.
#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include "recordfiles/temp_home.h"

namespace fs = std::filesystem;

namespace {

// The files are written in mixed case, and each part of a system path must take the spelling found
// on disk. From the first missing name on, the path's own spelling stays: FCU8.018 is kept as
// given below Tevo/BRASK/2018/Dati. A path without a drive letter goes to drive C, doubled
// separators count as one, and ".." stops at the drive folder.
TEST(HostPath, MatchesExistingEntriesWithoutRegardToCase) {
  TempHome home;
  home.Write("drive_c/Tevo/BRASK/2018/Dati/FCU7.018", "$");
  home.Write("drive_d/TEVO/tabcom/SOGGETO", "");
  home.MakeDir("drive_c/Tevo/BRASK/2018/dati2");
  struct Case {
    const char* system;
    const char* host;  // below the root
  };
  for (const Case& c : {
           Case{"C:\\tevo\\brask\\2018\\DATI\\FCU7.018", "drive_c/Tevo/BRASK/2018/Dati/FCU7.018"},
           Case{"c:\\TEVO\\Brask\\2018\\dati\\fcu7.018", "drive_c/Tevo/BRASK/2018/Dati/FCU7.018"},
           Case{"C:\\tevo\\brask\\2018\\\\dati\\\\FCU7.018", "drive_c/Tevo/BRASK/2018/Dati/FCU7.018"},
           Case{"C:/tevo/brask/2018/dati/FCU7.018", "drive_c/Tevo/BRASK/2018/Dati/FCU7.018"},
           Case{"\\tevo\\brask\\2018\\DATI\\FCU7.018", "drive_c/Tevo/BRASK/2018/Dati/FCU7.018"},
           Case{"C:\\tevo\\brask\\2018\\DATI\\FCU8.018", "drive_c/Tevo/BRASK/2018/Dati/FCU8.018"},
           Case{"C:\\tevo\\brask\\2018\\Nuova\\FCU1.018", "drive_c/Tevo/BRASK/2018/Nuova/FCU1.018"},
           Case{"D:\\tevo\\TABCOM\\soggeto", "drive_d/TEVO/tabcom/SOGGETO"},
           Case{"d:\\Tevo\\brask", "drive_d/TEVO/brask"},
           Case{"C:\\tevo\\..\\..\\..\\disco.ute", "drive_c/disco.ute"},
           Case{"C:\\.\\tevo\\.\\brask", "drive_c/Tevo/BRASK"},
           Case{"C:", "drive_c"},
       }) {
    EXPECT_EQ(platform::HostPath(c.system), home.root() / c.host) << c.system;
  }
  EXPECT_TRUE(platform::FileExists("c:\\tevo\\brask\\2018\\dati\\FCU7.018"));
  EXPECT_FALSE(platform::FileExists("c:\\tevo\\brask\\2018\\dati"));
  EXPECT_TRUE(platform::FolderExists("C:\\TEVO\\BRASK\\2018\\DATI"));
  EXPECT_FALSE(platform::FolderExists("D:\\tevo\\brask"));
  // The length is given so that the string keeps its NUL: 32 characters of path, the NUL and an x
  // make 34. Cut at the NUL it would name the existing file, so the checks below show that such a
  // path is refused and deletes nothing.
  const std::string cut("c:\\tevo\\brask\\2018\\dati\\FCU7.018\0x", 34);
  EXPECT_FALSE(platform::FileExists(cut));
  EXPECT_FALSE(platform::DeleteFile(cut));
  EXPECT_TRUE(fs::exists(home / "drive_c/Tevo/BRASK/2018/Dati/FCU7.018"));
}

TEST(HostPath, ExactSpellingWinsOverOtherCases) {
  TempHome home;
  home.MakeDir("drive_c/dati");
  home.MakeDir("drive_c/DATI");
  home.MakeDir("drive_c/Dati");
  EXPECT_EQ(platform::HostPath("C:\\Dati"), home / "drive_c/Dati");
  // Capitals sort before small letters, so the order is DATI, Dati, dati.
  EXPECT_EQ(platform::HostPath("C:\\dAtI"), home / "drive_c/DATI");  // first in name order
}

TEST(HostPath, AccentedNamesMatchAcrossCase) {
  TempHome home;
  // The two sides differ in encoding as well as case: C3 80 on the host against the single byte E0
  // in the system path. The name must be converted before the cases are compared.
  home.MakeDir("drive_c/\xC3\x80RCHIVIO");  // "ÀRCHIVIO" on the host (UTF-8)
  // The system's text is code page 1252: 0xE0 is the small a grave.
  EXPECT_EQ(platform::HostPath("C:\\\xE0rchivio"), home / "drive_c/\xC3\x80RCHIVIO");
}

TEST(MovaraRoot, TakesMovaraHomeThenXdgThenHome) {
  const char* saved[] = {std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
  // Copied, because the pointers from getenv may no longer hold once setenv or unsetenv has run;
  // after this they only tell whether the variable was set.
  const std::string xdg = saved[0] ? saved[0] : "", homeDir = saved[1] ? saved[1] : "";
  {
    TempHome home;
    // TempHome makes its folder the root, ahead of the other two variables. The block ends its
    // life before they are tested.
    EXPECT_EQ(platform::MovaraRoot(), home.root());
  }
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(platform::MovaraRoot(), fs::path("/x/data/movara"));
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(platform::MovaraRoot(), fs::path("/home/u/.local/share/movara"));
  if (saved[0]) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  if (saved[1]) ::setenv("HOME", homeDir.c_str(), 1);
}

// The goal is that no file is there, so deleting a second time succeeds as well; a folder is
// refused and stays.
TEST(DeleteFile, RemovesFilesOnlyAndTakesAMissingFileAsDone) {
  TempHome home;
  home.Write("drive_c/tevo/DCU1.018", "x");
  EXPECT_TRUE(platform::DeleteFile("C:\\TEVO\\dcu1.018"));
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo/DCU1.018"));
  EXPECT_TRUE(platform::DeleteFile("C:\\tevo\\DCU1.018"));
  EXPECT_FALSE(platform::DeleteFile("C:\\tevo"));
  EXPECT_TRUE(fs::is_directory(home / "drive_c/tevo"));
}

TEST(FirstRunTree, CreatesTheDriveFileAndFoldersOnce) {
  TempHome home;
  // Already there in capitals, so the tree must be built inside it and no second tevo made beside
  // it.
  home.MakeDir("drive_c/TEVO");
  platform::EnsureFirstRunTree();
  EXPECT_EQ(home.Read("drive_c/disco.ute"), "C:        ");
  EXPECT_TRUE(fs::is_directory(home / "drive_c/TEVO/brask/2018/DATI"));
  EXPECT_TRUE(fs::is_directory(home / "drive_c/TEVO/tabcom"));
  EXPECT_FALSE(fs::exists(home / "drive_c/tevo"));
  // Nothing else is invented.
  std::size_t entries = 0;
  for (auto it = fs::recursive_directory_iterator(home.root()); it != fs::recursive_directory_iterator(); ++it)
    ++entries;
  EXPECT_EQ(entries, 7u);  // drive_c, disco.ute, TEVO, brask, 2018, DATI, tabcom
  // A second run keeps what the user has.
  home.Write("drive_c/disco.ute", "D:        ");
  // The changed content shows whether the second run writes the file again or leaves it.
  platform::EnsureFirstRunTree();
  EXPECT_EQ(home.Read("drive_c/disco.ute"), "D:        ");
}

}  // namespace
