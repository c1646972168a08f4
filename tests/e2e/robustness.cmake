# Long runs of the real editor under Xvfb: one editing session under valgrind memcheck, which
# must end without an error or a leak from the editor's code, and a 60 s soak with flat memory.
find_program(VALGRIND_PROGRAM valgrind)

add_test(NAME editor_leak_session_under_memcheck
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_leak_session.sh
          $<TARGET_FILE:blockedit> $<TARGET_FILE:x_probe> ${VALGRIND_PROGRAM})
set_tests_properties(editor_leak_session_under_memcheck PROPERTIES LABELS display TIMEOUT 300)

add_test(NAME editor_soak_under_xvfb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_soak_session.sh $<TARGET_FILE:blockedit> $<TARGET_FILE:x_probe>)
# Alone: its checks wait on frames that a busy second core would delay.
set_tests_properties(editor_soak_under_xvfb PROPERTIES LABELS "display;soak" TIMEOUT 150 RUN_SERIAL TRUE)
