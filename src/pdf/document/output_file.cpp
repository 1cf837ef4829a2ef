// The output file: created exclusively under a temporary name beside its target through the
// safe output file of platform/paths (or as a fresh file in the temporary folder), written
// through one buffered stream, and renamed over the target only when the document is
// complete. An unfinished or failed document removes
// its working file and leaves the target as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "pdf/document/internal/quire_impl.h"

namespace pdf::internal {
namespace fs = std::filesystem;
namespace {

// Run-time error numbers and Italian descriptions for a failed open or create.
void ErrnoError(int err, ErrorNumber& number, std::string& description) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      number = ErrorNumber::kPathNotFound;
      description = "Percorso non trovato";
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      number = ErrorNumber::kPermissionDenied;
      description = "Autorizzazione negata";
      break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      number = ErrorNumber::kDiskFull;
      description = "Disco pieno";
      break;
    case EIO:
      number = ErrorNumber::kDeviceIo;
      description = "Errore di I/O della periferica";
      break;
    case ELOOP:
      number = ErrorNumber::kPathFileAccess;
      description = "Al nome del file c'\xE8 un collegamento simbolico";
      break;
    case EISDIR:
      number = ErrorNumber::kPathFileAccess;
      description = "Il percorso indica una cartella, non un file";
      break;
    case ENODEV:
      number = ErrorNumber::kPathFileAccess;
      description = "Il percorso non indica un file regolare";
      break;
    case EEXIST:
      number = ErrorNumber::kFileAlreadyExists;
      description = "File gi\xE0 esistente";
      break;
    default:
      number = ErrorNumber::kPathFileAccess;
      description = "Errore di accesso al percorso o al file";
  }
}

std::string HexDigits(std::uint32_t n, std::size_t width) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(width, '0');
  for (std::size_t i = width; i-- > 0; n >>= 4) s[i] = kDigits[n & 15];
  return s;
}
}  // namespace

bool QuireImpl::OpenOutput(const std::string& strFileName, double r) {
  // A folder can never take the document's name: said at once, not by a failed rename at the end.
  if (!strFileName.empty()) {
    std::error_code ec;
    if (fs::is_directory(fs::path(strFileName), ec)) {
      CaptureError("BeginDoc", ErrorNumber::kPathFileAccess,
                   "Il percorso indica una cartella, non un file", strFileName);
      outputPath.clear();
      return false;
    }
  }
  std::FILE* file = nullptr;
  int err = 0;
  std::string target = strFileName;
  std::string working;
  if (target.empty()) {
    // A fresh file of our own in the temporary folder, created exclusively.
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    auto n = static_cast<std::uint32_t>(r * 16777215.0 + 0.5);
    for (int attempt = 0; attempt < 64 && file == nullptr; ++attempt) {
      const fs::path candidate = folder / (std::string("~") + HexDigits(n, 6) + ".pdf");
      file = std::fopen(candidate.c_str(), "wbx");
      err = errno;
      if (file != nullptr) target = working = candidate.string();
      n = static_cast<std::uint32_t>(random() & 0xFFFFFF);
      if (err != EEXIST) break;
    }
  } else {
    // The document is written beside its target and takes the target's name at EndDoc. A
    // target that is a link, a FIFO or anything but a regular file is refused here.
    const fs::path targetPath(target);
    platform::OutputFile out = platform::OutputFile::ForHostPath(targetPath);
    err = out.Error();
    if (out) {
      // Closed on exec, so a program started while the document is written holds no lock on it.
      const int fd = ::fcntl(out.Descriptor(), F_DUPFD_CLOEXEC, 0);
      file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
      if (file == nullptr) {
        err = errno;
        if (fd >= 0) ::close(fd);
      } else {
        const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
        working = (folder / out.TemporaryName()).string();
        workingFile = std::move(out);
      }
    }
  }
  if (file == nullptr) {
    ErrorNumber number = ErrorNumber::kPathFileAccess;
    std::string description;
    ErrnoError(err, number, description);
    CaptureError("BeginDoc", number, description, target.empty() ? strFileName : target);
    outputPath.clear();
    return false;
  }
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  outputFile = file;
  outputPath = target;
  workingPath = working;
  return true;
}

void QuireImpl::WriteRaw(std::string_view bytes) {
  if (outputFile == nullptr || outputFailed) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), outputFile) != bytes.size()) {
    // A failed write stops the document: nothing more is written and EndDoc refuses it.
    outputFailed = true;
    CaptureError("WriteLine", ErrorNumber::kDiskFull, "Scrittura del file non riuscita", workingPath);
    return;
  }
  bytesWritten += static_cast<std::int64_t>(bytes.size());
}

bool QuireImpl::FinishOutput(std::string_view header) {
  if (!header.empty() && !outputFailed) {
    if (std::fseek(outputFile, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), outputFile) != header.size()) {
      outputFailed = true;
      CaptureError("EndDoc", ErrorNumber::kDiskFull, "Scrittura del file non riuscita", workingPath);
    }
  }
  if (std::fflush(outputFile) != 0 && !outputFailed) {
    outputFailed = true;
    CaptureError("EndDoc", ErrorNumber::kDiskFull, "Scrittura del file non riuscita", workingPath);
  }
  if (outputFailed) {
    CloseOutput(false);
    return false;
  }
  // Closing writes what the system still holds; a failure there leaves an incomplete file,
  // which must neither replace the target nor be reported as finished.
  const bool closed = std::fclose(outputFile) == 0;
  outputFile = nullptr;
  if (!closed) {
    outputFailed = true;
    workingFile.Abandon();
    workingPath.clear();
    CaptureError("EndDoc", ErrorNumber::kDiskFull, "Scrittura del file non riuscita", outputPath);
    return false;
  }
  if (workingPath != outputPath) {
    // Synced, renamed over the target, the folder synced. A failure before the rename removes
    // the working file and leaves the target as it was; one after it (the folder sync) has
    // the new document in place already, and says so.
    if (!workingFile.Commit()) {
      ErrorNumber number = ErrorNumber::kPathFileAccess;
      std::string description;
      ErrnoError(workingFile.Error(), number, description);
      if (workingFile.Replaced()) {
        number = ErrorNumber::kDeviceIo;
        description = "Il documento ha sostituito il file, ma la cartella non ne ha confermato la registrazione (" +
                      description + ")";
      }
      CaptureError("EndDoc", number, description, outputPath);
      workingPath.clear();
      return false;
    }
  }
  workingPath.clear();
  finalFileSize = bytesWritten;
  documentFinished = true;
  return true;
}

void QuireImpl::CloseOutput(bool finished) {
  if (outputFile == nullptr) return;
  std::fclose(outputFile);
  outputFile = nullptr;
  if (!finished && !workingPath.empty()) {
    // An unfinished document never replaces the file it was meant for.
    if (workingFile) {
      workingFile.Abandon();
    } else {
      std::error_code ec;
      std::filesystem::remove(workingPath, ec);
    }
  }
  workingPath.clear();
}

}  // namespace pdf::internal
