#pragma once
// Random version-4 UUIDs for message and session identifiers.
#include <string>

namespace korvane::domain {

// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower-case hexadecimal, from the CSPRNG; should
// it fail, from the monotonic clock, since these ids only have to be unique, not secret.
std::string random_uuid_v4();

}  // namespace korvane::domain
