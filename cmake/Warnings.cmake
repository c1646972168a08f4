# Every target of the project links blockedit_warnings for one set of warning flags.
add_library(blockedit_warnings INTERFACE)
target_compile_options(blockedit_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(BLOCKEDIT_WERROR)
  target_compile_options(blockedit_warnings INTERFACE -Werror)
endif()
