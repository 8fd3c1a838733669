#pragma once
// PDF token syntax for direct objects, and content-stream operations: an operator with its
// operands (integers, reals, names and hexadecimal strings), encoded one operation per line.
#include <string>
#include <vector>

#include "common/result.hpp"
#include "report/object/object.hpp"

namespace korvane::pdf::report::object {

// Appends the object's PDF text. Fails only for a real that is not finite, which no PDF
// reader could take back.
Result<void> write_object(std::string& out, const Object& object);

struct Operation {
  std::string op;
  std::vector<Object> operands;
};

Result<std::string> encode_operations(const std::vector<Operation>& operations);

}  // namespace korvane::pdf::report::object
