// Deflate and inflate on a 20 MB mixed corpus (text, uncompressed PDF page objects in the
// writer's form, TrueType fonts, random bytes): size ratio and MB/s of our deflate at each
// level and of our inflate, beside zlib at levels 1, 6 and 9 measured by python3 in the same run;
// the "(ours N)" rows are our inflate on zlib's level-N stream, beside zlib's own inflate of it.
//   codecs_bench [folder for the corpus parts [part: text, pdf, font, random or all]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/codecs/deflate.h"
#include "pdf/codecs/inflate.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Text: the project's sources and notes, up to `size` bytes.
std::string TextPart(std::size_t size) {
  std::string text;
  for (const char* root : {MOVARA_SOURCE_DIR "/src", MOVARA_SOURCE_DIR "/tests", MOVARA_SOURCE_DIR "/README.md"}) {
    if (!fs::exists(root)) continue;
    std::vector<fs::path> files;
    if (fs::is_regular_file(root)) files.push_back(root);
    else
      for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h" ||
                                    e.path().extension() == ".md" || e.path().extension() == ".txt"))
          files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      text += ReadAll(f);
      if (text.size() >= size) return text.substr(0, size);
    }
  }
  while (text.size() < size) text += text;
  return text.substr(0, size);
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

std::string FontPart(std::size_t size) {
  std::string all;
  const fs::path dir = "/usr/share/fonts/truetype/dejavu";
  std::vector<fs::path> files;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".ttf") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    all += ReadAll(f);
    if (all.size() >= size) break;
  }
  return all.substr(0, size);
}

std::string RandomPart(std::size_t size) {
  std::string s(size, '\0');
  std::uint64_t x = 88172645463325252ull;
  for (auto& c : s) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x >> 56);
  }
  return s;
}

template <class F>
double Seconds(F&& f, int rounds = 3) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const auto t = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "movara_codecs_bench";
  fs::create_directories(folder);
  constexpr std::size_t MB = 1 << 20;
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"text", TextPart(8 * MB)}, {"pdf", PdfPart(6 * MB)}, {"font", FontPart(3 * MB)}, {"random", RandomPart(3 * MB)}};
  std::string corpus;
  for (const auto& [name, data] : parts) {
    std::ofstream(folder / name, std::ios::binary) << data;
    corpus += data;
  }
  std::ofstream(folder / "all", std::ios::binary) << corpus;

  std::printf("%-7s %-9s %10s %7s %9s %9s\n", "part", "coder", "bytes", "ratio", "comp MB/s", "infl MB/s");
  auto row = [](const std::string& part, const std::string& coder, std::size_t in, std::size_t out, double c, double d) {
    std::printf("%-7s %-9s %10zu %7.4f %9.1f %9.1f\n", part.c_str(), coder.c_str(), out,
                static_cast<double>(out) / static_cast<double>(in), in / c / MB, in / d / MB);
  };
  std::vector<std::pair<std::string, std::string>> all = parts;
  all.emplace_back("all", corpus);
  const std::string only = argc > 2 ? argv[2] : "";
  for (const auto& [name, data] : all) {
    if (!only.empty() && name != only) continue;
    for (unsigned level = 0; level <= pdf::codecs::kFlateMaxLevel; ++level) {
      std::string z;
      const double c = Seconds([&] { z = pdf::codecs::DeflateZlib(data, level); }, name == "all" ? 1 : 3);
      pdf::codecs::InflateResult r;
      const double d = Seconds([&] { r = pdf::codecs::InflateZlib(z); });
      if (!r.ok() || r.data != data) std::printf("ROUND TRIP FAILED: %s level %u\n", name.c_str(), level);
      row(name, "own " + std::to_string(level), data.size(), z.size(), c, d);
    }
    // Our inflate on zlib's stream, beside zlib's own inflate.
    std::string cmd = "python3 " MOVARA_SOURCE_DIR "/bench/codecs_bench.py '" + (folder / name).string() + "'";
    // zlib's figures are all read before our inflate is timed, so the two never share the machine.
    std::vector<std::string> lines;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) lines.emplace_back(buffer);
      pclose(pipe);
    }
    for (const std::string& text : lines) {
      const char* line = text.c_str();
      char path[400];
      int level = 0;
      std::size_t size = 0;
      double c = 0, d = 0;
      if (std::sscanf(line, "%399s %d %zu %lf %lf", path, &level, &size, &c, &d) == 5) {
        row(name, "zlib " + std::to_string(level), data.size(), size, c, d);
        // Our inflate on zlib's own stream, for a like-for-like inflate figure.
        const std::string z = ReadAll(std::string(path) + ".z" + std::to_string(level));
        pdf::codecs::InflateResult r;
        const double ours = Seconds([&] { r = pdf::codecs::InflateZlib(z); });
        if (!r.ok() || r.data != data) std::printf("INFLATE OF ZLIB'S STREAM FAILED: %s\n", name.c_str());
        std::printf("%-7s %-9s %10s %7s %9s %9.1f\n", name.c_str(), ("(ours " + std::to_string(level) + ")").c_str(), "", "",
                    "", data.size() / ours / MB);
      }
    }
  }
  return 0;
}
