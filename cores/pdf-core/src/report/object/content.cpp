/*
 * Writes content-stream text operand first: each operand and a space, then the operator and a line
 * feed. The first operand that cannot be written fails the whole call.
 */
#include "report/object/content.hpp"

#include "report/object/syntax.hpp"

namespace korvane::pdf::report::object {

Result<std::string> encode_operations(const std::vector<Operation>& operations) {
  std::string out;
  for (const auto& operation : operations) {
    for (const auto& operand : operation.operands) {
      if (auto r = write_object(out, operand); !r.ok()) {
        return fail("cannot encode operator " + operation.op + ": " + r.error_text());
      }
      out.push_back(' ');
    }
    out += operation.op;
    out.push_back('\n');
  }
  return out;
}

}  // namespace korvane::pdf::report::object
