/*
 * Shortens a name to the byte limit before setting it; a failed call is ignored.
 */
#include "system/thread_name.hpp"

#include <pthread.h>

#include <string>

namespace korvane::system {

void name_current_thread(std::string_view name) {
  constexpr std::size_t kMaxBytes = 15;
  std::size_t length = std::min(name.size(), kMaxBytes);
  // The first dropped byte is tested: 14 ASCII bytes plus a two-byte letter are cut at 14, not 15.
  if (length < name.size()) {
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  }
  (void)pthread_setname_np(pthread_self(), std::string(name.substr(0, length)).c_str());
}

}  // namespace korvane::system
