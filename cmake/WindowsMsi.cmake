# The Windows installer: blockedit-<version>-windows-x86_64.msi in the build folder, built by
# Debian's wixl from packaging/windows/blockedit.wxs. wixl takes the files from its working
# folder (it refuses absolute paths), so they are gathered in one first, under the names the
# source gives them. The tests install it, so it is part of every build that has them.
set(windows_msi_name blockedit-${PROJECT_VERSION}-windows-x86_64)
set(windows_msi ${PROJECT_BINARY_DIR}/${windows_msi_name}.msi)
set(windows_msi_stage ${PROJECT_BINARY_DIR}/msi-files)
set(windows_msi_source ${PROJECT_SOURCE_DIR}/packaging/windows/blockedit.wxs)

# The publisher shown in Add or Remove Programs is the licence's holder.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\([cC]\\) )?[0-9, -]+ " "" windows_msi_publisher "${copyright_line}")
if(windows_msi_publisher STREQUAL "" OR windows_msi_publisher STREQUAL copyright_line)
  message(FATAL_ERROR "Found no holder in the LICENSE's line \"${copyright_line}\": expected \"Copyright (c) YEAR HOLDER\"")
endif()

if(BLOCKEDIT_TESTS)
  set(windows_msi_in_all ALL)
endif()
add_custom_command(
  OUTPUT ${windows_msi}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_msi_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_msi_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:blockedit> $<TARGET_FILE:blockedit-level>
          ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_BINARY_DIR}/src/platform/win32/icons/blockedit.ico ${windows_msi_stage}
  # wixl comes from Debian's package wixl, which tools/windows_msi.sh and test.sh install.
  COMMAND ${CMAKE_COMMAND} -E chdir ${windows_msi_stage}
          wixl --arch x64 --define Version=${PROJECT_VERSION} --define "Publisher=${windows_msi_publisher}"
          --output ${windows_msi} ${windows_msi_source}
  DEPENDS blockedit blockedit-level ${windows_msi_source} ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Building ${windows_msi_name}.msi"
  VERBATIM)
add_custom_target(windows_msi ${windows_msi_in_all} DEPENDS ${windows_msi})
