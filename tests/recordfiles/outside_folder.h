#pragma once
// A folder outside the data root holding one file, for links planted in the data tree:
// a test points a link at victim() (or at missing(), a name not yet there, or at the folder
// itself) and checks afterwards that nothing outside was written, replaced or created.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/temp_folder.h"

class OutsideFolder {
 public:
  explicit OutsideFolder(std::string_view victimBytes = "outside") : victimBytes_(victimBytes) {
    std::ofstream(victim(), std::ios::binary) << victimBytes_;
  }

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path victim() const { return dir_ / "victim"; }
  std::filesystem::path missing() const { return dir_ / "new"; }

  // The folder holds its one file, unchanged, and nothing else.
  bool Untouched() const {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
    std::ifstream in(victim(), std::ios::binary);
    return entries == 1 && std::string(std::istreambuf_iterator<char>(in), {}) == victimBytes_;
  }

 private:
  test_support::TempFolder folder_{"movara-outside"};
  const std::filesystem::path& dir_ = folder_.path();
  std::string victimBytes_;
};
