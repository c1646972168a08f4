# The Windows editor under Wine in its own Xvfb server, against the Linux editor of the native
# build this cross build takes its tools from. It has a prefix of its own: a Wine server binds
# its desktop to the display of its first program, and the unit tests run with none.
add_test(NAME windows_editor_session_under_wine
  COMMAND ${PROJECT_SOURCE_DIR}/tools/with_wine.sh ${BLOCKEDIT_WINE_PREFIX}-display
          bash ${CMAKE_CURRENT_LIST_DIR}/run_wine_session.sh $<TARGET_FILE:blockedit>
          ${BLOCKEDIT_HOST_BUILD}/blockedit ${BLOCKEDIT_HOST_BUILD}/tests/e2e/x_probe)
set_tests_properties(windows_editor_session_under_wine PROPERTIES LABELS display TIMEOUT 120)
