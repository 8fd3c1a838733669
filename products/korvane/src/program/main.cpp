// The process starts here; the command line is read in command_line.cpp.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "program/command_line.hpp"

int main(int argc, char** argv) {
  // A child (FFmpeg) that goes away while we write to its pipe, or a reader of our output
  // that closes early, must give a write error, not end the program. Children get the
  // default back when they start.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return korvane::program::main_error_exit(args, stdout, stderr);
}
