#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/error.h"
#include "tests/support/fixtures.h"

namespace terravel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p) << text;
}

TEST(FindFile, MatchesNamesWithoutRegardToCaseExactNameFirst) {
  testing::TempFolder dir;
  Write(dir.Path() / "COUCHE1.BMP", "a");
  EXPECT_EQ(FindFile(dir.Path(), "Couche1.bmp"), dir.Path() / "COUCHE1.BMP");
  Write(dir.Path() / "Couche1.bmp", "b");
  EXPECT_EQ(FindFile(dir.Path(), "Couche1.bmp"), dir.Path() / "Couche1.bmp");
  EXPECT_EQ(FindFile(dir.Path(), "Absent.bmp"), dir.Path() / "Absent.bmp");
  EXPECT_EQ(FindFile(dir.Path() / "missing", "x"), dir.Path() / "missing" / "x");
}

TEST(ReadFile, RefusesMissingOversizedAndNonRegularFiles) {
  testing::TempFolder dir;
  Write(dir.Path() / "ten", "0123456789");
  EXPECT_EQ(ReadFile(dir.Path() / "ten", 10).size(), 10u);
  for (const auto& [path, limit] : {std::pair{dir.Path() / "ten", std::size_t{9}},
                                    {dir.Path() / "absent", std::size_t{100}},
                                    {dir.Path(), std::size_t{100}},
                                    {fs::path("/dev/zero"), std::size_t{1 << 20}}}) {
    EXPECT_THROW(ReadFile(path, limit), Error) << path;
  }
}

TEST(ReadFile, IntoABufferGivesTheWholeFileAndKeepsTheBuffersMemoryForTheSameSize) {
  testing::TempFolder dir;
  const fs::path file = dir.Path() / "f";
  Bytes bytes;
  for (const std::string& content :
       {std::string(70000, 'a'), std::string(70000, 'b'), std::string("court"),
        std::string(200000, 'c'), std::string()}) {
    Write(file, content);
    const std::uint8_t* before = bytes.data();
    const bool same_size = bytes.size() == content.size() && !content.empty();
    ReadFileInto(file, 1 << 20, bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    if (same_size) {
      EXPECT_EQ(bytes.data(), before) << "no new buffer for a file of the same size";
    }
  }
}

TEST(WriteFileReplacing, ReplacesTheFileAndKeepsItsPermissions) {
  testing::TempFolder dir;
  const fs::path target = dir.Path() / "list.lst";
  Write(target, "old");
  ::chmod(target.c_str(), 0640);
  const Bytes fresh{'n', 'e', 'w'};
  WriteFileReplacing(target, fresh);
  EXPECT_EQ(ReadFile(target, 100), fresh);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(WriteFileReplacing, AFailedWriteLeavesThePreviousFileAndNoTemporary) {
  testing::TempFolder dir;
  // A folder in place of the file: the rename at the end fails.
  fs::create_directory(dir.Path() / "Dernier.Bmp");
  try {
    WriteFileReplacing(dir.Path() / "Dernier.Bmp", Bytes{1, 2, 3});
    ADD_FAILURE() << "the write succeeded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Dernier.Bmp"), std::string::npos) << e.what();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  EXPECT_THROW(WriteFileReplacing(dir.Path() / "no" / "such" / "folder.bmp", Bytes{1}), Error);
}

}  // namespace
}  // namespace terravel
