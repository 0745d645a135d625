# Included by tools/<Name>/CMakeLists.txt, so that a tool builds with the project's warnings
# both as part of the whole build and on its own (cmake -S tools/<Name> -B build/<Name>).
if(NOT COMMAND ix_executable)
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Svg)
  include("${CMAKE_CURRENT_LIST_DIR}/../cmake/Ideaflux.cmake")
endif()

# ix_tool(<Name> <sources>... [DEPS <more Qt modules>...]): a generator drawing with Qt Gui;
# the tools share the headers of tools/PictureSupport ("PictureSupport/PictureSupport.h").
function(ix_tool name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  ix_executable(${name} tools/${name} SOURCES ${ARG_UNPARSED_ARGUMENTS} DEPS Qt6::Gui ${ARG_DEPS})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
endfunction()
