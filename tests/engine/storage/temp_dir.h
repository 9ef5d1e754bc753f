// A fresh folder per test, removed afterwards; the documents directory points
// into it so nothing a test writes lands in the real home folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/files.h"

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbit-storage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    engine::storage::setDocumentsDirectory(dir + "/docs");
    engine::log::clear();
    engine::log::setEcho(false);
  }
  void TearDown() override {
    engine::storage::testing::failWritesAfter(-1);
    engine::storage::setDocumentsDirectory("");
    engine::log::setEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string file(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
};
