#pragma once
// The acknowledgements that the about dialog shows: a heading line, the licence sentence, one
// "- " line per component with its licence, and a closing line.
#include <string_view>

namespace korvane::model {

inline constexpr std::string_view kSoftwareNotices =
    "Korvane \u2014 software notices of the components used\n"
    "\n"
    "Korvane links open-source libraries and embeds fonts under their own licences (MIT / LGPL-3.0 / Apache-2.0 / "
    "BSL-1.0 / Zlib / SIL OFL-1.1 and the libraries' own):\n"
    "- Dear ImGui, the GUI toolkit (MIT)\n"
    "- Qt 6, windows, input and file dialogs (LGPL-3.0)\n"
    "- Inter and Noto Sans CJK, the embedded fonts (SIL OFL-1.1)\n"
    "- DejaVu Sans Mono, the embedded monospace font (Bitstream Vera Fonts License)\n"
    "- Asio, networking (BSL-1.0)\n"
    "- OpenSSL 3, digests and random numbers (Apache-2.0)\n"
    "- zlib, compression (Zlib)\n"
    "- HarfBuzz, font subsetting for reports (Old MIT)\n"
    "- libpng, PNG images (libpng License)\n"
    "- FreeType, glyph rasterising (FreeType License)\n"
    "- ICU, Unicode case mapping (Unicode License)\n"
    "\n"
    "Live view and recording use an FFmpeg program found on the PATH; it is not part of Korvane. The full "
    "licence texts come with each component's sources and with your system's packages of them.";

}  // namespace korvane::model
