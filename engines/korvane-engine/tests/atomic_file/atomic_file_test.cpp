/*
 * Exercises the atomic file writer at two levels. Most tests call write and then check the bytes,
 * the permission bits and the full list of names, so that a leftover temporary file fails the
 * test. The others call the steps beneath it, create_temp, write_all and persist, to reach states
 * that are hard to provoke from outside, such as name collisions and a target that changes just
 * before the rename. Refusals are checked for their exact text as well as for leaving the folder
 * untouched.
 */
#include "backend/atomic_file/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "backend/atomic_file/temp_file.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::backend::atomic_file {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.path();
  }
  // Some tests make the folder read-only; the folder's owner removes it afterwards.
  void TearDown() override {
    // Errors are dropped on purpose: this is only cleanup, and a failure here should not change
    // the outcome of a test.
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
    return info.st_mode & 07777;
  }
  // Every name in the folder tree, so a stray temporary file anywhere shows up.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Only the last path component is kept, so folders and the files inside them appear side by
    // side in one list.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  korvane::testing::TempFolder folder_{"korvane-atomic-file"};
  fs::path dir_;
};

// The mask can only be read by setting it, so a temporary value goes in and the old one is put
// back at once. Files created by another thread in between would get the wrong mask.
mode_t current_umask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

TEST_F(AtomicFileTest, NewFileGetsExactlyTheBytesAndTheUsualPermissions) {
  const fs::path target = dir_ / "report.json";
  // The explicit length of 9 covers seven characters of JSON, a zero byte and 0xff. Without it the
  // string would end at the zero byte, and the test would not show that binary data survives.
  const std::string bytes("{\"a\":1}\0\xff", 9);
  ASSERT_TRUE(write(target, bytes).ok());
  EXPECT_EQ(read(target), bytes);
  // With the common mask 022 this comes to 0644.
  EXPECT_EQ(mode_of(target), 0666 & ~current_umask());
  EXPECT_EQ(names(), std::vector<std::string>{"report.json"});
}

TEST_F(AtomicFileTest, NewFileCanAskForOwnerOnlyPermissions) {
  const fs::path target = dir_ / "settings.json";
  ASSERT_TRUE(write(target, "{}", WriteOptions{.new_file_mode = 0600}).ok());
  EXPECT_EQ(mode_of(target), 0600u);
}

TEST_F(AtomicFileTest, ReplacingKeepsTheTargetsPermissionBits) {
  const fs::path target = dir_ / "notes.md";
  put(target, "old content that is longer");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The requested 0600 applies to new files only. The target exists with 0640, and that is what
  // must remain.
  ASSERT_TRUE(write(target, "new", WriteOptions{.new_file_mode = 0600}).ok());
  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"notes.md"});
}

TEST_F(AtomicFileTest, ZeroBytesMakeAnEmptyFile) {
  const fs::path target = dir_ / "empty.h264";
  // Earlier content makes sure that an empty write really replaces the file and is not skipped as
  // having nothing to do.
  put(target, "previous");
  ASSERT_TRUE(write(target, std::string_view{}).ok());
  EXPECT_TRUE(fs::is_regular_file(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(AtomicFileTest, RefusedTargetsKeepEverythingAsItWas) {
  fs::create_directory(dir_ / "folder");
  put(dir_ / "locked.txt", "keep me");
  // A rename needs write permission on the folder, not on the file it replaces, so a read-only
  // target is refused only if the writer looks at the target itself.
  ASSERT_EQ(::chmod((dir_ / "locked.txt").c_str(), 0444), 0);
  put(dir_ / "plain", "x");
  struct Case {
    fs::path target;
    std::string error;
  };
  // The system's own messages begin with a capital, the writer's own with a small letter. The
  // missing parent folder must be reported and not created.
  const std::vector<Case> cases = {
      {dir_ / "folder", "is a directory"},
      {dir_ / "locked.txt", "permission denied"},
      {dir_ / "missing" / "out.json", "No such file or directory"},
      {dir_ / "folder" / "", "is a directory"},
      {dir_ / "plain" / "out.json", "Not a directory"},
      {dir_ / "new" / "..", "invalid input parameter"},
      {fs::path(""), "invalid input parameter"},
  };
  const auto before = names();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    const auto result = write(c.target, "new bytes");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), c.error);
    EXPECT_EQ(names(), before);
  }
  EXPECT_EQ(read(dir_ / "locked.txt"), "keep me");
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// Differs from the existing folder with a trailing separator above, which is reported as a
// directory. Here nothing exists at the path, so the missing file name is the error.
TEST_F(AtomicFileTest, PathEndingInASeparatorHasNoFileName) {
  const auto result = write(dir_ / "nothing-here" / "", "x");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error_text(), "invalid input parameter");
}

TEST_F(AtomicFileTest, BareFileNameGoesToTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const auto result = write("bare.txt", "here");
  // Restored before any assertion, since a fatal one would return early and leave the whole
  // process in the test folder.
  fs::current_path(before);
  ASSERT_TRUE(result.ok()) << result.error_text();
  EXPECT_EQ(read(dir_ / "bare.txt"), "here");
  EXPECT_EQ(names(), std::vector<std::string>{"bare.txt"});
}

TEST_F(AtomicFileTest, SymbolicLinksAreWrittenThroughAndStayLinks) {
  fs::create_directory(dir_ / "real");
  put(dir_ / "real" / "target.json", "old");
  ASSERT_EQ(::chmod((dir_ / "real" / "target.json").c_str(), 0604), 0);
  // Builds a chain of two links, link.json to hop to real/target.json. Both are relative, so each
  // has to be resolved from the folder that holds the link and not from the current directory.
  fs::create_symlink("real/target.json", dir_ / "hop");
  fs::create_symlink("hop", dir_ / "link.json");
  ASSERT_TRUE(write(dir_ / "link.json", "new").ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "hop"));
  EXPECT_EQ(read(dir_ / "real" / "target.json"), "new");
  // The bits come from the file at the end of the chain, as they do for a plain replacement.
  EXPECT_EQ(mode_of(dir_ / "real" / "target.json"), 0604u);

  // A dangling link creates its target.
  fs::create_symlink("real/created.json", dir_ / "dangling");
  ASSERT_TRUE(write(dir_ / "dangling", "made").ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(read(dir_ / "real" / "created.json"), "made");
}

TEST_F(AtomicFileTest, LinkLoopsAreRefused) {
  // Each link names the other, so following them never reaches a file.
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  const auto result = write(dir_ / "a", "x");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error_text(), "Too many levels of symbolic links");
}

TEST_F(AtomicFileTest, ALinkToADirectoryIsADirectory) {
  fs::create_directory(dir_ / "folder");
  fs::create_symlink("folder", dir_ / "to-folder");
  const auto result = write(dir_ / "to-folder", "x");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error_text(), "is a directory");
}

TEST_F(AtomicFileTest, TemporaryNameHasTheFixedShapeAndIsRemovedWhenDropped) {
  fs::path path;
  {
    // The inner block ends the object's life early. The path is copied out first so that its
    // removal can be checked afterwards.
    auto temp = create_temp(dir_, 0600, default_random_char());
    ASSERT_TRUE(temp.ok()) << temp.error_text();
    path = temp->path();
    EXPECT_EQ(path.parent_path(), dir_);
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(\.output-[A-Za-z0-9]{6}\.part)")));
    EXPECT_TRUE(fs::exists(path));
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(AtomicFileTest, CreationErrorsCarryTheAtPathSuffix) {
  // A constant source makes every candidate name the same. With that name taken each attempt
  // collides, and the search has to give up without touching the existing file.
  const RandomChar always_a = [] { return 'A'; };
  put(dir_ / ".output-AAAAAA.part", "taken");
  auto crowded = create_temp(dir_, 0600, always_a);
  ASSERT_FALSE(crowded.ok());
  EXPECT_EQ(crowded.error_text(), "too many temporary files exist at path \"" + dir_.string() + "\"");
  EXPECT_EQ(read(dir_ / ".output-AAAAAA.part"), "taken");

  auto missing = create_temp(dir_ / "gone", 0600, always_a);
  ASSERT_FALSE(missing.ok());
  // This message names the temporary file that could not be created, while the crowded case above
  // names only the folder.
  EXPECT_EQ(missing.error_text(),
            "No such file or directory at path \"" + (dir_ / "gone" / ".output-AAAAAA.part").string() + "\"");

  // Backslashes and double quotes are both escaped, so a backslash followed by a quote turns into
  // three backslashes and a quote.
  EXPECT_EQ(at_path_suffix(R"(C:\out\"x".part)"), R"( at path "C:\\out\\\"x\".part")");
}

TEST_F(AtomicFileTest, TargetThatBecameADirectoryBeforeTheRenameIsLeftAlone) {
  const fs::path target = dir_ / "out.json";
  auto temp = create_temp(dir_, 0600, default_random_char());
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(write_all(temp->fd(), std::span<const std::uint8_t>()).ok());
  // The folder appears after the temporary file is ready, which stands for another process acting
  // between the two steps.
  fs::create_directory(target);
  const auto result = persist(std::move(*temp), target);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error_text(), "is a directory");
  // persist takes over the temporary file, so it must also remove it when the rename cannot be
  // done.
  EXPECT_EQ(names(), std::vector<std::string>{"out.json"});
}

TEST_F(AtomicFileTest, WriteErrorRemovesTheTemporaryFileAndKeepsTheTarget) {
  const fs::path target = dir_ / "big.bin";
  put(target, "old");
  // A file size limit makes the write itself fail, as a full disk would.
  const auto write_over_the_limit = [&] {
    // The signal's default action would kill the process. When it is ignored, the write returns an
    // error that the code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 16 bytes and the write is 4096, so it fails after the temporary file has been
    // created.
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto result = write(target, std::string(4096, 'x'));
    const bool clean = !result.ok() && result.error_text() == "File too large" && read(target) == "old" &&
                       names() == std::vector<std::string>{"big.bin"};
    std::exit(clean ? 0 : 1);
  };
  // The body runs in a child process, which keeps the size limit and the signal setting away from
  // the other tests. The outcome comes back as the exit code, 0 if all the conditions held.
  EXPECT_EXIT(write_over_the_limit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvane::backend::atomic_file
