/*
 * Points the process-wide MOVARA_HOME at a temporary folder while the object lives and resolves
 * the helpers' paths against it, so two live objects would compete for the one variable.
 */
#pragma once
// A fresh MOVARA_HOME for one test, removed afterwards, with helpers for host files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

class TempHome {
 public:
  TempHome() { ::setenv("MOVARA_HOME", root_.c_str(), 1); }
  ~TempHome() { ::unsetenv("MOVARA_HOME"); }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Host path below the root, e.g. "drive_c/tevo/x".
  std::filesystem::path operator/(const std::string& rel) const { return root_ / rel; }

  void Write(const std::string& rel, const std::string& bytes) const {
    const auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Write returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  // A file that can't be opened reads as "", just like an empty one.
  std::string Read(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(root_ / rel); }

 private:
  test_support::TempFolder folder_{"movara-test"};
  // Refers into folder_, which must stay declared first.
  const std::filesystem::path& root_ = folder_.path();
};
