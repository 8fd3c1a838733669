#pragma once
// Names the calling thread as tools such as top and gdb show it.
#include <string_view>

namespace korvane::system {

// Linux keeps at most 15 bytes of a thread name; longer names are cut there (never inside
// a UTF-8 sequence) instead of being refused.
void name_current_thread(std::string_view name);

}  // namespace korvane::system
