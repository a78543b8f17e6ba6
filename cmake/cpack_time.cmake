# Read by CPack before it packs: the time configured (packaging.cmake) is
# the package's, unless SOURCE_DATE_EPOCH is set when CPack runs.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT CPACK_VELMORA_SOURCE_DATE_EPOCH STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VELMORA_SOURCE_DATE_EPOCH})
endif()
