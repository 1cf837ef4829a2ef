// Deflate and inflate beside zlib, both in this one process on the same bytes. zlib is linked
// into this benchmark only, as the yardstick; the program never links it.
//
// Inputs: text, uncompressed PDF page objects in the writer's form, TrueType fonts, a
// large and a small executable, random bytes, long runs, and a mixed file of all of them.
// Each of our levels is set against a zlib level (2 against 6 and 5 against 9 share their
// search limits), and our inflate against zlib's on streams of zlib levels 1, 6 and 9 and on
// our own, both told the decoded size. The two sides of a pair run interleaved, round by round
// (the order swapped every round), on one processor; the figures are the ratio of the minimum
// times and the median of the per-round ratios, with each side's peak memory (live heap bytes
// during the call, its output included).
//
//   codecs_bench [--rounds R] [--cpu N] [--only PART]    the table
//   codecs_bench memory                                   peak memory at 1, 16 and 64 MB of input
//
// Run it pinned and on a quiet machine: taskset -c N codecs_bench.
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/codecs/deflate.h"
#include "pdf/codecs/inflate.h"
#include "support/heap_count.h"

namespace fs = std::filesystem;

using heap_count::Counted;
using heap_count::Uncounted;

namespace {

voidpf ZAlloc(voidpf, uInt items, uInt size) { return Counted(std::size_t{items} * size); }
void ZFree(voidpf, voidpf p) { Uncounted(p); }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> Files(const fs::path& root, const std::vector<std::string>& extensions) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::exists(root, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    if (std::find(extensions.begin(), extensions.end(), it->path().extension().string()) != extensions.end())
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string Gather(const std::vector<fs::path>& files, std::size_t size) {
  std::string all;
  for (const auto& f : files) {
    all += ReadAll(f);
    if (all.size() >= size) break;
  }
  if (all.size() > size) all.resize(size);
  return all;
}

// Text: the project's sources and notes, then the system's documentation.
std::string TextPart(std::size_t size) {
  std::vector<fs::path> files;
  for (const char* root : {MOVARA_SOURCE_DIR "/src", MOVARA_SOURCE_DIR "/tests", MOVARA_SOURCE_DIR "/tools"})
    for (const auto& f : Files(root, {".cpp", ".h", ".md", ".txt", ".py"})) files.push_back(f);
  for (const auto& f : Files("/usr/share/doc", {".txt", ".md", ""})) files.push_back(f);
  return Gather(files, size);
}

// Uncompressed page objects in the form the writer gives them: a stroked rectangle and 60
// lines of CourierNew 10 pt text per page, each page its content stream object.
std::string PdfPart(std::size_t size) {
  std::string all = "%PDF-1.3\n";
  char buf[160];
  for (int p = 1; all.size() < size; ++p) {
    std::string content = "0.57 w\n0 0 0 RG\n36.00 806.00 524.00 -770.00 re S\n";
    for (int line = 0; line < 60; ++line) {
      std::snprintf(buf, sizeof buf, "BT /F1 10.00 Tf 50.00 %.2f Td (Pagina %04d riga %02d: importo %d,%02d codice %06d) Tj ET\n",
                    782.0 - 12.5 * line, p, line, (p * 37 + line * 11) % 9000, line, p * 1000 + line);
      content += buf;
    }
    std::snprintf(buf, sizeof buf, "%d 0 obj\n<< /Length %zu >>\nstream\n", 2 * p + 3, content.size());
    all += buf + content + "endstream\nendobj\n";
    std::snprintf(buf, sizeof buf, "%d 0 obj\n<< /Type /Page /Parent 1 0 R /Resources 2 0 R /Contents %d 0 R >>\nendobj\n",
                  2 * p + 2, 2 * p + 3);
    all += buf;
  }
  return all.substr(0, size);
}

std::string FontPart(std::size_t size) { return Gather(Files("/usr/share/fonts", {".ttf"}), size); }

// The executable of /usr/bin whose size is nearest to `size`.
std::string Executable(std::size_t size) {
  fs::path best;
  std::uintmax_t bestGap = ~std::uintmax_t{0};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/bin", ec)) {
    if (!e.is_regular_file(ec) || e.is_symlink(ec)) continue;
    const std::string head = ReadAll(e.path()).substr(0, 4);
    if (head != "\x7F" "ELF") continue;
    const std::uintmax_t s = e.file_size(ec);
    const std::uintmax_t gap = s > size ? s - size : size - s;
    if (gap < bestGap) bestGap = gap, best = e.path();
  }
  return best.empty() ? std::string() : ReadAll(best);
}

std::uint64_t NextRandom(std::uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

std::string RandomPart(std::size_t size) {
  std::string s(size, '\0');
  std::uint64_t x = 88172645463325252ull;
  for (auto& c : s) c = static_cast<char>(NextRandom(x) >> 56);
  return s;
}

// Runs of one byte, 1 to 2000 long, of a few byte values.
std::string RunsPart(std::size_t size) {
  std::string s;
  std::uint64_t x = 1234567;
  while (s.size() < size) s.append(1 + NextRandom(x) % 2000, static_cast<char>("\0\xFF a0"[NextRandom(x) % 5]));
  s.resize(size);
  return s;
}

using Clock = std::chrono::steady_clock;

struct Sample {
  double seconds;
  std::size_t peak;  // live heap bytes at the peak, above those live before the call
};

// Calls `f` `repeat` times; the time of one call and the peak of the calls.
template <class F>
Sample Measure(F&& f, int repeat) {
  const std::size_t base = heap_count::liveBytes;
  heap_count::peakBytes = base;
  const auto t = Clock::now();
  for (int i = 0; i < repeat; ++i) f();
  const double s = std::chrono::duration<double>(Clock::now() - t).count() / repeat;
  return {s, heap_count::peakBytes - base};
}

struct Pair {
  std::vector<double> ours, theirs;
  std::size_t oursPeak = 0, theirsPeak = 0;
  double MinRatio() const {
    return *std::min_element(ours.begin(), ours.end()) / *std::min_element(theirs.begin(), theirs.end());
  }
  double MedianRatio() const {
    std::vector<double> r;
    for (std::size_t i = 0; i < ours.size(); ++i) r.push_back(ours[i] / theirs[i]);
    std::sort(r.begin(), r.end());
    return r.size() % 2 ? r[r.size() / 2] : (r[r.size() / 2 - 1] + r[r.size() / 2]) / 2;
  }
  double OursMin() const { return *std::min_element(ours.begin(), ours.end()); }
};

// The two sides interleaved, the first to run swapped every round.
template <class A, class B>
Pair Interleave(A&& ours, B&& theirs, int rounds, int repeat) {
  Pair p;
  for (int r = 0; r < rounds; ++r) {
    Sample a{}, b{};
    if (r % 2 == 0) {
      a = Measure(ours, repeat);
      b = Measure(theirs, repeat);
    } else {
      b = Measure(theirs, repeat);
      a = Measure(ours, repeat);
    }
    p.ours.push_back(a.seconds);
    p.theirs.push_back(b.seconds);
    p.oursPeak = std::max(p.oursPeak, a.peak);
    p.theirsPeak = std::max(p.theirsPeak, b.peak);
  }
  return p;
}

// zlib's deflate into a buffer of its bound; the stream's size.
std::size_t ZlibDeflate(const std::string& in, int level, std::string* keep = nullptr) {
  z_stream s{};
  s.zalloc = ZAlloc;
  s.zfree = ZFree;
  deflateInit2(&s, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  const uLong bound = deflateBound(&s, static_cast<uLong>(in.size()));
  std::unique_ptr<char[]> out(new char[bound]);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(out.get());
  s.avail_out = static_cast<uInt>(bound);
  deflate(&s, Z_FINISH);
  const std::size_t size = s.total_out;
  deflateEnd(&s);
  if (keep) keep->assign(out.get(), size);
  return size;
}

// zlib's inflate of a zlib stream into a buffer of the decoded size; true when whole.
bool ZlibInflate(const std::string& z, std::size_t size) {
  z_stream s{};
  s.zalloc = ZAlloc;
  s.zfree = ZFree;
  inflateInit(&s);
  std::unique_ptr<char[]> out(new char[size + 1]);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
  s.avail_in = static_cast<uInt>(z.size());
  s.next_out = reinterpret_cast<Bytef*>(out.get());
  s.avail_out = static_cast<uInt>(size + 1);
  const int rc = inflate(&s, Z_FINISH);
  const bool ok = rc == Z_STREAM_END && s.total_out == size;
  inflateEnd(&s);
  return ok;
}

pdf::codecs::InflateResult OurInflate(const std::string& z, std::size_t size) {
  pdf::codecs::InflateOptions o;
  o.expectedSize = size;
  return pdf::codecs::InflateZlib(z, o);
}

constexpr std::size_t MB = std::size_t{1} << 20;

void Pin(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

// Calls of one input that take about 20 ms together, so that short inputs time well.
int RepeatFor(std::size_t size) { return static_cast<int>(std::clamp<std::size_t>(4 * MB / std::max<std::size_t>(size, 1), 1, 200)); }

int Table(int rounds, const std::string& only) {
  std::vector<std::pair<std::string, std::string>> parts = {
      {"text", TextPart(6 * MB)},        {"pdf", PdfPart(3 * MB)},  {"font", FontPart(4 * MB)},
      {"exe-large", Executable(4 * MB)}, {"exe-small", Executable(18000)}, {"random", RandomPart(2 * MB)},
      {"runs", RunsPart(2 * MB)}};
  std::string mixed;
  for (const auto& [name, data] : parts) mixed += data;
  parts.emplace_back("mixed", mixed);

  std::printf("deflate: size ratio = our bytes / zlib's; time ratios: min = our min / zlib's min, med = median per round\n");
  std::printf("%-9s %9s %-6s %10s %7s %7s %7s %6s %9s %9s\n", "input", "bytes", "pair", "our bytes", "size", "t min",
              "t med", "MB/s", "our peak", "zlib peak");
  struct Level {
    unsigned ours;
    int zlib;
  };
  const Level pairs[] = {{0, 1}, {1, 1}, {2, 6}, {3, 6}, {4, 9}, {5, 9}};
  std::vector<std::pair<std::string, std::string>> streams;  // per input: name, stream
  for (const auto& [name, data] : parts) {
    if (!only.empty() && name != only) continue;
    const int repeat = RepeatFor(data.size());
    for (const Level& l : pairs) {
      std::string ours;
      const std::size_t theirs = ZlibDeflate(data, l.zlib);
      const Pair p = Interleave([&] { ours = pdf::codecs::DeflateZlib(data, l.ours); },
                                [&] { ZlibDeflate(data, l.zlib); }, rounds, repeat);
      const pdf::codecs::InflateResult back = OurInflate(ours, data.size());
      if (!back.ok() || back.data != data || !ZlibInflate(ours, data.size()))
        std::printf("ROUND TRIP FAILED: %s level %u\n", name.c_str(), l.ours);
      std::printf("%-9s %9zu %u/%-4d %10zu %7.4f %7.3f %7.3f %6.1f %8zuK %8zuK\n", name.c_str(), data.size(), l.ours,
                  l.zlib, ours.size(), static_cast<double>(ours.size()) / static_cast<double>(theirs), p.MinRatio(),
                  p.MedianRatio(), static_cast<double>(data.size()) / p.OursMin() / MB, p.oursPeak >> 10,
                  p.theirsPeak >> 10);
    }
  }
  std::printf("\ninflate: time ratio our inflate / zlib's inflate of the same stream, both told the decoded size\n");
  std::printf("%-9s %-8s %7s %7s %7s %9s %9s\n", "input", "stream", "t min", "t med", "MB/s", "our peak", "zlib peak");
  for (const auto& [name, data] : parts) {
    if (!only.empty() && name != only) continue;
    const int repeat = RepeatFor(data.size());
    std::vector<std::pair<std::string, std::string>> kinds;
    for (int level : {1, 6, 9}) {
      std::string z;
      ZlibDeflate(data, level, &z);
      kinds.emplace_back("zlib " + std::to_string(level), z);
    }
    for (unsigned level : {2u, 5u}) kinds.emplace_back("own " + std::to_string(level), pdf::codecs::DeflateZlib(data, level));
    for (const auto& [kind, z] : kinds) {
      bool ok = true;
      const Pair p = Interleave(
          [&] {
            const pdf::codecs::InflateResult r = OurInflate(z, data.size());
            ok = ok && r.ok() && r.data.size() == data.size();
          },
          [&] { ok = ZlibInflate(z, data.size()) && ok; }, rounds, repeat);
      if (!ok || OurInflate(z, data.size()).data != data) std::printf("INFLATE FAILED: %s %s\n", name.c_str(), kind.c_str());
      std::printf("%-9s %-8s %7.3f %7.3f %7.1f %8zuK %8zuK\n", name.c_str(), kind.c_str(), p.MinRatio(), p.MedianRatio(),
                  static_cast<double>(data.size()) / p.OursMin() / MB, p.oursPeak >> 10, p.theirsPeak >> 10);
    }
  }
  return 0;
}

// Peak memory of each side at 1, 16 and 64 MB of a mixed input (text, fonts, an executable
// and random bytes in turn). Our in-place filter writes the stream into the input's own area,
// so its peak is only what it keeps beside it.
int Memory() {
  const std::string text = TextPart(2 * MB), font = FontPart(2 * MB), exe = Executable(2 * MB), random = RandomPart(MB);
  std::printf("peak live heap bytes during one call, above the input (a separate output included)\n");
  std::printf("%6s %-16s %10s %10s %10s\n", "input", "call", "output", "peak", "peak-output");
  for (const std::size_t size : {MB, 16 * MB, 64 * MB}) {
    std::string in;
    while (in.size() < size) {
      for (const std::string* part : {&text, &font, &exe, &random}) in += *part;
    }
    in.resize(size);
    auto line = [&](const std::string& call, std::size_t output, const Sample& s, bool apart = true) {
      std::printf("%5zuM %-16s %9zuK %9zuK", size / MB, call.c_str(), output >> 10, s.peak >> 10);
      if (apart) std::printf(" %9zdK", (static_cast<std::ptrdiff_t>(s.peak) - static_cast<std::ptrdiff_t>(output)) / 1024);
      std::printf("\n");
    };
    for (unsigned level : {2u, 5u}) {
      std::string z = in;
      const Sample s = Measure([&] { pdf::codecs::EncodeFlate(z, level); }, 1);
      line("own in place " + std::to_string(level), z.size(), s, false);
      std::string copied;
      const Sample c = Measure([&] { copied = pdf::codecs::DeflateZlib(in, level); }, 1);
      line("own copy " + std::to_string(level), copied.size(), c);
      if (copied != z) std::printf("IN PLACE DIFFERS: level %u\n", level);
      const Sample d = Measure([&] { OurInflate(z, in.size()); }, 1);
      line("own inflate", in.size(), d);
    }
    for (int level : {6, 9}) {
      std::string z;
      ZlibDeflate(in, level, &z);
      const Sample s = Measure([&] { ZlibDeflate(in, level); }, 1);
      line("zlib deflate " + std::to_string(level), z.size(), s);
      const Sample d = Measure([&] { ZlibInflate(z, in.size()); }, 1);
      line("zlib inflate", in.size(), d);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  int cpu = sched_getcpu();
  std::string only;
  bool memory = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--cpu" && i + 1 < argc) cpu = std::atoi(argv[++i]);
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "memory") memory = true;
    else {
      std::fprintf(stderr, "usage: codecs_bench [--rounds R] [--cpu N] [--only PART] | memory\n");
      return 2;
    }
  }
  Pin(cpu);
  return memory ? Memory() : Table(rounds, only);
}
