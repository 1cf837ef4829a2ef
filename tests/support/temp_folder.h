#pragma once
// A fresh folder of its own for a test (or a fuzz run), made under the system's temporary
// folder ($TMPDIR, else /tmp) or under a base folder given, and removed with everything in it
// when the object goes. It needs no test framework, so the fuzz targets use it too; a folder
// that cannot be made throws, which fails the test that asked for it.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class TempFolder {
 public:
  // `prefix` names the folder (prefix followed by six random characters), so that a folder a
  // stopped run leaves behind tells which test made it.
  explicit TempFolder(const std::string& prefix, const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  // A test may have made the folder itself unwritable; it is opened up first, so that all of
  // it goes.
  ~TempFolder() {
    if (kept_) return;
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
  // Leaves the folder and what is in it in place when the object goes (kept for a look).
  void Keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace test_support
