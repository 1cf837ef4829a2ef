#pragma once
// What the fuzz targets that drive the writer over sequences of calls share: the run's
// folder, the reading of call arguments from the input, and the check of a finished file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace quire_fuzz {
namespace fs = std::filesystem;

// The folder of the run: the documents are written there, and the paths the calls name.
inline fs::path& Folder() {
  static fs::path folder;
  return folder;
}

// Makes the run's folder, named from `prefix` and removed at exit, with a subfolder "sub" and
// a FIFO "pipe" in it; working files and the data root go there too.
inline void MakeFolder(const std::string& prefix) {
  static const test_support::TempFolder folder(prefix);
  Folder() = folder.path();
  setenv("TMPDIR", Folder().c_str(), 1);
  setenv("MOVARA_HOME", Folder().c_str(), 1);
  fs::create_directory(Folder() / "sub");
  mkfifo((Folder() / "pipe").c_str(), 0600);
}

// The input read as call arguments. A number or a text is one of a table of awkward values
// when its first byte is low enough, else raw bytes from the input.
class CallInput {
 public:
  CallInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

 protected:
  // A first byte below 200 picks from `table`; any other is followed by four bytes, high first.
  template <std::size_t N>
  std::int32_t PickInt(const std::int32_t (&table)[N]) {
    const std::uint8_t b = Byte();
    if (b < 200) return table[b % N];
    std::int32_t v = 0;
    for (int i = 0; i < 4; ++i) v = static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 8) | Byte());
    return v;
  }

  // A first byte below `below` picks from `table`; any other is followed by the four bytes of
  // a float's bits, high first.
  template <std::size_t N>
  float PickFloat(const float (&table)[N], std::uint8_t below) {
    const std::uint8_t b = Byte();
    if (b < below) return table[b % N];
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  // A first byte below 200 picks from `table`; any other is followed by a length byte (taken
  // modulo 24) and as many raw bytes, and by a NUL when `nulOnOdd` and the first byte is odd.
  template <std::size_t N>
  std::string PickText(const char* const (&table)[N], bool nulOnOdd) {
    const std::uint8_t b = Byte();
    if (b < 200) return table[b % N];
    const std::size_t n = Byte() % 24;
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(Byte()));
    if (nulOnOdd && (b & 1)) s.push_back('\0');
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The cross-reference table of a finished file points every object at its header.
inline void CheckFinished(const fs::path& path) {
  const std::string f = ReadAll(path);
  const std::size_t sx = f.rfind("startxref\n");
  if (sx == std::string::npos) __builtin_trap();
  const std::size_t xref = std::strtoull(f.c_str() + sx + 10, nullptr, 10);
  if (f.compare(xref, 7, "xref\n0 ") != 0) __builtin_trap();
  const std::size_t count = std::strtoull(f.c_str() + xref + 7, nullptr, 10);
  std::size_t entry = f.find('\n', xref + 7) + 1 + 20;  // after the free entry
  for (std::size_t i = 1; i < count; ++i, entry += 20) {
    if (entry + 20 > f.size()) __builtin_trap();
    const std::size_t offset = std::strtoull(f.c_str() + entry, nullptr, 10);
    const std::string header = std::to_string(i) + " 0 obj\n";
    if (f.compare(offset, header.size(), header) != 0) __builtin_trap();
  }
}

// The render check, a sample of the finished files drawn by an independent renderer: one
// file in MOVARA_FUZZ_RENDER_EVERY (default 50; 0 turns the check off). A warning that means
// the writer made a page readers refuse or misread fails the run. When the renderer is not
// installed the check does nothing.
inline void RenderCheck(const fs::path& pdf) {
  static const long every = [] {
    const char* v = std::getenv("MOVARA_FUZZ_RENDER_EVERY");
    return v != nullptr ? std::strtol(v, nullptr, 10) : 50L;
  }();
  static long finished = 0;
  static const bool installed = ::access("/usr/bin/pdftoppm", X_OK) == 0;
  if (every <= 0 || !installed || finished++ % every != 0) return;
  const fs::path log = Folder() / "render.log", image = Folder() / "render";
  const pid_t child = fork();
  if (child == 0) {
    // A renderer that takes too long is stopped: the check is for warnings, not for speed.
    alarm(10);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 2);
      ::dup2(fd, 1);
    }
    // A coarse rendering of the first pages (whatever their size): their content streams and
    // resources are read whole all the same.
    execl("/usr/bin/pdftoppm", "pdftoppm", "-scale-to", "48", "-l", "4", "-png", pdf.c_str(), image.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The fuzzer's timer interrupts the wait every second: it is taken up again until the
  // renderer has ended, so that no image of it comes after the clean-up.
  int status = 0;
  if (child > 0)
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  const std::string report = ReadAll(log);
  std::error_code ec;
  fs::remove(log, ec);
  // The images are listed first and removed after: removing while listing may skip some.
  std::vector<fs::path> images;
  for (const auto& e : fs::directory_iterator(Folder(), ec))
    if (e.path().filename().string().rfind("render", 0) == 0) images.push_back(e.path());
  for (const fs::path& p : images) fs::remove(p, ec);
  static constexpr std::string_view kFaults[] = {
      "Unknown pattern", "Mismatched EMC", "name token is longer", "SubType on non-terminal field",
      "Unknown operator"};
  for (std::string_view fault : kFaults) {
    if (report.find(fault) == std::string::npos) continue;
    // The file is kept for a look (the run's folder outlives the run).
    const fs::path kept = Folder() / "kept-render-fault.pdf";
    fs::copy_file(pdf, kept, fs::copy_options::overwrite_existing, ec);
    std::fprintf(stderr, "render check of %s (kept as %s):\n%s\n", pdf.c_str(), kept.c_str(), report.c_str());
    __builtin_trap();
  }
}

}  // namespace quire_fuzz
