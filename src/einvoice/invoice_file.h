#pragma once
// Reading the invoice file that the user chose into the import window's boxes.
#include <cstddef>
#include <filesystem>
#include <string>

#include "einvoice/boxes.h"

namespace einvoice {

inline constexpr std::size_t kMaxInvoiceFileSize = std::size_t(64) << 20;

// Why a file could not be loaded, for the three error boxes: the host's error number, an
// Italian description and the step that failed.
struct InvoiceFileError {
  int number = 0;
  std::string description;  // UTF-8
  std::string source;
};

// Loads the whole file at a host path. Only a regular file is opened; a FIFO, a device or
// a folder is refused at once, never waited on, and so is a file larger than
// kMaxInvoiceFileSize.
bool LoadInvoiceFile(const std::filesystem::path& invoicePath, std::string& bytes, InvoiceFileError* error);

// Reads the invoice at invoicePath into the boxes, emptying them first. A file that cannot
// be loaded gets the three error boxes ("errore numero: ", "descrizione: ", "sorgente
// dell'errore: "); a file that is refused gets one box saying why. On either failure every
// box stays empty and the result is false.
bool ReadInvoice(const std::filesystem::path& invoicePath, InvoiceBoxes& boxes);

}  // namespace einvoice
