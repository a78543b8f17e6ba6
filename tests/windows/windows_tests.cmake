# The Windows build's tests: the programs run under Wine (the emulator set in
# cmake/wine.cmake), the checks of the programs themselves on Linux.

# One wine server and one prefix for the whole run.
add_test(NAME windows.wine_start COMMAND ${VELMORA_WINE_SERVER_SCRIPT} start)
add_test(NAME windows.wine_stop COMMAND ${VELMORA_WINE_SERVER_SCRIPT} stop)
set_tests_properties(windows.wine_start PROPERTIES FIXTURES_SETUP wine LABELS windows TIMEOUT 300)
set_tests_properties(windows.wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS windows)

# A Linux check of the built programs, never run under Wine.
find_program(VELMORA_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump REQUIRED)
# Front ends add their programs to the global property VELMORA_WINDOWS_PROGRAMS.
get_property(programs GLOBAL PROPERTY VELMORA_WINDOWS_PROGRAMS)
set(program_files $<TARGET_FILE:engine_tests>)
foreach(program IN LISTS programs)
  list(APPEND program_files $<TARGET_FILE:${program}>)
endforeach()
add_test(NAME windows.system_dlls_only COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_imports.sh ${VELMORA_OBJDUMP}
                                               ${program_files})
set_tests_properties(windows.system_dlls_only PROPERTIES LABELS windows)
