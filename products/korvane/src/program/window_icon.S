/* The window icon (assets/korvane-icon.png, drawn by assets/make_icon.py), linked in as
   read-only data so the program reads no file for it. The path comes from CMake. */
  .section .rodata.korvane_window_icon, "a", @progbits
  .global korvane_window_icon_begin
  .global korvane_window_icon_end
  .balign 16
korvane_window_icon_begin:
  .incbin KORVANE_WINDOW_ICON
korvane_window_icon_end:
  .byte 0

  .section .note.GNU-stack, "", @progbits
