/*
 * Pins down how ids are derived and how `Memory` keeps values under them. A value is found by its
 * id together with its type, and reads hand back copies, so a change is stored only by inserting
 * again.
 */
#include "toolkit/memory.hpp"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/id.hpp"

namespace korvane::orvex {
namespace {

TEST(Id, DerivationIsDeterministicAndDistinct) {
  const Id parent = Id::from_name("card");
  EXPECT_EQ(parent, Id::from_name("card"));
  EXPECT_NE(parent.with("hover"), parent);
  EXPECT_NE(parent.with("hover"), parent.with("focus"));
  // The numbered form is shorthand for two derivations in a row, so code may mix both and reach
  // the same id.
  EXPECT_EQ(parent.with("cell", 3), parent.with("cell").with(std::uint64_t(3)));
  EXPECT_NE(parent.with("cell", 3), parent.with("cell", 4));
  EXPECT_FALSE(Id::from_name("").is_none());
  // ImGui treats 0 as no id, so a derived id must not map to it.
  EXPECT_NE(parent.imgui_id(), 0u);
}

TEST(Memory, OneValuePerIdAndType) {
  Memory memory;
  const Id id = Id::from_name("footer-height");
  EXPECT_FALSE(memory.get<float>(id));
  memory.insert(id, 42.0f);
  // Same id but another type, so the float stored above survives.
  memory.insert(id, std::string("text"));
  EXPECT_EQ(memory.get<float>(id), 42.0f);
  EXPECT_EQ(memory.get<std::string>(id), "text");
  EXPECT_FALSE(memory.get<double>(id));  // another type finds nothing
  memory.insert(id, 7.0f);               // a writer replaces the whole value
  EXPECT_EQ(memory.get_or(id, 0.0f), 7.0f);
  EXPECT_EQ(memory.remove<float>(id), 7.0f);
  EXPECT_FALSE(memory.get<float>(id));
  EXPECT_EQ(memory.get_or(id, 3.0f), 3.0f);
}

TEST(Memory, ReadsAreCopies) {
  Memory memory;
  const Id id = Id::from_name("list");
  memory.insert(id, std::vector<int>{1, 2});
  auto copy = *memory.get<std::vector<int>>(id);
  // Only the local vector grows to three; the stored one still has two elements.
  copy.push_back(3);
  EXPECT_EQ(memory.get<std::vector<int>>(id)->size(), 2u);
}

TEST(Memory, PersistedIsOnlyAMark) {
  Memory memory;
  const Id id = Id::from_name("orvex.language.selection");
  memory.insert(id, std::string("zh-CN"), Lifetime::persisted);
  // The mark is asked for by type as well as id, and the value reads back as usual.
  EXPECT_TRUE(memory.is_persisted<std::string>(id));
  EXPECT_EQ(memory.get<std::string>(id), "zh-CN");
}

}  // namespace
}  // namespace korvane::orvex
