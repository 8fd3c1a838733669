#include "toolkit/id.hpp"

namespace korvane::orvex {
namespace {

constexpr std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// splitmix64 finaliser: spreads the combined bits so that nearby inputs land far apart.
constexpr std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// 0 stands for "no id"; a derived id is never 0 and never its parent.
std::uint64_t derive(std::uint64_t parent, std::uint64_t salt) {
  std::uint64_t value = mix(parent ^ mix(salt));
  if (value == 0 || value == parent) value = mix(value + 1);
  return value;
}

}  // namespace

Id Id::from_name(std::string_view name) { return Id(derive(0, fnv1a(name))); }
Id Id::with(std::string_view child_name) const { return Id(derive(value_, fnv1a(child_name))); }
Id Id::with(std::uint64_t index) const { return Id(derive(value_, mix(index ^ 0x5bd1e995ull))); }
Id Id::with(Id other) const { return Id(derive(value_, other.value_ ^ 0x2545f4914f6cdd1dull)); }

std::uint32_t Id::imgui_id() const {
  const std::uint32_t folded = std::uint32_t(value_ ^ (value_ >> 32));
  return folded == 0 ? 1u : folded;
}

}  // namespace korvane::orvex
