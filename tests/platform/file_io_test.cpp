// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/error.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"

namespace terravel::file_io_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Uses a plain stream, so that setting up a test does not depend on the writers it checks. A file
// already there is cut and written in place, which keeps its inode and mode, and it is closed
// again when the statement ends.
void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p) << text;
}

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Goes through ReadFile with a limit of 1 << 24 bytes, 16 MiB, well above the 4 MiB texts of the
// kill test. A missing or larger file throws Error, which ends the test instead of comparing as an
// empty text.
std::string Text(const fs::path& p) {
  const Bytes bytes = ReadFile(p, 1 << 24);
  return std::string(bytes.begin(), bytes.end());
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  // A directory iterator gives its entries in no set order, so they are sorted to be compared with
  // a fixed list. Names that start with a dot are listed too, which is how a temporary file left
  // behind shows up in the tests.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Follows links, so for a link this is the mode of the file it leads to. The mask 07777 keeps the
// setuid, setgid and sticky bits besides the nine rights, so a test sees when one of them is
// carried over.
mode_t Mode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// The umask for as long as this lives.
class ScopedUmask {
 public:
  // umask() can only be read by setting it, and the call hands back the mask it replaces: one call
  // both sets the new mask and saves the old one. The mask belongs to the whole process, hence the
  // need to put it back.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  // A copy would put the old mask back a second time, possibly over one set since.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

TEST(FindFile, MatchesNamesWithoutRegardToCaseExactNameFirst) {
  testing::TempFolder dir;
  Write(dir.Path() / "COUCHE1.BMP", "a");
  EXPECT_EQ(FindFile(dir.Path(), "Couche1.bmp"), dir.Path() / "COUCHE1.BMP");
  Write(dir.Path() / "Couche1.bmp", "b");
  EXPECT_EQ(FindFile(dir.Path(), "Couche1.bmp"), dir.Path() / "Couche1.bmp");
  // When nothing matches, the path comes back as it was asked for, and a folder that does not
  // exist is no error either.
  EXPECT_EQ(FindFile(dir.Path(), "Absent.bmp"), dir.Path() / "Absent.bmp");
  EXPECT_EQ(FindFile(dir.Path() / "missing", "x"), dir.Path() / "missing" / "x");
}

TEST(MakeFolders, MakesTheMissingFoldersForTheUserAloneAndNamesTheOneItCannotMake) {
  testing::TempFolder dir;
  // The folder gets 0750, other than the 0700 expected of new folders, so that a change of its
  // rights would show below.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  MakeFolders(dir.Path() / "a/b/c");
  // The second call finds all the folders there and must pass without error.
  MakeFolders(dir.Path() / "a/b/c");
  for (const char* made : {"a", "a/b", "a/b/c"}) {
    EXPECT_EQ(fs::status(dir.Path() / made).permissions(), fs::perms::owner_all) << made;
  }
  EXPECT_EQ(fs::status(dir.Path()).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec)
      << "a folder already there keeps its rights";

  Write(dir.Path() / "a/file", "x");
  try {
    MakeFolders(dir.Path() / "a/file/d");
    ADD_FAILURE() << "a file stands where a folder is to be made";
  } catch (const Error& e) {
    // The message names "a/file", the part of the path that stands in the way, and not "a/file/d",
    // which was asked for.
    EXPECT_EQ(std::string(e.what()), "Impossible de créer le dossier «\u00a0" +
                                         (dir.Path() / "a/file").string() +
                                         "\u00a0»\u00a0: un fichier qui n'est pas un dossier "
                                         "porte déjà ce nom.");
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "a/file/d"));
}

TEST(ReadFile, RefusesMissingOversizedAndNonRegularFiles) {
  testing::TempFolder dir;
  Write(dir.Path() / "ten", "0123456789");
  // The limit is inclusive: ten bytes pass under a limit of 10 and are refused under 9.
  EXPECT_EQ(ReadFile(dir.Path() / "ten", 10).size(), 10u);
  // Four reasons to refuse: one byte over the limit, no such file, a folder, and a device whose
  // content never ends, so that reading it to the end would not return.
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
  // The sizes run 70000, 70000, 5, 200000, 0. Only the second equals the one before it and has its
  // buffer address checked; the short text after the long ones shows whether old bytes stay at the
  // end of the buffer.
  for (const std::string& content :
       {std::string(70000, 'a'), std::string(70000, 'b'), std::string("court"),
        std::string(200000, 'c'), std::string()}) {
    Write(file, content);
    const std::uint8_t* before = bytes.data();
    // Taken before the read, while the buffer still has the size of the previous file. Empty
    // content is left out because the address of an empty vector's data means nothing.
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
  // One entry in the folder: the target itself, with no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// What a link leads to gets the new content; the link stays a link.
TEST(WriteFileReplacing, FollowsLinksToTheFileTheyName) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing and take the
    // folder as their argument.
    void (*make)(const fs::path& folder);  // makes "out" lead to "data/real"
  };
  const Case cases[] = {
      {"a relative link", [](const fs::path& f) { fs::create_symlink("data/real", f / "out"); }},
      {"an absolute link",
       [](const fs::path& f) { fs::create_symlink(f / "data/real", f / "out"); }},
      {"a chain of links",
       [](const fs::path& f) {
         // This link lies in "data", so its "real" means "data/real". Were it resolved from the
         // folder of "out", a file "real" would appear there and the list of names below would
         // differ.
         fs::create_symlink("real", f / "data/middle");
         fs::create_symlink("data/middle", f / "out");
       }},
  };
  for (const Case& c : cases) {
    // With false the link dangles: the write must then create the file at the far end and not put
    // one in place of the link.
    for (bool target_exists : {true, false}) {
      const std::string what = std::string(c.what) + (target_exists ? "" : " to nothing yet");
      testing::TempFolder dir;
      fs::create_directory(dir.Path() / "data");
      if (target_exists) Write(dir.Path() / "data/real", "old");
      c.make(dir.Path());
      WriteFileReplacing(dir.Path() / "out", ToBytes("new"));
      EXPECT_TRUE(fs::is_symlink(dir.Path() / "out")) << what;
      EXPECT_EQ(Text(dir.Path() / "data/real"), "new") << what;
      EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"data", "out"})) << what;
    }
  }
  testing::TempFolder dir;
  // A link to itself leads to no file, so the write must give up with an Error instead of
  // following it round and round.
  fs::create_symlink("loop", dir.Path() / "loop");
  EXPECT_THROW(WriteFileReplacing(dir.Path() / "loop", ToBytes("x")), Error);
}

TEST(WriteFileReplacing, WritesStraightIntoAFifoThatIsReadAndRefusesOneThatIsNot) {
  testing::TempFolder dir;
  const fs::path fifo = dir.Path() / "tube";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads it: the write is refused at once instead of waiting for ever.
  try {
    WriteFileReplacing(fifo, ToBytes("x"));
    ADD_FAILURE() << "written to a FIFO nobody reads";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("aucun programme ne lit"), std::string::npos) << e.what();
  }
  // With O_NONBLOCK, opening the reading end returns at once instead of waiting for a writer. The
  // flag is cleared straight after, so that once the writer is there a read waits for data instead
  // of failing with EAGAIN.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
  const std::string text(300000, 'x');  // more than a pipe holds at once
  // The reader needs a thread of its own: the text does not fit in the pipe, so the write below
  // can finish only while someone empties it.
  std::future<std::string> got = std::async(std::launch::async, [reader, &text] {
    std::string read;
    char buffer[4096];
    // Until the writer opens the FIFO, a read finds its end at once.
    while (read.size() < text.size()) {
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n < 0) break;
      // Zero means that no writer has the FIFO open yet. The append below then adds nothing and
      // the loop tries again after a millisecond.
      if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      read.append(buffer, static_cast<std::size_t>(n));
    }
    return read;
  });
  WriteFileReplacing(fifo, ToBytes(text));
  EXPECT_EQ(got.get(), text);
  ::close(reader);
  // Replacing by rename would have left an ordinary file under this name.
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"tube"});
}

TEST(WriteFileReplacing, WritesStraightIntoACharacterDevice) {
  testing::TempFolder dir;
  // A node of the test's own for the null device: written into, it must stay a device.
  const fs::path device = dir.Path() / "rien";
  // Making a device node takes a privilege that an ordinary user lacks, so the test is skipped
  // there and does not fail.
  if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no right to make a device node";
  }
  WriteFileReplacing(device, ToBytes("perdu"));
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"rien"});
}

TEST(WriteFileReplacing, RefusesEveryOtherKindOfFileAndWritesNothing) {
  testing::TempFolder dir;
  fs::create_directory(dir.Path() / "dossier");
  const fs::path socket_path = dir.Path() / "prise";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly smaller, because strcpy also copies the closing zero byte into sun_path.
  ASSERT_LT(socket_path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  // Binding a Unix socket to a path is what makes the socket file appear in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::vector<std::pair<std::string, const char*>> targets = {
      {"dossier", "c'est un dossier"},
      {"prise", "ni un fichier ordinaire"},
  };
  // A block device node also needs privilege. Without it only this case is left out, and the
  // others still run.
  if (::mknod((dir.Path() / "disque").c_str(), S_IFBLK | 0600, makedev(7, 250)) == 0) {
    targets.push_back({"disque", "ni un fichier ordinaire"});
  }
  // The link is refused for what it leads to, a folder, while the message must give the name that
  // was asked for, "lien".
  fs::create_symlink("dossier", dir.Path() / "lien");
  targets.push_back({"lien", "c'est un dossier"});
  // Taken once all the targets are in place, so that a temporary file left by a refused write
  // shows up as a difference.
  const std::vector<std::string> before = Names(dir.Path());
  for (const auto& [name, reason] : targets) {
    try {
      WriteFileReplacing(dir.Path() / name, ToBytes("x"));
      ADD_FAILURE() << name << " was written";
    } catch (const Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("« " + name + " »"), std::string::npos) << message;
      EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
    EXPECT_EQ(Names(dir.Path()), before) << name;
    // Also rules out that the content went into the folder, under a temporary name or another.
    EXPECT_TRUE(fs::is_empty(dir.Path() / "dossier")) << name;
  }
  ::close(sock);
}

TEST(WriteFileReplacing, KeepsOnlyTheReadAndWriteBitsOfTheFileItReplaces) {
  // Under this mask a file created with 0666 gets 0600. Results such as 0666 and 0644 below can
  // therefore come only from setting the old file's bits explicitly, not from creating the new
  // file with them.
  const ScopedUmask umask(077);
  struct Case {
    mode_t old_mode;
    mode_t new_mode;
  };
  // The new mode is the old one & 0666: 04777 gives 0666 and loses setuid and the execute bits,
  // 02755 gives 0644, and 0111, which has execute bits alone, gives 0.
  const Case cases[] = {
      {04777, 0666}, {02755, 0644}, {01700, 0600}, {0640, 0640}, {0400, 0400}, {0111, 0},
  };
  for (const Case& c : cases) {
    for (bool through_link : {false, true}) {
      testing::TempFolder dir;
      const fs::path target = dir.Path() / "liste.lst";
      Write(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), c.old_mode), 0);
      fs::path written = target;
      if (through_link) {
        written = dir.Path() / "lien";
        fs::create_symlink("liste.lst", written);
      }
      WriteFileReplacing(written, ToBytes("new"));
      EXPECT_EQ(Mode(target), c.new_mode)
          << std::oct << c.old_mode << (through_link ? " link" : "");
    }
  }
  testing::TempFolder dir;
  WriteFileReplacing(dir.Path() / "nouveau.bmp", ToBytes("new"));
  EXPECT_EQ(Mode(dir.Path() / "nouveau.bmp"), 0600u) << "a new file under umask 077";
}

TEST(WriteFileReplacing, TakesTheLongestNamesThePlatformAllows) {
  testing::TempFolder dir;
  // A name of NAME_MAX bytes leaves no room for a suffix, so a temporary name made by adding to
  // the target's own would be refused by the system.
  const std::string longest(NAME_MAX, 'n');
  WriteFileReplacing(dir.Path() / longest, ToBytes("a"));
  EXPECT_EQ(Text(dir.Path() / longest), "a");
  // Folders down to a path of PATH_MAX - 1 bytes, the longest a system call takes, with a short
  // final name.
  fs::path folder = dir.Path();
  const std::string name = "l.lst";
  while (folder.string().size() + 1 + name.size() < PATH_MAX - 1) {
    // What is left for the next folder's name after the slash before it, the slash after it and
    // the final name. With PATH_MAX at 4096 and a folder path of 4000 bytes that is 4095 - 4000 -
    // 1 - 5 - 1 = 88. The path then has 4089 bytes, the target 4089 + 1 + 5 = 4095, and the loop
    // ends.
    const std::size_t room = PATH_MAX - 1 - folder.string().size() - 1 - name.size() - 1;
    folder /= std::string(std::min<std::size_t>(200, room), 'd');
    fs::create_directory(folder);
  }
  const fs::path target = folder / name;
  ASSERT_EQ(target.string().size(), std::size_t{PATH_MAX - 1});
  // The first write creates the file, the second replaces it. A temporary name such as
  // ".terravel-a1B2c3" has 16 bytes against the 5 of "l.lst", so its full path in this folder
  // would be over the system's limit.
  for (const char* text : {"first", "second"}) {
    WriteFileReplacing(target, ToBytes(text));
    EXPECT_EQ(Text(target), text);
  }
  EXPECT_EQ(Names(folder), std::vector<std::string>{name});
}

// Uses lstat, so a link gives its own inode and not that of its target. Comparing inodes tells
// whether two writes ended up in the same file on disk.
ino_t Inode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_ino;
}

// The names in `folder` other than the writers' temporary ones.
std::vector<std::string> LastingNames(const fs::path& folder) {
  // For tests where a FileRewriter is still alive and its spare may rightly lie in the folder.
  std::vector<std::string> names = Names(folder);
  std::erase_if(names, [](const std::string& name) { return IsTemporaryName(name); });
  return names;
}

TEST(FileRewriter, WritesOverTheFileItSwappedOutAndLeavesOnlyTheTargetWhenItGoes) {
  // Under 022 the stream creates the target with 0666 less 022, that is 0644, the mode expected
  // after the first write.
  const ScopedUmask umask(022);
  testing::TempFolder dir;
  const fs::path target = dir.Path() / "Dernier.Bmp";
  Write(target, "first");
  std::vector<ino_t> inodes;
  {
    FileRewriter writer;
    // Longer, as long, shorter, longer again: the spare is cut or grown to each.
    const std::string contents[] = {std::string(9000, 'a'), std::string(9000, 'b'),
                                    std::string(300, 'c'), std::string(12000, 'd')};
    mode_t mode = 0644;
    for (const std::string& content : contents) {
      writer.Write(target, ToBytes(content));
      EXPECT_EQ(Text(target), content);
      EXPECT_EQ(Mode(target), mode) << "the bits of the file replaced";
      inodes.push_back(Inode(target));
      const std::vector<std::string> names = Names(dir.Path());
      ASSERT_EQ(names.size(), 2u) << "the target and its spare";
      // The dot that starts a temporary name sorts before the "D" of the target, so the spare
      // comes first.
      EXPECT_TRUE(IsTemporaryName(names[0])) << names[0];
      // The bits change after each write, so from the second write on the spare carries other bits
      // than the target. A writer that left the spare's own mode in place would fail the check
      // above.
      mode = mode == 0644 ? 0600 : 0644;
      ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    }
  }
  // Two files take turns: each write went over the one the write before swapped out.
  EXPECT_NE(inodes[0], inodes[1]);
  EXPECT_EQ(inodes[0], inodes[2]);
  EXPECT_EQ(inodes[1], inodes[3]);
  // The block has ended and the writer with it, so its spare must be gone too.
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"Dernier.Bmp"});
}

// Between two writes, another program or the user changes what the writer set up; the next
// write still replaces what the name leads to, and the spare is never written into another file.
TEST(FileRewriter, WritesWhatTheNameLeadsToWhateverChangedSinceItsLastWrite) {
  struct Case {
    const char* what;
    void (*change)(const fs::path& folder);  // the folder of "out", after two writes
    const char* written;                     // where the content then goes, from the folder
    std::vector<std::string> lasting;        // what stays in the folder
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, "out", {"out"}},
      {"the spare removed",
       [](const fs::path& f) {
         for (const std::string& name : Names(f)) {
           if (IsTemporaryName(name)) fs::remove(f / name);
         }
       },
       "out",
       {"out"}},
      {"the target removed", [](const fs::path& f) { fs::remove(f / "out"); }, "out", {"out"}},
      {"the target now a link",
       [](const fs::path& f) {
         Write(f / "real", "old");
         fs::remove(f / "out");
         fs::create_symlink("real", f / "out");
       },
       "real",
       {"out", "real"}},
      {"the folder moved away and another made under its name",
       [](const fs::path& f) {
         fs::rename(f, f.string() + "-moved");
         fs::create_directory(f);
       },
       "out",
       {"out"}},
  };
  for (const Case& c : cases) {
    testing::TempFolder dir;
    const fs::path folder = dir.Path() / "data";
    fs::create_directory(folder);
    {
      FileRewriter writer;
      // After two writes the writer has a spare and has already written over it once, so the
      // change meets it in its settled state.
      for (const char* text : {"one", "two"}) writer.Write(folder / "out", ToBytes(text));
      c.change(folder);
      writer.Write(folder / "out", ToBytes("three"));
      EXPECT_EQ(Text(folder / c.written), "three") << c.what;
      // A fourth write checks that the third left the writer in order, with a spare that fits the
      // new situation, and did not merely succeed once.
      writer.Write(folder / "out", ToBytes("four"));
      EXPECT_EQ(Text(folder / c.written), "four") << c.what;
    }
    EXPECT_EQ(Names(folder), c.lasting) << c.what;
    // The old folder lives on under its new name. It must still hold the content of the second
    // write, and the spare left in it must be gone even though its former path now leads into
    // another folder.
    if (fs::exists(folder.string() + "-moved")) {
      EXPECT_EQ(Text(folder.string() + "-moved/out"), "two") << c.what;
      EXPECT_EQ(Names(folder.string() + "-moved"), std::vector<std::string>{"out"}) << c.what;
    }
  }
}

TEST(FileRewriter, AFailedWriteOverTheSpareLeavesThePreviousFileWhole) {
  testing::TempFolder dir;
  const fs::path target = dir.Path() / "Dernier.Bmp";
  FileRewriter writer;
  writer.Write(target, ToBytes("one"));
  // The second write leaves a spare behind, which is what the failing third one goes over.
  writer.Write(target, ToBytes("two"));
  {
    const testing::ScopedFileSizeLimit limit(2);
    // The five bytes of "three" do not fit under the limit of 2. The target must not be touched
    // before the new content is complete, so it still reads "two" afterwards.
    EXPECT_THROW(writer.Write(target, ToBytes("three")), Error);
  }
  EXPECT_EQ(Text(target), "two");
  // The limit is lifted and the same writer goes on: a failed write must not leave it unable to
  // write or make it take the damaged spare for content.
  writer.Write(target, ToBytes("four"));
  EXPECT_EQ(Text(target), "four");
  fs::remove(target);
  // A folder now stands under the target's name. The write must fail and must not swap the folder
  // out for its file.
  fs::create_directory(target);
  EXPECT_THROW(writer.Write(target, ToBytes("five")), Error);
  EXPECT_TRUE(fs::is_directory(target));
}

TEST(FileRewriter, ACopyHasASpareOfItsOwn) {
  testing::TempFolder dir;
  const fs::path target = dir.Path() / "Dernier.Bmp";
  FileRewriter writer;
  writer.Write(target, ToBytes("one"));
  writer.Write(target, ToBytes("two"));
  {
    // Copied while the writer has a spare. If both used the same one, the copy's write would make
    // that file the target, and the writer would then write "four" straight into the live target.
    FileRewriter copy = writer;
    copy.Write(target, ToBytes("three"));
    writer.Write(target, ToBytes("four"));
    copy.Write(target, ToBytes("five"));
    EXPECT_EQ(Text(target), "five");
  }
  // The copy is gone by now. Its end must not have disturbed what the writer it was made from
  // relies on.
  writer.Write(target, ToBytes("six"));
  EXPECT_EQ(Text(target), "six");
  EXPECT_EQ(LastingNames(dir.Path()), std::vector<std::string>{"Dernier.Bmp"});
}

TEST(WriteFileReplacing, AKilledWriteLeavesThePreviousFileOrTheNewOneWhole) {
  testing::TempFolder dir;
  const fs::path target = dir.Path() / "Dernier.Bmp";
  // Both texts have the same 4 MiB, large enough for a kill to fall within a write, and one letter
  // each, so that a file with parts of both equals neither.
  const std::string old_text(4 << 20, 'o');
  const std::string new_text(4 << 20, 'n');
  // The counter hides the function of the same name, hence the "::" in the call that kills the
  // child.
  for (int kill = 0; kill < 30; ++kill) {
    WriteFileReplacing(target, ToBytes(old_text));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const Bytes bytes = ToBytes(new_text);
      // Every other round, the snapshot's writer, which writes over the file it swapped out.
      FileRewriter rewriter;
      // No exception may leave the child, which would then go on through the test framework as a
      // second copy of the test program. For the same reason it ends with _exit, which runs no
      // exit handlers.
      try {
        // Writes over and over until it is killed, so that the moment of the kill falls at some
        // point of a write.
        for (;;) {
          if (kill % 2 == 0) {
            WriteFileReplacing(target, bytes, Sync::kNo);
          } else {
            rewriter.Write(target, bytes);
          }
        }
      } catch (...) {
        ::_exit(1);
      }
    }
    // The delay grows by 700 microseconds a round, from 500 to 500 + 700 * 29 = 20800, so that the
    // kills hit different stages.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + 700 * kill));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string text = Text(target);
    EXPECT_TRUE(text == old_text || text == new_text) << "after kill " << kill;
    // Only the instant between naming an unnamed file and its rename, and the rewriter's spare,
    // can leave a name behind, and that name is of the kind the start-up removes.
    for (const std::string& name : Names(dir.Path())) {
      EXPECT_TRUE(name == "Dernier.Bmp" || IsTemporaryName(name)) << name;
    }
  }
}

// The ordinary user the kills are tried as besides oneself, when root: "nobody".
constexpr uid_t kNobody = 65534;

TEST(WriteFilesReplacing, AKillAtTheInstantTheFilesTakeTheirPlacesLeavesBothOrNeitherAndNoName) {
  std::vector<uid_t> users{::geteuid()};
  // Root passes most permission checks, so a run as root is repeated as an ordinary user, for whom
  // some ways of placing a file may be closed.
  if (::geteuid() == 0) users.push_back(kNobody);
  for (const uid_t user : users) {
    SCOPED_TRACE("uid " + std::to_string(user));
    testing::TempFolder dir;
    // The child gives up root before it writes, so the folder must belong to its user for it to
    // make and rename files there.
    ASSERT_EQ(::chown(dir.Path().c_str(), user, user), 0);
    const fs::path list = dir.Path() / "corrige.lst";
    const fs::path model = dir.Path() / "modele.bmp";
    int split = 0;
    for (int kill = 0; kill < 40; ++kill) {
      Write(list, "old list");
      Write(model, "old model");
      ASSERT_EQ(::chown(list.c_str(), user, user), 0);
      ASSERT_EQ(::chown(model.c_str(), user, user), 0);
      // Killed the instant the folder changes: when the first file takes a name.
      const int watch = ::inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      // The watch is set after the old files are written and before the fork: their creation
      // raises no event, and no event of the child can be missed. New names and renames both
      // count.
      ASSERT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // The group goes first, because after setuid the process would no longer have the right to
        // change it.
        if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
        const Bytes new_list = ToBytes("new list");
        const Bytes new_model = ToBytes("new model");
        const FileToWrite files[] = {{list, new_list}, {model, new_model}};
        try {
          WriteFilesReplacing(files);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      char events[4096];
      // Blocks until the first event in the folder, which sets the moment of the kill. What the
      // event says does not matter, hence the unused result.
      [[maybe_unused]] const ssize_t got = ::read(watch, events, sizeof events);
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      ::close(watch);
      const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
      // The child is already dead and reaped. This waits until nobody else holds the folder's
      // lock, so the pair is not looked at halfway through a change; closing the descriptor gives
      // the lock back for the next round.
      ASSERT_EQ(::flock(folder, LOCK_EX), 0);
      ::close(folder);
      const bool old_pair = Text(list) == "old list" && Text(model) == "old model";
      const bool new_pair = Text(list) == "new list" && Text(model) == "new model";
      // Counts the rounds where the files are neither both old nor both new, for instance the new
      // list beside the old model.
      split += old_pair || new_pair ? 0 : 1;
      // Stricter than the test of single writes: after a kill not even a temporary name may be
      // left.
      EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"corrige.lst", "modele.bmp"}))
          << "after kill " << kill;
    }
    EXPECT_EQ(split, 0) << "pairs split by a kill, in 40";
  }
}

TEST(WriteFileReplacing, AFifoWhoseReaderStopsEarlyIsAWriteFailure) {
  testing::TempFolder dir;
  const fs::path fifo = dir.Path() / "tube.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // SIGPIPE as a program gets it by default, which ends it: the writer is the one to hold it.
  struct sigaction by_default {};
  struct sigaction previous {};
  by_default.sa_handler = SIG_DFL;
  // The disposition belongs to the whole process, so the previous one is kept and put back at the
  // end of the test.
  ASSERT_EQ(::sigaction(SIGPIPE, &by_default, &previous), 0);
  // A reader that takes ten bytes and goes, as "head -c 10" would.
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    char ten[10];
    std::size_t got = 0;
    // A read from a pipe may return fewer bytes than asked for, so the reader goes on until it has
    // ten.
    while (got < sizeof ten) {
      const ssize_t n = ::read(fd, ten + got, sizeof ten - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  // Until the reader has the FIFO open, the write is refused for want of one.
  std::string message;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    try {
      // 1 MiB is more than the pipe takes with only ten bytes read, so the write cannot be over
      // before the reader has gone and must run into the closed pipe.
      WriteFileReplacing(fifo, Bytes(1 << 20, 0x42));
      message = "written";
    } catch (const Error& e) {
      message = e.what();
      // Only the refusal for want of a reader is tried again. A success or another error leaves
      // the loop and is judged by its message below.
      if (message.find("aucun programme") != std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
    }
    break;
  }
  reader.join();
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_NE(message.find("« tube.bmp » : le programme qui lisait ce tube s'est arrêté."),
            std::string::npos)
      << message;
}

// Makes every open of an unnamed file fail as on a file system that has none.
bool RefuseUnnamedFiles() {
  // Each jump counts the instructions to skip when the test holds and when it does not. Another
  // architecture or a call other than openat falls to the next line and is allowed. For openat the
  // third argument, the flags, is loaded: with the O_TMPFILE bit set the call gets EOPNOTSUPP,
  // otherwise that line is skipped and the call allowed. O_TMPFILE includes O_DIRECTORY, which is
  // taken out so that opening a folder still works.
  const sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)),
                           const_cast<sock_filter*>(filter)};
  // Without privileges the kernel accepts a filter only once the process has given up gaining new
  // ones. An installed filter cannot be taken off again, so this is to be called in a child
  // process.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(WriteFileReplacing, WithoutUnnamedFilesGoesThroughANamedOneAndLeavesNoneBehind) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the system call filter is written for x86-64";
#endif
  testing::TempFolder dir;
  const fs::path target = dir.Path() / "liste.lst";
  Write(target, "old");
  // In a child process, so that the filter ends with it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Nothing may leave the child but its exit code: not even a failure of its own.
    try {
      int failures = 0;
      // Each check has a bit of its own, from 1 to 128, so that all of them fit into the eight
      // bits of an exit code. A code of 12, for example, is 4 + 8: wrong content and wrong names.
      auto check = [&failures](bool ok, int bit) {
        if (!ok) failures |= bit;
      };
      check(RefuseUnnamedFiles(), 1);
      // Proves that the filter works. Otherwise the writes below could go through an unnamed file
      // and the test would pass without trying the other way.
      check(::open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600) < 0 && errno == EOPNOTSUPP, 2);
      for (Sync sync : {Sync::kToDisk, Sync::kNo}) {
        WriteFileReplacing(target, ToBytes("new"), sync);
        check(Text(target) == "new", 4);
        check(Names(dir.Path()) == std::vector<std::string>{"liste.lst"}, 8);
        // Puts the old text back, for the next round and for the check after the failed write,
        // which expects "old".
        Write(target, "old");
      }
      WriteFileReplacing(dir.Path() / "autre.lst", ToBytes("other"));
      check(Text(dir.Path() / "autre.lst") == "other", 16);
      {
        const testing::ScopedFileSizeLimit limit(2);
        try {
          WriteFileReplacing(target, ToBytes("longer"));
          // Reached only when the write went through despite the limit of 2 for its six bytes.
          failures |= 32;
        } catch (const Error&) {
        }
      }
      check(Text(target) == "old", 64);
      check(Names(dir.Path()) == (std::vector<std::string>{"autre.lst", "liste.lst"}), 128);
      ::_exit(failures);
    } catch (...) {
      ::_exit(255);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit code to read, so this comes first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, as bits";
}

TEST(RemoveStaleTemporaries, RemovesTheWritersOwnNamesThatNoWriterHoldsAnyMore) {
  testing::TempFolder dir;
  const auto now = fs::file_time_type::clock::now();
  struct Entry {
    const char* name;
    int unchanged_seconds;
    bool held;  // locked, as a write under way holds its temporary file
    bool removed;
  };
  // To be removed, a name needs the prefix ".terravel-" and exactly six letters or digits after
  // it, and the file must be unlocked and unchanged for a while. Twenty seconds are enough, zero
  // are not, and a lock protects a file however old it is. The last names fail by one character
  // too few, one too many, a hyphen, or another prefix.
  const Entry entries[] = {
      // Its writer gone: unlocked and unchanged for a while, within the minute too.
      {".terravel-a1B2c3", 120, false, true},
      {".terravel-idle20", 20, false, true},
      // Just written, or held: a write under way.
      {".terravel-zzzzzz", 0, false, false},
      {".terravel-HELD01", 0, true, false},
      {".terravel-HELD02", 120, true, false},
      // Not of the writer's names.
      {".terravel-a1B2c", 120, false, false},
      {".terravel-a1B2c3d", 120, false, false},
      {".terravel-a1B-c3", 120, false, false},
      {".Dernier.Bmp.a1B2c3", 120, false, false},
      {"Dernier.Bmp", 120, false, false},
  };
  std::vector<int> held;
  for (const Entry& e : entries) {
    Write(dir.Path() / e.name, "x");
    // Set after the text is written, since writing would move the time back to the present.
    fs::last_write_time(dir.Path() / e.name, now - std::chrono::seconds(e.unchanged_seconds));
    if (e.held) {
      held.push_back(::open((dir.Path() / e.name).c_str(), O_RDONLY));
      // A flock lock belongs to the opened file and not to the process, so it also stands against
      // a second opening of the file in this same process. It lasts until the descriptor is
      // closed, which is why the descriptors are kept to the end.
      ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
    }
  }
  // A folder of that name is nobody's temporary file.
  fs::create_directory(dir.Path() / ".terravel-DOSSIE");
  // Two minutes old, so that it is spared for being a folder and not for being fresh.
  fs::last_write_time(dir.Path() / ".terravel-DOSSIE", now - std::chrono::minutes(2));
  RemoveStaleTemporaries(dir.Path());
  for (const Entry& e : entries) EXPECT_EQ(!fs::exists(dir.Path() / e.name), e.removed) << e.name;
  EXPECT_TRUE(fs::exists(dir.Path() / ".terravel-DOSSIE"));
  for (int fd : held) ::close(fd);
}

TEST(WriteFileReplacing, RidsItsFolderOfWhatKilledWritesLeftThereAndOfNothingElse) {
  testing::TempFolder dir;
  fs::create_directory(dir.Path() / "ailleurs");
  // The first is stale and must go, the second will be locked, and the third lies in a folder
  // below the one written to, which the clearing must not enter.
  for (const char* name : {".terravel-Ab12Cd", ".terravel-HELD01", "ailleurs/.terravel-Zz9yX8"}) {
    Write(dir.Path() / name, "reste d'une écriture tuée");
    fs::last_write_time(dir.Path() / name,
                        fs::file_time_type::clock::now() - std::chrono::seconds(30));
  }
  // A write under way holds its own.
  const int held = ::open((dir.Path() / ".terravel-HELD01").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // There is no call to RemoveStaleTemporaries here: the write itself does the clearing.
  WriteFileReplacing(dir.Path() / "coupe.bmp", ToBytes("image"));
  EXPECT_EQ(Names(dir.Path()),
            (std::vector<std::string>{".terravel-HELD01", "ailleurs", "coupe.bmp"}));
  EXPECT_TRUE(fs::exists(dir.Path() / "ailleurs/.terravel-Zz9yX8"));
  ::close(held);
}

TEST(WriteFilesReplacing, ReplacesNoneWhenOneCannotBeWritten) {
  testing::TempFolder dir;
  Write(dir.Path() / "corrige.lst", "old list");
  Write(dir.Path() / "modele.bmp", "old model");
  fs::create_directory(dir.Path() / "dossier");
  const Bytes list = ToBytes("new list");
  const Bytes model = ToBytes("new model");
  // The second file fails in two ways, by a folder that does not exist and by a folder under its
  // own name. The first could be written both times, so it must not take its place before the
  // second is known to be possible.
  for (const char* second : {"absent/modele.bmp", "dossier"}) {
    const FileToWrite files[] = {{dir.Path() / "corrige.lst", list}, {dir.Path() / second, model}};
    EXPECT_THROW(WriteFilesReplacing(files), Error) << second;
    EXPECT_EQ(Text(dir.Path() / "corrige.lst"), "old list") << second;
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"corrige.lst", "dossier", "modele.bmp"}))
        << second;
  }
  const FileToWrite files[] = {{dir.Path() / "corrige.lst", list},
                               {dir.Path() / "modele.bmp", model}};
  WriteFilesReplacing(files);
  EXPECT_EQ(Text(dir.Path() / "corrige.lst"), "new list");
  EXPECT_EQ(Text(dir.Path() / "modele.bmp"), "new model");
}

TEST(WriteFilesReplacing, WritersAtOnceOnTheSameNamesLeaveAMatchingPair) {
  testing::TempFolder dir;
  const fs::path list = dir.Path() / "corrige.lst";
  const fs::path model = dir.Path() / "modele.bmp";
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 6; ++writer) {
    writers.emplace_back([&, writer] {
      // Each writer has its own letter and length, from 1000 times "a" to 1005 times "f", so files
      // from two different writers never compare equal.
      const Bytes text = ToBytes(
          std::string(static_cast<std::size_t>(1000 + writer), static_cast<char>('a' + writer)));
      const FileToWrite files[] = {{list, text}, {model, text}};
      for (int round = 0; round < 40; ++round) WriteFilesReplacing(files, Sync::kNo);
    });
  }
  for (std::thread& t : writers) t.join();
  // Which writer comes last is left to chance, so the two files are compared with each other and
  // not with a fixed text.
  EXPECT_EQ(Text(list), Text(model));
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"corrige.lst", "modele.bmp"}));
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
  // The write makes no missing folders of its own; that is left to MakeFolders.
  EXPECT_THROW(WriteFileReplacing(dir.Path() / "no" / "such" / "folder.bmp", Bytes{1}), Error);
}

}  // namespace
}  // namespace terravel::file_io_test
