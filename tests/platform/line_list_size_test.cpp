// SPDX-License-Identifier: GPL-3.0-or-later
// A list file is read up to kLineListMaxBytes: a text that goes on beyond is refused, however
// few its lines, so that a huge file cannot hold up a load.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/line_list.h"
#include "tests/support/fixtures.h"

namespace terravel::line_list_size_test {
namespace {

using Lines = std::vector<std::string>;

// `head`, then NUL bytes up to `size` bytes in all, sparse on disk: a single line of NULs after
// the head's lines.
std::filesystem::path SparseList(const std::filesystem::path& path, const std::string& head,
                                 std::size_t size) {
  std::ofstream(path, std::ios::binary) << head;
  std::filesystem::resize_file(path, size);
  return path;
}

TEST(LineListSize, ReadsATextUpToTheLimitAndRefusesOneByteMore) {
  testing::TempFolder folder;
  const std::filesystem::path at_limit =
      SparseList(folder.Path() / "limite.lst", "a\r\n", kLineListMaxBytes);
  EXPECT_EQ(ReadLineListFile(at_limit), (Lines{"a", std::string(kLineListWidth, '\0')}));

  const std::filesystem::path beyond =
      SparseList(folder.Path() / "au-dela.lst", "a\r\n", kLineListMaxBytes + 1);
  EXPECT_THROW(ReadLineListFile(beyond), Error);
}

TEST(LineListSize, ReadsALargerFileWhoseTextEndsBeforeTheLimit) {
  testing::TempFolder folder;
  const std::filesystem::path ended =
      SparseList(folder.Path() / "fin.lst", "a\r\nb\x1A", kLineListMaxBytes * 2);
  EXPECT_EQ(ReadLineListFile(ended), (Lines{"a", "b"}));
}

}  // namespace
}  // namespace terravel::line_list_size_test
