# The copyright line and the terms, read from LICENSE: for Debian's
# copyright file (docs/) and the Windows programs' version information.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the terms")
endif()
# The years and the holder, as "2026 The velmora-export developers".
set(VELMORA_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
set(VELMORA_LICENCE_TEXT "${CMAKE_MATCH_2}")
