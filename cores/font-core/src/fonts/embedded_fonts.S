/* The two font files, linked into the library as read-only data so that no file is read at
   run time. The paths come from CMake. */
#define KORVANE_EMBED(symbol, path) \
  .global symbol##_begin; \
  .global symbol##_end; \
  .balign 16; \
  symbol##_begin: \
  .incbin path; \
  symbol##_end: \
  .byte 0

  .section .rodata.korvane_fonts, "a", @progbits
KORVANE_EMBED(korvane_font_inter_variable, KORVANE_INTER_FONT)
KORVANE_EMBED(korvane_font_noto_sans_cjk, KORVANE_CJK_FONT)

  .section .note.GNU-stack, "", @progbits
