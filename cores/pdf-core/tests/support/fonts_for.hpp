#pragma once
// Report fonts prepared for the characters of a text (plus the always-present space).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/font/prepare_fonts.hpp"
#include "report/report_document.hpp"

namespace korvane::pdf::testing {

inline std::vector<report::font::ReportFont> fonts_for(const std::string& text) {
  auto characters = report::collect_characters(text + " ");
  std::erase(characters, U'\n');
  auto fonts = report::font::prepare_fonts(characters);
  EXPECT_TRUE(fonts.ok()) << (fonts.ok() ? "" : fonts.error_text());
  return fonts.ok() ? std::move(*fonts) : std::vector<report::font::ReportFont>{};
}

}  // namespace korvane::pdf::testing
