#pragma once
// Another program replacing a file the way sibling products and editors do: a new file
// written beside it and renamed over it, while a page of ours still holds the old one open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

inline void ReplaceByRename(const std::filesystem::path& file, const std::string& bytes) {
  const std::filesystem::path fresh = file.string() + ".new";
  std::ofstream(fresh, std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::rename(fresh, file);
}

// The record layer's box for a write refused because the file at the path is no longer
// the one the channel opened (systemPath as the page names the file).
inline std::string ReplacedFileBox(const std::string& systemPath, long record) {
  return "Il file binario " + systemPath +
         " e' stato sostituito o rimosso da un altro programma dopo l'apertura: il record " + std::to_string(record) +
         " non e' stato scritto. Chiudere e riaprire la pagina.";
}
