#pragma once
// PDF token syntax for direct objects.
#include <string>

#include "common/result.hpp"
#include "report/object/object.hpp"

namespace korvane::pdf::report::object {

// Appends the object's PDF text. Fails only for a real that is not finite, which no PDF
// reader could take back.
Result<void> write_object(std::string& out, const Object& object);

}  // namespace korvane::pdf::report::object
