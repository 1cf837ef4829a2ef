#pragma once
// A test with a fresh folder of its own, dir_, under the system's temporary folder; the
// folder and everything in it are removed after the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace einvoice_test {

class TempFolderTest : public ::testing::Test {
 protected:
  test_support::TempFolder folder_{"einvoice_test"};
  const std::filesystem::path dir_ = folder_.path();
};

}  // namespace einvoice_test
