# The Windows download: blockedit-<version>-windows-x86_64.zip in the build folder, holding the
# two programs, the README and the licence in a folder of the same name.
set(windows_zip_name blockedit-${PROJECT_VERSION}-windows-x86_64)
set(windows_zip_stage ${PROJECT_BINARY_DIR}/${windows_zip_name})
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:blockedit> $<TARGET_FILE:blockedit-level>
          ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${windows_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${windows_zip_name}.zip --format=zip ${windows_zip_name}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS blockedit blockedit-level
  BYPRODUCTS ${PROJECT_BINARY_DIR}/${windows_zip_name}.zip
  COMMENT "Packing ${windows_zip_name}.zip"
  VERBATIM)
