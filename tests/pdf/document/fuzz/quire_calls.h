#pragma once
// What the fuzz targets that drive the writer over sequences of calls share: the run's
// folder, the reading of call arguments from the input, and the check of a finished file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quire_fuzz {
namespace fs = std::filesystem;

// The folder of the run: the documents are written there, and the paths the calls name.
inline fs::path& Folder() {
  static fs::path folder;
  return folder;
}

// Makes the run's folder from `pattern` (a /tmp path ending in XXXXXX), with a subfolder
// "sub" and a FIFO "pipe" in it; working files and the data root go there too.
inline void MakeFolder(char* pattern) {
  Folder() = mkdtemp(pattern);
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

}  // namespace quire_fuzz
