# Tests of the level-file access layer; included from this folder's CMakeLists.txt.
target_sources(blockedit_unit_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/level_io_test.cpp)
