/*
 * Turns a host path into filled import boxes, or into message boxes that say why not. ReadInvoice
 * empties the boxes, has LoadInvoiceFile fetch the bytes and passes them to ReadInvoiceText; the
 * first step that fails ends the run with false. A load failure travels back as an
 * InvoiceFileError, so LoadInvoiceFile opens no window itself and ReadInvoice does the showing.
 */
#include "einvoice/invoice_file.h"

#include <cerrno>
#include <cstring>

#include "einvoice/readers.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/safefile.h"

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

// Returns false in every case, so a caller can fill the error and leave in one statement; a null
// error is allowed and skips the filling.
bool Failed(InvoiceFileError* error, int number, const char* source) {
  if (error) *error = {number, Describe(number), source};
  return false;
}

}  // namespace

bool LoadInvoiceFile(const std::filesystem::path& invoicePath, std::string& bytes, InvoiceFileError* error) {
  // The host-file reader: regular files only, a FIFO at the name refused instead of waited
  // on, nothing larger than the limit.
  int failure = 0;
  if (platform::ReadHostFile(invoicePath, bytes, &failure, kMaxInvoiceFileSize)) return true;
  // EFBIG and EIO name the reading step, every other number the opening step: ENOENT gives
  // "apertura della fattura".
  const bool reading = failure == EFBIG || failure == EIO;
  return Failed(error, failure, reading ? "lettura della fattura" : "apertura della fattura");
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
