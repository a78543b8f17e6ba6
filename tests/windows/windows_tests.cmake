# The Windows build's tests: the programs run under Wine (the emulator set in
# cmake/wine.cmake), the checks of the programs themselves on Linux.

# The console window: a program of its own, as it rebinds the standard streams.
velmora_add_gtest(win32_console_tests platform SOURCES platform/win32_console_test.cpp LIBS velmora::platform)

# Wine's runs leave the account's home alone: the tests that make a prefix
# run with a stand-in home that must stay empty.
set(VELMORA_LEAVES_HOME_ALONE sh ${CMAKE_CURRENT_LIST_DIR}/leaves_home_alone.sh)

# One wine server and one prefix for the whole run.
add_test(NAME windows.wine_start COMMAND ${VELMORA_LEAVES_HOME_ALONE} ${CMAKE_BINARY_DIR}/wine-start-home
                                         ${VELMORA_WINE_SERVER_SCRIPT} start)
add_test(NAME windows.wine_stop COMMAND ${VELMORA_WINE_SERVER_SCRIPT} stop)
set_tests_properties(windows.wine_start PROPERTIES FIXTURES_SETUP wine LABELS windows TIMEOUT 300)
set_tests_properties(windows.wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS windows)

# A test that crashes ends at once, with no debugger started for it.
add_executable(crash_under_wine windows/crash_main.cpp)
add_test(NAME windows.crash_ends_at_once
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/crash_ends_at_once.sh ${CMAKE_BINARY_DIR}/wine-run.sh
                 $<TARGET_FILE:crash_under_wine>)
set_tests_properties(windows.crash_ends_at_once PROPERTIES FIXTURES_REQUIRED wine LABELS windows TIMEOUT 120)

# The Win32 dialog: driven in-process (with the program's manifest, which
# selects the common controls that draw the glyphs), and as the real program
# on a display and a Wine prefix of its own.
if(TARGET velmora-export-gui)
  velmora_add_gtest(win32_dialog_tests ui
    SOURCES ui/win32/dialog_test.cpp ui/win32/shell_test.cpp $<TARGET_OBJECTS:velmora_ui_win32_resources>
    LIBS velmora::ui_win32)
  target_include_directories(win32_dialog_tests PRIVATE ui/shared)
  # The real program with its export held half-way while DESTINATION.hold
  # exists, for a look at the window during an export.
  add_executable(velmora-export-gui-held WIN32 ui/win32/held_export_main.cpp ui/shared/held_export.cpp
                                               $<TARGET_OBJECTS:velmora_ui_win32_resources>)
  target_include_directories(velmora-export-gui-held PRIVATE ui/shared)
  target_link_libraries(velmora-export-gui-held PRIVATE velmora::ui_win32 velmora::platform velmora_warnings)
  find_program(VELMORA_XVFB_RUN xvfb-run REQUIRED)
  add_test(NAME ui.win32_real_window
           COMMAND ${VELMORA_LEAVES_HOME_ALONE} ${CMAKE_CURRENT_BINARY_DIR}/real_window_home
                   ${CMAKE_CURRENT_SOURCE_DIR}/ui/win32/real_window_test.sh $<TARGET_FILE:velmora-export-gui>
                   ${VELMORA_WINE} ${VELMORA_WINESERVER} ${CMAKE_CURRENT_BINARY_DIR}/real_window
                   --held $<TARGET_FILE:velmora-export-gui-held>)
  set_tests_properties(ui.win32_real_window PROPERTIES LABELS "ui;windows" TIMEOUT 300)
endif()

# The checks of the built programs and the download read them with objdump, on Linux.
find_program(VELMORA_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump REQUIRED)

# The download that make dist makes from this build.
add_test(NAME windows.dist COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_dist.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                                   ${VELMORA_OBJDUMP} ${CMAKE_OBJCOPY})
set_tests_properties(windows.dist PROPERTIES LABELS windows)

# What Windows shows of the programs: version, copyright, manifest, icon.
if(TARGET velmora-export-gui)
  add_test(NAME windows.program_resources
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_resources.sh ${CMAKE_RC_COMPILER} ${PROJECT_VERSION}
                   "${VELMORA_COPYRIGHT_HOLDER}" $<TARGET_FILE:velmora-export> $<TARGET_FILE:velmora-export-gui>)
  set_tests_properties(windows.program_resources PROPERTIES LABELS windows)
endif()

# A Linux check of the built programs, never run under Wine.
# Front ends add their programs to the global property VELMORA_WINDOWS_PROGRAMS.
get_property(programs GLOBAL PROPERTY VELMORA_WINDOWS_PROGRAMS)
set(program_files $<TARGET_FILE:engine_tests>)
foreach(program IN LISTS programs)
  list(APPEND program_files $<TARGET_FILE:${program}>)
endforeach()
add_test(NAME windows.system_dlls_only COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_imports.sh ${VELMORA_OBJDUMP}
                                               ${program_files})
set_tests_properties(windows.system_dlls_only PROPERTIES LABELS windows)
