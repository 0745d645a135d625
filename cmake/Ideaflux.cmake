# Helpers shared by the libraries, their tests, the benchmarks and the tools.
# Every library and test folder is globbed, so adding a class never touches a shared file.

option(IX_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI turns this on)" OFF)
option(IX_PRECOMPILED_HEADERS "Precompile the Qt and standard headers of every target" ON)

set(IX_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wsuggest-override)
if(IX_WARNINGS_AS_ERRORS)
  list(APPEND IX_WARNINGS -Werror)
endif()

# Headers every target includes often; parsed once per target when precompiled.
set(IX_PCH_STANDARD <algorithm> <array> <cmath> <functional> <limits> <map> <memory> <optional>
    <string> <string_view> <unordered_map> <utility> <vector>)
set(IX_PCH_QT_CORE <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
    <QSet> <QString> <QStringList> <QUrl> <QVariant>)
set(IX_PCH_QT_GUI <QColor> <QFont> <QImage>)
set(IX_PCH_QT_WIDGETS <QWidget>)
set(IX_PCH_TESTS <gtest/gtest.h>)

# The layer graph written for the include check: one line per checked folder,
# "<folder>|<libraries it may include>|<test folders it may include>|<Qt modules>".
set(IX_GRAPH_FILE "${CMAKE_BINARY_DIR}/LayerGraph.txt")
file(WRITE "${IX_GRAPH_FILE}" "")

function(ix_warnings target)
  target_compile_options(${target} PRIVATE ${IX_WARNINGS})
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/UnityBuild.cmake")

# Each folder's headers are published through an include root of its own holding one link,
# <root>/<Name> -> <folder>, so a target finds "<Name>/<Class>.h" only for the folders it
# links and the folder's siblings stay invisible.
function(ix_include_root out kind name folder)
  set(root "${CMAKE_BINARY_DIR}/include/${kind}/${name}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${folder}" "${root}/${name}" SYMBOLIC)
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# The root of Qt's headers, holding a folder per module.
get_target_property(qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER qt_core_includes EXCLUDE REGEX "QtCore$")
list(GET qt_core_includes 0 IX_QT_INCLUDE_DIR)

# The Qt modules a list of link targets brings, with the modules they stand on.
function(ix_qt_modules out)
  set(modules "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^Qt6::([A-Za-z]+)$" AND TARGET ${item})
      set(module ${CMAKE_MATCH_1})
      if(NOT module IN_LIST modules AND EXISTS "${IX_QT_INCLUDE_DIR}/Qt${module}")
        list(APPEND modules ${module})
        get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
        if(links)
          list(APPEND pending ${links})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

# A library with every library below it, and the Qt modules of all of them.
function(ix_closure out_libraries out_modules)
  set(libraries "")
  set(links "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST libraries OR item IN_LIST links)
      continue()
    endif()
    get_property(known GLOBAL PROPERTY IX_LIBRARY_${item} SET)
    if(known)
      list(APPEND libraries ${item})
      get_property(deps GLOBAL PROPERTY IX_LIBRARY_${item})
      list(APPEND pending ${deps})
    else()
      list(APPEND links ${item})
    endif()
  endwhile()
  ix_qt_modules(modules ${links})
  set(${out_libraries} ${libraries} PARENT_SCOPE)
  set(${out_modules} ${modules} PARENT_SCOPE)
endfunction()

function(ix_record_folder folder libraries test_folders modules)
  string(JOIN "," libraries ${libraries})
  string(JOIN "," test_folders ${test_folders})
  string(JOIN "," modules ${modules})
  file(APPEND "${IX_GRAPH_FILE}" "${folder}|${libraries}|${test_folders}|${modules}\n")
endfunction()

# What a target declares it links and its own sources (a folder as "<folder>/"), for the
# include check: every library and Qt module linked must be included by one of them.
function(ix_record_links target sources)
  set(relative "")
  foreach(source IN LISTS sources)
    if(source MATCHES "/$")
      list(APPEND relative "${source}")
    else()
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      file(RELATIVE_PATH source "${CMAKE_SOURCE_DIR}" "${source}")
      list(APPEND relative "${source}")
    endif()
  endforeach()
  string(JOIN "," relative ${relative})
  string(JOIN "," links ${ARGN})
  file(APPEND "${IX_GRAPH_FILE}" "links|${target}|${links}|${relative}\n")
endfunction()

# Precompiles the standard and Qt headers of the modules a target links. Targets of one kind
# (libraries, tests, benchmarks, tools) that link the same Qt modules are compiled with the same
# flags and macros, so the first of them builds the header and the others reuse it.
function(ix_precompile target kind modules)
  if(NOT IX_PRECOMPILED_HEADERS)
    return()
  endif()
  set(key ${modules})
  list(SORT key)
  string(JOIN "_" key ${kind} ${key})
  get_property(host GLOBAL PROPERTY IX_PCH_HOST_${key})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
    return()
  endif()
  set(headers ${IX_PCH_STANDARD})
  foreach(module Core Gui Widgets)
    if(module IN_LIST modules)
      string(TOUPPER ${module} upper)
      list(APPEND headers ${IX_PCH_QT_${upper}})
    endif()
  endforeach()
  list(APPEND headers ${ARGN})
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY IX_PCH_HOST_${key} ${target})
endfunction()

# ix_library(<Name> DEPS <libraries and Qt modules it uses directly>...
#                   [PACKAGES <packages its sources use, not its headers>...])
#   src/<Name>/**/*.cpp becomes the static library <Name>; a folder with headers only becomes
#   an interface library, an empty or missing one is skipped. Dependencies that are not
#   built (yet) are dropped, as are optional imported targets that were not found. DEPS are
#   published to whoever links <Name>; the headers of PACKAGES are not (their libraries are
#   still linked), except to the library's own tests.
function(ix_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PACKAGES" ${ARGN})
  set(folder "${CMAKE_SOURCE_DIR}/src/${name}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.c")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
  if(NOT sources AND NOT headers)
    return()
  endif()
  set(deps "")
  set(libraries "")
  foreach(d IN LISTS ARG_DEPS)
    get_property(known GLOBAL PROPERTY IX_LIBRARY_${d} SET)
    if(known)
      list(APPEND libraries ${d})
      list(APPEND deps ${d})
    elseif(d MATCHES "::")
      if(TARGET ${d})
        list(APPEND deps ${d})
      endif()
    else()
      file(GLOB_RECURSE built "${CMAKE_SOURCE_DIR}/src/${d}/*.cpp" "${CMAKE_SOURCE_DIR}/src/${d}/*.h")
      if(built)
        message(FATAL_ERROR "${name} uses ${d}: list ${d} above ${name} in src/CMakeLists.txt")
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY IX_LIBRARY_${name} ${deps})
  set_property(GLOBAL PROPERTY IX_PACKAGES_${name} ${ARG_PACKAGES})
  set_property(GLOBAL APPEND PROPERTY IX_LIBRARIES ${name})
  ix_include_root(root src ${name} "${folder}")
  ix_closure(closure modules ${name})
  ix_record_folder("src/${name}" "${closure}" "" "${modules}")
  ix_record_links(${name} "src/${name}/" ${deps})
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC "${root}")
    target_link_libraries(${name} PUBLIC ${deps} PRIVATE ${ARG_PACKAGES})
    ix_warnings(${name})
    ix_unity(${name} ${sources})
    ix_precompile(${name} library "${modules}")
  else()
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE "${root}")
    target_link_libraries(${name} INTERFACE ${deps} ${ARG_PACKAGES})
  endif()
endfunction()

# The test helpers of tests/<Name>/, published like a library's headers; the test support
# folder under the name "TestSupport".
function(ix_test_include_root out name)
  set(folder "${CMAKE_SOURCE_DIR}/tests/${name}")
  if(EXISTS "${folder}")
    ix_include_root(root tests ${name} "${folder}")
    set(${out} "${root}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# What the test main of widget tests links besides the platform layer.
set(IX_TEST_WIDGETS_LINKS Qt6::Widgets Qt6::Test)

# Lets a target include the test helpers of the libraries it links ("<Name>/<Helper>.h" from
# tests/<Name>/); the folders found are appended to the list <folders>.
function(ix_use_test_helpers target folders)
  set(found ${${folders}})
  foreach(library IN LISTS ARGN)
    ix_test_include_root(root ${library})
    if(root)
      list(APPEND found ${library})
      target_include_directories(${target} PRIVATE "${root}")
    endif()
  endforeach()
  set(${folders} ${found} PARENT_SCOPE)
endfunction()

# Options for the test programs' own sources only (CI: -O1, for quicker compiles; the
# libraries they test keep the build type's optimisation).
set(IX_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the test programs' own sources")

# Where the test executables find their fixtures, also when run outside CTest.
set(IX_TEST_DEFINITIONS "IX_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"")

# ix_tests(<Name>)
#   tests/<Name>/*.cpp becomes the test executable <Name>Tests linking the library <Name>;
#   every test case is its own CTest test, named "<Name>.<Suite>.<Case>". Qt modules the tests
#   use beyond the library's (a local server) are named by ix_test_links(<Name> <Qt targets>).
function(ix_test_links name)
  set_property(GLOBAL APPEND PROPERTY IX_TEST_LINKS_${name} ${ARGN})
endfunction()

# ix_tests_load_web_engine(<Name>)
#   The cases of ix_tests(<Name>) load the web engine: under the sanitizers they run in
#   IX_SANITIZER_WEB_ENGINE_ENVIRONMENT. (A test added by name says so with its property
#   IX_LOADS_WEB_ENGINE.)
function(ix_tests_load_web_engine name)
  set_property(GLOBAL PROPERTY IX_TESTS_LOAD_WEB_ENGINE_${name} TRUE)
endfunction()

function(ix_tests name)
  set(folder "${CMAKE_SOURCE_DIR}/tests/${name}")
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
  if(NOT sources)
    return()
  endif()
  get_property(extra_links GLOBAL PROPERTY IX_TEST_LINKS_${name})
  ix_closure(closure modules ${name} ${extra_links})
  if("Widgets" IN_LIST modules)
    set(main IXTestMainWidgets)
    ix_qt_modules(main_modules ${IX_TEST_WIDGETS_LINKS})
    list(APPEND modules ${main_modules})
    list(REMOVE_DUPLICATES modules)
  else()
    set(main IXTestMain)
  endif()
  set(test_folders TestSupport)
  add_executable(${name}Tests ${sources})
  ix_use_test_helpers(${name}Tests test_folders ${closure})
  ix_record_folder("tests/${name}" "${closure}" "${test_folders}" "${modules}")
  ix_record_links(${name}Tests "tests/${name}/" ${extra_links})
  ix_warnings(${name}Tests)
  ix_unity(${name}Tests ${sources})
  # "if (c) EXPECT_...;" reads plainly, but GoogleTest's macros end in an if-else of their own.
  target_compile_options(${name}Tests PRIVATE -Wno-dangling-else ${IX_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${name}Tests PRIVATE ${IX_TEST_DEFINITIONS})
  get_property(packages GLOBAL PROPERTY IX_PACKAGES_${name})
  target_link_libraries(${name}Tests PRIVATE ${main} ${name} ${packages} ${extra_links} GTest::gtest GTest::gmock)
  ix_precompile(${name}Tests tests "${modules}" ${IX_PCH_TESTS})
  if(IX_SANITIZE)
    # Through a runner that tells a crash of the leak checker's own tracer from a failure, in
    # the sanitizers' environment (the listing of the cases too, which runs the program).
    set(environment ${IX_SANITIZER_ENVIRONMENT})
    get_property(web_engine GLOBAL PROPERTY IX_TESTS_LOAD_WEB_ENGINE_${name})
    if(web_engine)
      set(environment ${IX_SANITIZER_WEB_ENGINE_ENVIRONMENT})
    endif()
    set_property(TARGET ${name}Tests PROPERTY CROSSCOMPILING_EMULATOR
                 ${CMAKE_COMMAND} -E env ${environment}
                 bash "${CMAKE_SOURCE_DIR}/tests/run-under-sanitizers.sh")
  endif()
  gtest_discover_tests(${name}Tests
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    # A test that hangs fails on its own instead of holding the whole run until CI's end (the
    # slowest pass in 4 minutes under the sanitizers).
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1200)
endfunction()

# ix_sanitizer_test_environment()
#   Gives every test of the calling folder the sanitizers' environment (IX_SANITIZER_ENVIRONMENT,
#   or IX_SANITIZER_WEB_ENGINE_ENVIRONMENT for one whose property IX_LOADS_WEB_ENGINE is set)
#   once the folder has added them all; the cases of ix_tests get it through their runner.
function(ix_sanitizer_test_environment)
  if(IX_SANITIZE)
    cmake_language(DEFER CALL ix_apply_sanitizer_test_environment)
  endif()
endfunction()
function(ix_apply_sanitizer_test_environment)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_property(web_engine TEST ${test} PROPERTY IX_LOADS_WEB_ENGINE)
    if(web_engine)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${IX_SANITIZER_WEB_ENGINE_ENVIRONMENT})
    else()
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${IX_SANITIZER_ENVIRONMENT})
    endif()
  endforeach()
endfunction()

# ix_executable(<target> <folder> [PRECOMPILED] [TEST_HELPERS] SOURCES <files>...
#               DEPS <libraries and imported targets>...)
#   An executable outside the layers (a benchmark, a tool, the application), warned and
#   checked like them. PRECOMPILED executables of one folder share a precompiled header
#   (worth it for a folder of many executables, not for a single source); TEST_HELPERS ones
#   may include the test helpers of the libraries they link.
function(ix_executable target folder)
  cmake_parse_arguments(ARG "PRECOMPILED;TEST_HELPERS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  ix_warnings(${target})
  ix_closure(closure modules ${ARG_DEPS})
  if(ARG_PRECOMPILED)
    ix_precompile(${target} "${folder}" "${modules}")
  endif()
  set(test_folders "")
  if(ARG_TEST_HELPERS)
    list(APPEND test_folders TestSupport)
    ix_use_test_helpers(${target} test_folders ${closure})
  endif()
  ix_record_links(${target} "${ARG_SOURCES}" ${ARG_DEPS})
  # Executables of one folder each link what they include: the folder may include what any
  # of them links (the include check takes a folder's last line).
  foreach(kind libraries modules test_folders)
    set(list_name ${kind})
    if(kind STREQUAL "libraries")
      set(list_name closure)
    endif()
    get_property(earlier GLOBAL PROPERTY IX_FOLDER_${kind}_${folder})
    list(APPEND earlier ${${list_name}})
    list(REMOVE_DUPLICATES earlier)
    set_property(GLOBAL PROPERTY IX_FOLDER_${kind}_${folder} ${earlier})
    set(all_${kind} ${earlier})
  endforeach()
  ix_record_folder("${folder}" "${all_libraries}" "${all_test_folders}" "${all_modules}")
endfunction()

# Every library built, in the order of the graph.
function(ix_all_libraries out)
  get_property(libraries GLOBAL PROPERTY IX_LIBRARIES)
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()
