#pragma once
// Content-stream operations: an operator with its operands (integers, reals, names and
// hexadecimal strings), encoded one operation per line.
#include <string>
#include <vector>

#include "common/result.hpp"
#include "report/object/object.hpp"

namespace korvane::pdf::report::object {

struct Operation {
  std::string op;
  std::vector<Object> operands;
};

Result<std::string> encode_operations(const std::vector<Operation>& operations);

}  // namespace korvane::pdf::report::object
