# The Debian package, made by CPack (`make package`, or `cpack` in a build
# folder). Its dependencies are read from the programs by dpkg-shlibdeps.
set(VELMORA_PACKAGE_MAINTAINER "velmora-export developers <velmora-export@example.org>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
set(VELMORA_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the package")

if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

# The package's time (its files', its changelog's): SOURCE_DATE_EPOCH where
# it is set, else the last commit's, so that the same sources give the same
# package wherever and whenever they are built. Read by string(TIMESTAMP)
# here and, through cpack_time.cmake, by CPack.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct OUTPUT_VARIABLE commit_time
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE no_commit)
  if(NOT no_commit AND commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
set(CPACK_VELMORA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_time.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-export)
set(CPACK_PACKAGE_VENDOR "The velmora-export developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rescue the mail of a Velmora mailbox without its index")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The whole install plus the Debian changelog (component "deb", not part of
# a plain install), in one package.
set(CPACK_COMPONENTS_ALL Unspecified deb)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMORA_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog's texts are Japanese: without a Japanese font every one of
# them is drawn as boxes (the form asks for IPAPGothic, then Noto Sans CJK
# JP). Its file dialogs and their questions speak the user's language only
# with Qt's own translations installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary line comes first by itself; CPack indents the text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The Velmora mail client keeps its mail in mailbox files (.mbx) with an
index file (.idx) beside each. When the index is lost, velmora-export
finds every message in the mailbox by itself and writes the mail out as a
UNIX mailbox that mail readers open (mboxrd), as the client's classic
export text, as one .eml file per message or into a Maildir. The mailbox
is only read.

This package holds the desktop program velmora-export-gui, a dialog
that opens .mbx files, and the console edition velmora-export, which
also lists a mailbox's messages and rescues many mailboxes at once.")

include(CPack)
