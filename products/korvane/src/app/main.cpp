// The process starts here; the command line is read in command_line.cpp.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return korvane::app::main_error_exit(args, stdout, stderr);
}
