/* The three static instances of Inter that the UI bakes, linked in as read-only data so that
   no font file is read at run time. The paths come from CMake. */
#include "fonts/embed_font.h"

  .section .rodata.korvane_ui_fonts, "a", @progbits
KORVANE_EMBED(korvane_ui_font_inter_regular, KORVANE_INTER_REGULAR_FONT)
KORVANE_EMBED(korvane_ui_font_inter_medium, KORVANE_INTER_MEDIUM_FONT)
KORVANE_EMBED(korvane_ui_font_inter_semibold, KORVANE_INTER_SEMIBOLD_FONT)

  .section .note.GNU-stack, "", @progbits
