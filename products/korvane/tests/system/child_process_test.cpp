/*
 * Runs real programs such as cat, grep, ls, sleep and sh through `ChildProcess` and judges it by
 * what those programs print, how they end and what the kernel reports under /proc. A child is
 * spawned with a choice for each standard stream, its pipes are read or closed, and then `wait` or
 * `try_wait` gives its status. The later tests add an `OnParentDeath` choice, which is tied to the
 * thread that called `spawn`, so they start children on threads that end early. A last test reads
 * a thread's name back from the system.
 */
#include "system/child_process.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>
#include <sstream>

#include "system/thread_name.hpp"
#include "testing/temp_folder.hpp"

namespace korvane::system {
namespace {

// A failed spawn comes back as text, so the caller's comparison fails and shows the reason.
std::string output_of(std::vector<std::string> argv) {
  auto child = system::ChildProcess::spawn(argv, {system::Stream::Null, system::Stream::Pipe, system::Stream::Null});
  if (!child.ok()) return "spawn failed: " + child.error_text();
  // The pipe is drained before the wait. The other way round, a child that fills the pipe would
  // block in its write while this side waits for its exit.
  auto text = system::read_tail(child->stdout_pipe().get(), 1 << 20);
  child->wait();
  return text;
}

TEST(ChildProcess, StartsAProgramByNameWithPipesAndTheNullDevice) {
  auto child = system::ChildProcess::spawn({"cat"}, {system::Stream::Pipe, system::Stream::Pipe, system::Stream::Null});
  ASSERT_TRUE(child.ok()) << child.error_text();
  ASSERT_TRUE(system::write_all(child->stdin_pipe().get(), "hello\n"));
  // Closing this end gives `cat` its end of file. While it stays open, `cat` keeps waiting for
  // input and does not exit.
  child->stdin_pipe().reset();
  EXPECT_EQ(system::read_tail(child->stdout_pipe().get(), 100), "hello\n");
  EXPECT_TRUE(child->wait().success());
  EXPECT_FALSE(child->stderr_pipe().valid());

  // Arguments travel as they are: no shell ever sees them.
  EXPECT_EQ(output_of({"printf", "%s|", "$(touch /tmp/x)", "a b", "'q'"}), "$(touch /tmp/x)|a b|'q'|");
}

TEST(ChildProcess, AProgramNotOnPathIsTheSystemsError) {
  auto child = system::ChildProcess::spawn({"korvane-no-such-program"}, {});
  // A program that can't be executed is reported by `spawn` itself, not by a later exit status.
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error_text(), "No such file or directory");
}

TEST(ChildProcess, TheChildGetsSigpipeBackAndNoPipeOfAnotherChild) {
  // An ignored signal stays ignored across exec, so without a reset in the child the mask read
  // below would have the SIGPIPE bit set.
  std::signal(SIGPIPE, SIG_IGN);
  auto holder = system::ChildProcess::spawn({"cat"}, {system::Stream::Pipe, system::Stream::Pipe, system::Stream::Pipe});
  ASSERT_TRUE(holder.ok());

  std::istringstream status(output_of({"grep", "SigIgn", "/proc/self/status"}));
  std::string label, mask;
  status >> label >> mask;
  ASSERT_EQ(label, "SigIgn:");
  // SigIgn is a hexadecimal mask in which signal n has bit n - 1. SIGPIPE is 13 on Linux, so the
  // bit tested is 1 << 12, or 0x1000.
  EXPECT_EQ(std::stoull(mask, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << mask;

  // None of the holder's pipes reaches the next child: they are close-on-exec.
  const auto fds = output_of({"ls", "-l", "/proc/self/fd"});
  // Both ends of a pipe share one inode, and /proc shows an open pipe as pipe:[inode]. Looking up
  // the inode of the holder's end therefore finds either end, had the listing process inherited
  // it.
  for (common::UniqueFd* end : {&holder->stdin_pipe(), &holder->stdout_pipe(), &holder->stderr_pipe()}) {
    struct stat info {};
    ASSERT_EQ(::fstat(end->get(), &info), 0);
    EXPECT_EQ(fds.find("pipe:[" + std::to_string(info.st_ino) + "]"), std::string::npos) << fds;
  }
}

TEST(ChildProcess, TryWaitDoesNotWaitAndKillEndsTheChild) {
  auto child = system::ChildProcess::spawn({"sleep", "30"}, {});
  ASSERT_TRUE(child.ok());
  EXPECT_FALSE(child->try_wait());
  child->kill();
  const auto status = child->wait();
  EXPECT_EQ(status.signal, SIGKILL);
  EXPECT_FALSE(status.success());
  // The system hands out a child's status once, and `wait` has taken it. A second question has to
  // be answered from the remembered status.
  EXPECT_EQ(child->try_wait()->signal, SIGKILL);
}

// Starts `argv` on a thread of its own that hands the child over and ends. With `wait_for_line`,
// the thread ends only once the child has written a line to its standard output: a child that
// must first prepare for the signal (install a handler) says when it is ready.
std::optional<ChildProcess> start_on_passing_thread(const std::vector<std::string>& argv, OnParentDeath on_death,
                                                    bool wait_for_line = false) {
  std::optional<ChildProcess> child;
  // The lambda works on the caller's variables by reference, which holds because `join` ends the
  // thread within the same statement. On return the starting thread is gone while the process
  // lives on.
  std::thread([&] {
    auto started = ChildProcess::spawn(argv, {.in = Stream::Null, .out = wait_for_line ? Stream::Pipe : Stream::Null,
                                              .err = Stream::Null},
                                       on_death);
    if (!started.ok()) return;
    if (wait_for_line) {
      char ready = 0;
      // Reads byte by byte up to the newline. End of file or an error makes `read` return
      // something other than 1, so a child that dies early ends the loop too.
      while (::read(started->stdout_pipe().get(), &ready, 1) == 1 && ready != '\n') {
      }
    }
    child.emplace(std::move(*started));
  }).join();
  return child;
}

TEST(ChildProcess, AChildToldToEndWithItsStarterGetsItsSignalWhenTheThreadEnds) {
  // Killed outright.
  auto killed = start_on_passing_thread({"sleep", "60"}, OnParentDeath::Kill);
  ASSERT_TRUE(killed);
  EXPECT_EQ(killed->wait().signal, SIGKILL);

  // Interrupted, through its keeper: the program sees SIGINT and may finish its work.
  korvane::testing::TempFolder folder{"korvane-child"};
  ASSERT_TRUE(folder.ok());
  const std::string mark = (folder / "interrupted").string();
  // `sh -c` takes the argument after the script as `$0`, which is how the path of the mark reaches
  // the trap without being quoted into the script. The trap is set before "ready" is printed, so
  // the signal can't come ahead of it.
  auto interrupted = start_on_passing_thread(
      {"sh", "-c", "trap 'echo interrupted > \"$0\"; exit 0' INT; echo ready; while :; do sleep 1; done", mark},
      OnParentDeath::Interrupt, true);
  ASSERT_TRUE(interrupted);
  interrupted->wait();
  bool seen = false;
  // The shell runs its trap after the current `sleep 1` returns, so the mark may come late. 300
  // looks 100 ms apart allow about 30 seconds.
  for (int look = 0; look < 300 && !seen; ++look) {
    seen = std::filesystem::exists(mark);
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(seen);

  // Without the request the child keeps running after its starter is gone.
  auto kept = start_on_passing_thread({"sleep", "60"}, OnParentDeath::Nothing);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->try_wait());
}

TEST(ChildProcess, AKeptChildReportsItsOwnEndAndIsKilledWithItsKeeper) {
  auto finished = ChildProcess::spawn({"sh", "-c", "exit 3"}, {}, OnParentDeath::Interrupt);
  ASSERT_TRUE(finished.ok()) << finished.error_text();
  // The code is that of the program, 3, passed on through the keeper.
  EXPECT_EQ(finished->wait().code, 3);

  auto missing = ChildProcess::spawn({"/nonexistent/korvane-no-such-program"}, {}, OnParentDeath::Interrupt);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error_text(), "No such file or directory");

  auto running = ChildProcess::spawn({"sleep", "60"}, {}, OnParentDeath::Interrupt);
  ASSERT_TRUE(running.ok()) << running.error_text();
  running->kill();
  EXPECT_EQ(running->wait().signal, SIGKILL);
}

TEST(ThreadName, IsCutToFifteenBytesOutsideUtf8Sequences) {
  // Linux keeps 15 bytes of a thread name plus the terminating zero. In the last case
  // "rtsp-live-abcd" takes 14 bytes and the two-byte é would need bytes 15 and 16, so the
  // character is dropped whole.
  const std::pair<std::string, std::string> cases[] = {
      {"rtsp-live-cam-1", "rtsp-live-cam-1"},
      {"rtsp-live-cam-12345", "rtsp-live-cam-1"},
      {"rtsp-live-abcd\xC3\xA9", "rtsp-live-abcd"},  // é would straddle byte 15
  };
  for (const auto& [name, kept] : cases) {
    system::name_current_thread(name);
    char read_back[32] = {};
    ASSERT_EQ(pthread_getname_np(pthread_self(), read_back, sizeof read_back), 0);
    EXPECT_EQ(read_back, kept);
  }
}

}  // namespace
}  // namespace korvane::system
