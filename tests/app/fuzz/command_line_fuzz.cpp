// Any bytes as the program's command line: split on NUL bytes into arguments after the
// program's name, each read as UTF-8 as Qt reads the arguments of a UTF-8 locale. The reading
// never fails; a command line that starts the program has status 0 and writes nothing; one that
// ends it has status 0 with its answer on standard output, or status 2 with its refusal on
// standard error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QString>
#include <QStringList>

#include "app/command_line.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  QStringList arguments{QStringLiteral("movara")};
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find('\0', start);
    const std::string_view piece = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    arguments.append(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (size == 0) arguments.removeLast();  // no bytes: no argument at all

  const movara::CommandLineOutcome o = movara::ReadCommandLine(arguments);
  if (o.start) {
    Require(o.status == 0 && o.out.empty() && o.err.empty());
  } else if (o.status == 0) {
    Require(!o.out.empty() && o.err.empty());
  } else {
    Require(o.status == movara::kUsageStatus && o.out.empty() && o.err.rfind("movara: ", 0) == 0);
  }
  return 0;
}
