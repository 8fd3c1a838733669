/* DejaVu Sans Mono, regular and bold, which the UI hints and bakes for its monospace text,
   linked in as read-only data so that no font file is read at run time. The paths come from
   CMake. */
#include "fonts/embed_font.h"

  .section .rodata.korvane_ui_mono_fonts, "a", @progbits
KORVANE_EMBED(korvane_ui_font_mono_regular, KORVANE_MONO_REGULAR_FONT)
KORVANE_EMBED(korvane_ui_font_mono_bold, KORVANE_MONO_BOLD_FONT)

  .section .note.GNU-stack, "", @progbits
