// Whole-file reads of regular files only, without blocking on special files.
#include "pdf/document/internal/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pdf::internal {

InputFileResult ReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  bytes.clear();
  // Non-blocking open: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return InputFileResult::Missing;
    if (errno == EISDIR) return InputFileResult::NotARegularFile;
    return InputFileResult::ReadFailed;
  }
  struct stat info {};
  InputFileResult result = InputFileResult::Read;
  if (::fstat(fd, &info) != 0) {
    result = InputFileResult::ReadFailed;
  } else if (!S_ISREG(info.st_mode)) {
    result = InputFileResult::NotARegularFile;
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    result = InputFileResult::TooLarge;
  } else {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        result = InputFileResult::ReadFailed;
        break;
      }
      if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
        result = InputFileResult::TooLarge;  // the file grew while it was read
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (result != InputFileResult::Read) bytes.clear();
  return result;
}

}  // namespace pdf::internal
