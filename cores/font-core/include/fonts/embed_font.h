#pragma once
/* For the assembler sources (.S) that link font files in as read-only data, so that no font
   file is read at run time: KORVANE_EMBED(symbol, path) places the file's bytes between the
   global symbols symbol_begin and symbol_end, followed by a zero byte. */
#define KORVANE_EMBED(symbol, path) \
  .global symbol##_begin; \
  .global symbol##_end; \
  .balign 16; \
  symbol##_begin: \
  .incbin path; \
  symbol##_end: \
  .byte 0
