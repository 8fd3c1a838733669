#pragma once
// The captions of the window-control buttons (tooltips and accessible names of the title
// bar's minimise, maximise/restore and close buttons).
#include <string_view>

#include "i18n/language.hpp"

namespace korvane::orvex::i18n {

struct WindowCaptions {
  std::string_view close;
  std::string_view minimize;
  std::string_view maximize;
  std::string_view restore;
};

// The captions in `language`; unset and out-of-range values give English.
WindowCaptions window_captions(Language language);

}  // namespace korvane::orvex::i18n
