#pragma once
// The acknowledgements that the about dialog shows: the components the program is built on.
#include <string_view>

namespace korvane::model {

inline constexpr std::string_view kSoftwareNotices =
    "Korvane is built with Dear ImGui (MIT License), Qt 6 (LGPL-3.0), Asio (Boost Software License 1.0), "
    "OpenSSL 3 (Apache License 2.0), zlib (zlib License), HarfBuzz (Old MIT License), libpng (libpng License), "
    "FreeType (FreeType License), ICU (Unicode License) and the fonts Inter (SIL Open Font License 1.1), "
    "Noto Sans CJK (SIL Open Font License 1.1) and DejaVu Sans Mono (Bitstream Vera Fonts License). Live view "
    "and recording use an FFmpeg program found on the PATH; it is not part of Korvane.";

}  // namespace korvane::model
