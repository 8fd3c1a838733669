#pragma once
// Per-id memory: at most one value per (id, type). Reads hand out copies; a read with another
// type finds nothing. Entries are temporary (this run only) or marked persisted; nothing is
// ever written to disk by the toolkit, so "persisted" only records the owner's intent.
#include <any>
#include <map>
#include <optional>
#include <typeindex>
#include <utility>

#include "toolkit/id.hpp"

namespace korvane::orvex {

enum class Lifetime { temporary, persisted };

class Memory {
 public:
  template <typename T>
  std::optional<T> get(Id id) const {
    auto it = entries_.find(Key{id, typeid(T)});
    if (it == entries_.end()) return std::nullopt;
    return std::any_cast<const T&>(it->second.value);
  }

  template <typename T>
  T get_or(Id id, T fallback) const {
    auto value = get<T>(id);
    return value ? std::move(*value) : std::move(fallback);
  }

  template <typename T>
  void insert(Id id, T value, Lifetime lifetime = Lifetime::temporary) {
    entries_.insert_or_assign(Key{id, typeid(T)}, Entry{std::any(std::move(value)), lifetime});
  }

  template <typename T>
  std::optional<T> remove(Id id) {
    auto it = entries_.find(Key{id, typeid(T)});
    if (it == entries_.end()) return std::nullopt;
    T value = std::any_cast<T&&>(std::move(it->second.value));
    entries_.erase(it);
    return value;
  }

  template <typename T>
  bool contains(Id id) const { return entries_.count(Key{id, typeid(T)}) != 0; }

  // Whether the entry of that type under the id was stored as persisted.
  template <typename T>
  bool is_persisted(Id id) const {
    auto it = entries_.find(Key{id, typeid(T)});
    return it != entries_.end() && it->second.lifetime == Lifetime::persisted;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct Key {
    Id id;
    std::type_index type;
    friend bool operator<(const Key& a, const Key& b) {
      return a.id != b.id ? a.id < b.id : a.type < b.type;
    }
  };
  struct Entry {
    std::any value;
    Lifetime lifetime;
  };
  std::map<Key, Entry> entries_;
};

}  // namespace korvane::orvex
