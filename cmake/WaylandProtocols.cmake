# wayland_client_protocol(TARGET DESCRIPTION.xml): the client header and code that wayland-scanner
# generates from a protocol's description, in TARGET's build folder under protocols/, compiled
# into TARGET, whose sources include the header by the description's name.
find_package(PkgConfig REQUIRED)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "The Wayland backend and its tests need wayland-scanner (package libwayland-bin)")
endif()

function(wayland_client_protocol target description)
  get_filename_component(name ${description} NAME_WE)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/protocols)
  add_custom_command(
    OUTPUT ${folder}/${name}.h ${folder}/${name}.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${WAYLAND_SCANNER} client-header ${description} ${folder}/${name}.h
    COMMAND ${WAYLAND_SCANNER} private-code ${description} ${folder}/${name}.c
    DEPENDS ${description}
    COMMENT "Generating the ${name} protocol's client code"
    VERBATIM)
  target_sources(${target} PRIVATE ${folder}/${name}.h ${folder}/${name}.c)
  target_include_directories(${target} SYSTEM PUBLIC ${folder})
endfunction()
