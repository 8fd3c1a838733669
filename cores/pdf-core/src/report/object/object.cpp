/*
 * Implements the ordered dictionary's lookup and replacement, and the special members the header
 * only declares. Both operations scan the entries linearly, comparing keys exactly.
 */
#include "report/object/object.hpp"

namespace korvane::pdf::report::object {

Dictionary::Dictionary() = default;
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

void Dictionary::set(std::string_view key, Object value) {
  for (auto& entry : entries_) {
    if (entry.key == key) {
      // Assigning in place keeps the entry's position, and so the order in which keys are written.
      entry.value = std::move(value);
      return;
    }
  }
  entries_.push_back(DictionaryEntry{std::string(key), std::move(value)});
}

const Object* Dictionary::get(std::string_view key) const {
  for (const auto& entry : entries_) {
    // The pointer leads into the entry vector, so a later set() that appends can invalidate it.
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

Name name(std::string_view value) { return Name{std::string(value)}; }

}  // namespace korvane::pdf::report::object
