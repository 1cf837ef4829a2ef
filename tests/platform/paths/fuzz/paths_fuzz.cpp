// System paths from the user's boxes: split, mapped to host paths, walked by the safe file
// functions over a small tree with a link to a folder outside, a link to a file outside, a
// dangling link and a FIFO. Nothing outside may ever be opened, written or created, a
// mapped path never leaves its drive folder, an output never leaves a file behind, a held
// file is known only at its own path, a program resolves only inside its drive folder, and
// the clean-up of left temporary files takes nothing else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths/paths.h"
#include "platform/paths/paths_internal.h"
#include "platform/paths/safefile.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Tree {
  test_support::TempFolder folder{"paths_fuzz"};
  fs::path root = folder / "home", outside = folder / "outside";
  dev_t victimDev = 0;
  ino_t victimIno = 0;

  Tree() {
    fs::create_directories(root / "drive_c/tevo/brask/2018/DATI");
    fs::create_directories(root / "drive_d/x");
    fs::create_directories(outside);
    std::ofstream(outside / "victim") << "outside";
    std::ofstream(root / "drive_c/tevo/brask/2018/DATI/FCU7.018") << "$front";
    std::ofstream(root / "drive_c/disco.ute") << "C:        ";
    fs::create_directories(root / "drive_c/tevo/\xC3\x80RCHIVIO");
    fs::create_symlink(outside, root / "drive_c/tevo/link");
    fs::create_symlink(outside / "victim", root / "drive_c/tevo/dcu.dat");
    fs::create_symlink(outside / "new", root / "drive_c/tevo/dangling");
    if (::mkfifo((root / "drive_c/tevo/fifo").c_str(), 0600) != 0) std::abort();
    ::setenv("MOVARA_HOME", root.c_str(), 1);
    struct stat st {};
    if (::stat((outside / "victim").c_str(), &st) != 0) std::abort();
    victimDev = st.st_dev;
    victimIno = st.st_ino;
  }

  void CheckOutside() const {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(outside)) ++entries;
    if (entries != 1 || fs::file_size(outside / "victim") != 7) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Tree tree;
  const std::string path(reinterpret_cast<const char*>(data), size);

  const platform::detail::SystemPathParts split = platform::detail::SplitSystemPath(path);
  if (split.drive < 'a' || split.drive > 'z') std::abort();
  for (const std::string& part : split.parts) {
    if (part.empty() || part == "." || part == ".." || part.find_first_of("\\/") != std::string::npos) std::abort();
  }
  if (path.find('\0') == std::string::npos) {
    const fs::path host = platform::HostPath(path).lexically_normal();
    const fs::path drive = (tree.root / (std::string("drive_") + split.drive)).lexically_normal();
    const fs::path rel = host.lexically_relative(drive);
    if (!rel.empty() && rel != "." && rel.begin()->string() == "..") std::abort();
  }

  for (bool update : {false, true}) {
    platform::File file = update ? platform::OpenForUpdate(path, false) : platform::OpenForRead(path);
    if (file) {
      struct stat st {};
      if (::fstat(file.Descriptor(), &st) != 0 || !S_ISREG(st.st_mode)) std::abort();
      if (st.st_dev == tree.victimDev && st.st_ino == tree.victimIno) std::abort();
    } else if (file.Error() == 0) {
      std::abort();
    }
  }
  std::string bytes;
  platform::ReadWholeFile(path, bytes, nullptr, 64);
  // A held file is known at a path only where the walk reaches that very file.
  {
    static const platform::File front = platform::OpenForRead("C:\\tevo\\brask\\2018\\DATI\\FCU7.018");
    if (!front) std::abort();
    platform::File here = platform::OpenForRead(path);
    struct stat a {}, b {};
    const bool same = here && ::fstat(here.Descriptor(), &a) == 0 && ::fstat(front.Descriptor(), &b) == 0 &&
                      a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (platform::IsFileAtPath(front.Descriptor(), path) != same) std::abort();
  }
  // A program to hand to the host resolves inside its drive folder or not at all.
  int error = 0;
  const fs::path program = platform::ResolvedInsideDrive(path, &error);
  if (!program.empty()) {
    std::error_code ec;
    const fs::path drive = fs::canonical(tree.root / (std::string("drive_") + split.drive), ec);
    const fs::path rel = program.lexically_relative(drive);
    if (error != 0 || rel.empty() || rel.begin()->string() == ".." || !fs::is_regular_file(program)) std::abort();
  } else if (error == 0) {
    std::abort();
  }
  // The clean-up of left temporary files takes nothing of the tree's own.
  platform::RemoveLeftTemporaryFiles(path);
  if (!fs::exists(tree.root / "drive_c/tevo/brask/2018/DATI/FCU7.018") || !fs::exists(tree.root / "drive_c/disco.ute")) {
    std::abort();
  }
  {
    platform::OutputFile out(path);
    if (out && !out.Write("x")) std::abort();
  }  // abandoned: the temporary file is gone again
  tree.CheckOutside();
  return 0;
}
