# Windows programs of a cross build run on this machine under Wine: the
# emulator CTest puts in front of every test that is one of our .exe files.
# Scripts and Linux tools among the tests are started as they are.
find_program(VELMORA_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELMORA_WINE NAMES wine64 wine)
find_program(VELMORA_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VELMORA_WINESERVER NAMES wineserver)
if(NOT VELMORA_WINE OR NOT VELMORA_WINESERVER)
  message(FATAL_ERROR "Wine is needed to run the Windows tests: run scripts/install-deps.sh, or configure with "
                      "-DVELMORA_BUILD_TESTS=OFF")
endif()
set(VELMORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(VELMORA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-server.sh.in ${CMAKE_BINARY_DIR}/wine-server.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
set(VELMORA_WINE_SERVER_SCRIPT ${CMAKE_BINARY_DIR}/wine-server.sh)
