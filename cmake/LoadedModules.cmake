# Modules the program loads on first use (PLLoadedModule): a library of Qt's that a start need
# not load, behind a few plain functions. Each is built into the build tree's module folder
# (found there by the programs and tests of the tree) and installed in <prefix>/lib/ideaflux.
set(IX_MODULES_DIR "${CMAKE_BINARY_DIR}/src")

# ix_loaded_module(<target> <file name without ".so"> <source> USES <libraries whose headers
#                  it includes> LINKS <Qt targets>)
function(ix_loaded_module target name source)
  cmake_parse_arguments(ARG "" "" "USES;LINKS" ${ARGN})
  add_library(${target} MODULE ${source})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  ix_warnings(${target})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY "${IX_MODULES_DIR}")
  install(TARGETS ${target} LIBRARY DESTINATION lib/ideaflux)
  # The include check holds the module's folder to the headers and Qt modules it may use.
  get_filename_component(folder "${source}" DIRECTORY)
  ix_closure(closure modules ${ARG_USES} ${ARG_LINKS})
  ix_record_folder("src/${folder}" "${closure}" "" "${modules}")
  ix_record_links(${target} "${CMAKE_SOURCE_DIR}/src/${source}" ${ARG_LINKS})
endfunction()
