# The Windows programs under Wine against the Linux ones of the native build this cross build
# takes its tools from. The editor's test has a prefix of its own, with its own Xvfb server: a
# Wine server binds its desktop to the display of its first program, and the other tests run
# with none.
add_test(NAME windows_editor_session_under_wine
  COMMAND ${PROJECT_SOURCE_DIR}/tools/with_wine.sh ${BLOCKEDIT_WINE_PREFIX}-display
          bash ${CMAKE_CURRENT_LIST_DIR}/run_wine_session.sh $<TARGET_FILE:blockedit>
          ${BLOCKEDIT_HOST_BUILD}/blockedit ${BLOCKEDIT_HOST_BUILD}/tests/x11/x_probe
          ${PROJECT_BINARY_DIR}/src/platform/win32/icons/32.png)
set_tests_properties(windows_editor_session_under_wine PROPERTIES LABELS display TIMEOUT 120)

# The same session on a desktop at 200 %: the prefix's DPI at 192, the Linux editor's Xft.dpi too.
add_test(NAME windows_editor_session_at_200_percent_under_wine
  COMMAND ${PROJECT_SOURCE_DIR}/tools/with_wine.sh ${BLOCKEDIT_WINE_PREFIX}-display-200
          bash ${CMAKE_CURRENT_LIST_DIR}/run_wine_session.sh $<TARGET_FILE:blockedit>
          ${BLOCKEDIT_HOST_BUILD}/blockedit ${BLOCKEDIT_HOST_BUILD}/tests/x11/x_probe
          ${PROJECT_BINARY_DIR}/src/platform/win32/icons/32.png)
set_tests_properties(windows_editor_session_at_200_percent_under_wine PROPERTIES LABELS display TIMEOUT 120
  ENVIRONMENT "XFT_DPI=192;WINDOW_FACTOR=4;SCREEN_WIDTH=2560;SCREEN_HEIGHT=1600")

add_test(NAME windows_window_unit_tests_under_wine
  COMMAND ${PROJECT_SOURCE_DIR}/tools/with_wine.sh ${BLOCKEDIT_WINE_PREFIX}-display
          bash ${CMAKE_CURRENT_LIST_DIR}/run_wine_window_tests.sh $<TARGET_FILE:blockedit_unit_tests>
          ${BLOCKEDIT_HOST_BUILD}/tests/x11/x_probe "Win32DpiChange.*")
set_tests_properties(windows_window_unit_tests_under_wine PROPERTIES LABELS display TIMEOUT 60
  RESOURCE_LOCK wine_display_prefix ENVIRONMENT "SCREEN_WIDTH=2560;SCREEN_HEIGHT=1600")
set_tests_properties(windows_editor_session_under_wine PROPERTIES RESOURCE_LOCK wine_display_prefix)

add_test(NAME windows_level_tool_equals_linux
  COMMAND ${PROJECT_SOURCE_DIR}/tools/with_wine.sh ${BLOCKEDIT_WINE_PREFIX}
          bash ${CMAKE_CURRENT_LIST_DIR}/run_wine_level_tool.sh $<TARGET_FILE:blockedit-level>
          ${BLOCKEDIT_HOST_BUILD}/blockedit-level ${PROJECT_SOURCE_DIR}/docs/sample.lvl)
set_tests_properties(windows_level_tool_equals_linux PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED wine_prefix)

# The unit tests' prefix keeps its server for a while after its last program, so that each program
# starts at once (tools/wine_prefix.sh): once every test in it has run, the server ends.
add_test(NAME wine_prefix_server_ends
  COMMAND ${PROJECT_SOURCE_DIR}/tools/with_wine.sh ${BLOCKEDIT_WINE_PREFIX} sh -c "wineserver -k; wineserver -w")
set_tests_properties(wine_prefix_server_ends PROPERTIES FIXTURES_CLEANUP wine_prefix)

# The installer, each test in a fresh copy of a prefix that test.sh readies once. The upgrade
# tests need a later package of the same tree: a second cross build of the programs and the
# package alone, one patch version up.
function(later_version out)
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/later_version.cmake)
  set(${out} ${PROJECT_VERSION} PARENT_SCOPE)
endfunction()
later_version(later_version)
set(later_version_build ${PROJECT_BINARY_DIR}/later-version)
cmake_host_system_information(RESULT build_jobs QUERY NUMBER_OF_LOGICAL_CORES)
include(ExternalProject)
ExternalProject_Add(windows_msi_of_later_version
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${later_version_build}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DBLOCKEDIT_HOST_BUILD=${BLOCKEDIT_HOST_BUILD} -DBLOCKEDIT_TESTS=OFF -DBLOCKEDIT_WERROR=${BLOCKEDIT_WERROR}
             -DCMAKE_PROJECT_blockedit_INCLUDE=${CMAKE_CURRENT_LIST_DIR}/later_version.cmake
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target windows_msi --parallel ${build_jobs}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
# The packages as cmake/WindowsMsi.cmake names them.
set(installer ${PROJECT_BINARY_DIR}/blockedit-${PROJECT_VERSION}-windows-x86_64.msi)
set(later_installer ${later_version_build}/blockedit-${later_version}-windows-x86_64.msi)

add_test(NAME windows_msi_tables
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_msi_tables.sh ${installer} ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/LICENSE)
set_tests_properties(windows_msi_tables PROPERTIES TIMEOUT 30)
foreach(case install first_run upgrade downgrade uninstall)
  add_test(NAME windows_msi_${case}_under_wine
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_wine_msi_test.sh ${case} ${BLOCKEDIT_WINE_PREFIX}-msi ${installer} ${later_installer}
            ${PROJECT_SOURCE_DIR}/LICENSE ${BLOCKEDIT_HOST_BUILD}/tests/x11/x_probe)
  set_tests_properties(windows_msi_${case}_under_wine PROPERTIES TIMEOUT 120)
endforeach()
# These two show windows, each on an Xvfb server of its own.
set_tests_properties(windows_msi_first_run_under_wine windows_msi_downgrade_under_wine PROPERTIES LABELS display)
