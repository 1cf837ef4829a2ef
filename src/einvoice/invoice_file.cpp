#include "einvoice/invoice_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "einvoice/readers.h"
#include "platform/msgbox/msgbox.h"

namespace einvoice {
namespace {

std::string Describe(int number) {
  switch (number) {
    case ENOENT: return "File non trovato";
    case EACCES: return "Permesso negato";
    case EISDIR: return "Il percorso indica una cartella, non un file";
    case ENODEV: return "Il percorso non indica un file regolare";
    case EFBIG: return "File troppo grande per una fattura elettronica";
    case ENOTDIR: return "Percorso non trovato";
    default: return std::string("Errore del sistema: ") + std::strerror(number);
  }
}

bool Failed(InvoiceFileError* error, int number, const char* source) {
  if (error) *error = {number, Describe(number), source};
  return false;
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool LoadInvoiceFile(const std::filesystem::path& invoicePath, std::string& bytes, InvoiceFileError* error) {
  bytes.clear();
  // Non-blocking, so that a FIFO at the name is not waited on; the kind of file is then
  // checked on the open descriptor itself.
  const Descriptor in{::open(invoicePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (in.fd < 0) return Failed(error, errno, "apertura della fattura");
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) return Failed(error, errno, "apertura della fattura");
  if (S_ISDIR(st.st_mode)) return Failed(error, EISDIR, "apertura della fattura");
  if (!S_ISREG(st.st_mode)) return Failed(error, ENODEV, "apertura della fattura");
  if (static_cast<unsigned long long>(st.st_size) > kMaxInvoiceFileSize) {
    return Failed(error, EFBIG, "lettura della fattura");
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return Failed(error, errno, "lettura della fattura");
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxInvoiceFileSize) {  // grew while read
      bytes.clear();
      return Failed(error, EFBIG, "lettura della fattura");
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadInvoice(const std::filesystem::path& invoicePath, InvoiceBoxes& boxes) {
  ClearInvoiceBoxes(boxes);
  std::string bytes;
  InvoiceFileError fileError;
  if (!LoadInvoiceFile(invoicePath, bytes, &fileError)) {
    platform::MsgBox("errore numero: " + std::to_string(fileError.number));
    platform::MsgBox("descrizione: " + fileError.description);
    platform::MsgBox("sorgente dell'errore: " + fileError.source);
    return false;
  }
  const ReadResult result = ReadInvoiceText(bytes, boxes);
  if (!result.ok) platform::MsgBox(result.message, platform::kOkOnly | platform::kIconExclamation);
  return result.ok;
}

}  // namespace einvoice
