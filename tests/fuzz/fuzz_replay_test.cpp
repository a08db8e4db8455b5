// Runs one fuzz target's entry point on each file of its input folders (FUZZ_INPUT_FOLDERS,
// separated by ':'), one test per file. The target checks its own properties and stops the
// process with the property's name when one fails, which fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> InputFiles() {
  std::vector<std::string> files;
  std::stringstream folders(FUZZ_INPUT_FOLDERS);
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::error_code missing;
    for (const auto& item : std::filesystem::directory_iterator(folder, missing)) {
      if (item.is_regular_file() && item.path().filename() != "README.md") {
        files.push_back(item.path().string());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadInput(const std::string& path, std::string& bytes) {
  std::ifstream stream(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return !stream.bad() && stream.is_open();
}

class FuzzReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplayTest, InputKeepsTheTargetsProperties) {
  std::string input;
  ASSERT_TRUE(ReadInput(GetParam(), input)) << "cannot read " << GetParam();
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size()),
            0);
}

// The folder's name and the file's, in the characters a test name may hold.
std::string InputName(const ::testing::TestParamInfo<std::string>& info) {
  const std::filesystem::path path(info.param);
  std::string name =
      path.parent_path().parent_path().filename().string() + "_" + path.filename().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c & 0xFF); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplayTest, ::testing::ValuesIn(InputFiles()), InputName);

}  // namespace
