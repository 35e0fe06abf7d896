// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target's entry point once on each file it is given, and on each file of each folder
// it is given, as libFuzzer runs one input: the inputs kept under tests/data run so in every test
// build, gcc's included. A broken property aborts, as it does under the fuzzer; a folder with no
// file is a failure, so that a moved folder cannot pass unnoticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/error.h"
#include "platform/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only the targets that prepare something define it.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// As large as any input libFuzzer is let to make, and more.
constexpr std::size_t kMaxInputBytes = std::size_t{1} << 26;

std::vector<fs::path> Inputs(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path given = argv[i];
    if (!fs::is_directory(given)) {
      inputs.push_back(given);
      continue;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(given)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      std::fprintf(stderr, "%s: no input\n", given.c_str());
      return {};
    }
    inputs.insert(inputs.end(), files.begin(), files.end());
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  const std::vector<fs::path> inputs = Inputs(argc, argv);
  if (inputs.empty()) return 1;
  for (const fs::path& input : inputs) {
    std::printf("%s\n", input.c_str());
    std::fflush(stdout);
    try {
      const std::vector<std::uint8_t> bytes = terravel::ReadFile(input, kMaxInputBytes);
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    } catch (const terravel::Error& error) {
      std::fprintf(stderr, "%s: %s\n", input.c_str(), error.what());
      return 1;
    }
  }
  std::printf("%zu inputs\n", inputs.size());
  return 0;
}
