# cmake -P CheckHostTools.cmake HOST_BUILD TOOL_FILE...
# Fails, naming every host tool that a cross build runs and its native build has not built.
math(EXPR last "${CMAKE_ARGC} - 1")
set(host_build ${CMAKE_ARGV3})
foreach(index RANGE 4 ${last})
  if(NOT EXISTS "${CMAKE_ARGV${index}}")
    cmake_path(GET CMAKE_ARGV${index} FILENAME tool)
    list(APPEND missing ${tool})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "The native build ${host_build} lacks the host tools this build runs: ${missing}.\n"
                      "Build them with: cmake --build ${host_build} --target host_tools")
endif()
