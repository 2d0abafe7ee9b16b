# Helpers shared by every subsystem's CMakeLists.txt.

include(GNUInstallDirs)

add_library(lumora_options INTERFACE)
target_compile_options(lumora_options INTERFACE -Wall -Wextra)
target_include_directories(lumora_options INTERFACE
  ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
if(LUMORA_SANITIZE)
  # The standard library's assertions catch reads inside a vector's spare capacity, which
  # AddressSanitizer cannot see.
  target_compile_options(lumora_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_definitions(lumora_options INTERFACE _GLIBCXX_ASSERTIONS)
  target_link_options(lumora_options INTERFACE -fsanitize=address,undefined)
endif()

# Coverage for libFuzzer in the libraries and the harnesses, so one build serves the tests and
# the harnesses; only the harnesses link libFuzzer itself (tests/fuzz). The test executables'
# own sources are never part of a harness and need none.
add_library(lumora_fuzz_coverage INTERFACE)
if(LUMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMORA_FUZZ needs clang (configure with CXX=clang++-16)")
  endif()
  target_compile_options(lumora_fuzz_coverage INTERFACE -fsanitize=fuzzer-no-link)
  target_compile_options(lumora_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_compile_definitions(lumora_options INTERFACE LUMORA_FUZZ_COVERAGE)
  target_link_options(lumora_options INTERFACE -fsanitize=address,undefined)
endif()

# In the sanitizer build, the subsystems whose tests spend their time computing (coding audio
# and video, scanning streams) are compiled with -O1: their tests run several times faster. The
# rest, and every test, stay at -O0, which compiles the large generated tables three to six
# times faster.
set(LUMORA_SANITIZE_OPTIMIZED encoders sessions subpicture_codec)

set_property(GLOBAL PROPERTY LUMORA_LIBRARIES "")

# lumora_library(NAME SOURCES ... [DEPENDS target ...])
# Makes the static library lumora_NAME of one subsystem (or one platform
# stand-in) and records it for liblumora.so.
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(lumora_${name} STATIC ${ARG_SOURCES})
  target_link_libraries(lumora_${name} PUBLIC lumora_options ${ARG_DEPENDS})
  target_link_libraries(lumora_${name} PRIVATE lumora_fuzz_coverage)
  if(LUMORA_SANITIZE AND name IN_LIST LUMORA_SANITIZE_OPTIMIZED)
    target_compile_options(lumora_${name} PRIVATE -O1)
  endif()
  if(LUMORA_SANITIZE)
    # The standard headers most files use, read once per library; only in the sanitizer build,
    # so that the Release build still shows every file naming what it includes.
    target_precompile_headers(lumora_${name} PRIVATE
      <algorithm> <cstdint> <cstring> <map> <memory> <stdexcept> <string> <string_view> <vector>)
  endif()
  set_property(GLOBAL APPEND PROPERTY LUMORA_LIBRARIES lumora_${name})
endfunction()

# How CTest runs the GoogleTest executables. By default each executable runs whole, cut by
# GoogleTest's own sharding into LUMORA_TEST_SHARDS processes: starting a sanitizer-built
# executable and its fixtures once per test case costs several times the tests themselves.
# LUMORA_TEST_EACH_CASE registers every test case on its own instead, for running one by name.
set(LUMORA_TEST_SHARDS 4 CACHE STRING "CTest processes per test executable")
option(LUMORA_TEST_EACH_CASE "Register every GoogleTest case as a CTest test of its own" OFF)

# lumora_test(LABEL NAME [HEAVY] SOURCES ... [DEPENDS target ...])
# Makes one GoogleTest executable whose tests carry the CTest label LABEL
# (the subsystem folder they test). A HEAVY executable, whose tests take minutes, runs in twice
# as many shards, and CTest starts them first so that no long shard is left for the end.
function(lumora_test label name)
  cmake_parse_arguments(ARG "HEAVY" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumora_options ${ARG_DEPENDS}
    GTest::gtest GTest::gmock GTest::gtest_main)
  # GoogleTest's headers take half the time of compiling a typical test file: they are
  # precompiled once, by a program of their own that builds before any library, and every test
  # executable reads them from there.
  if(NOT TARGET lumora_test_headers)
    file(WRITE ${CMAKE_BINARY_DIR}/lumora_test_headers.cpp "int main() { return 0; }\n")
    add_executable(lumora_test_headers ${CMAKE_BINARY_DIR}/lumora_test_headers.cpp)
    target_link_libraries(lumora_test_headers PRIVATE lumora_options GTest::gtest GTest::gmock)
    target_precompile_headers(lumora_test_headers PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
  endif()
  target_precompile_headers(${name} REUSE_FROM lumora_test_headers)
  if(LUMORA_TEST_EACH_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${label}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    return()
  endif()
  set(shards ${LUMORA_TEST_SHARDS})
  set(cost 1)
  if(ARG_HEAVY)
    math(EXPR shards "${shards} * 2")
    set(cost 10)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # Brief output: a shard prints only the cases that fail.
    set_tests_properties(${name}.${shard} PROPERTIES
      LABELS ${label}
      COST ${cost}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard};GTEST_BRIEF=1")
  endforeach()
endfunction()

# lumora_benchmark(NAME SOURCES ... [DEPENDS target ...])
function(lumora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumora_options ${ARG_DEPENDS}
    benchmark::benchmark benchmark::benchmark_main)
endfunction()

# lumora_generated_sources(OUT_SOURCES OUT_HEADERS DIR dir SUFFIX suffix GROUPS group ...
#                          HEADERS name ... SCRIPT generator.py ARGS arg ... DEPENDS file ...
#                          COMMENT text)
# Lists the files a Python generator writes into DIR: <group><SUFFIX>.cpp and .h for every
# group, and the HEADERS it writes once; adds the command that makes them all by running
# SCRIPT --out DIR ARGS, again whenever SCRIPT or a file of DEPENDS changes.
function(lumora_generated_sources out_sources out_headers)
  cmake_parse_arguments(ARG "" "DIR;SUFFIX;SCRIPT;COMMENT" "GROUPS;HEADERS;ARGS;DEPENDS" ${ARGN})
  set(sources "")
  set(headers "")
  foreach(name IN LISTS ARG_HEADERS)
    list(APPEND headers ${ARG_DIR}/${name})
  endforeach()
  foreach(group IN LISTS ARG_GROUPS)
    list(APPEND sources ${ARG_DIR}/${group}${ARG_SUFFIX}.cpp)
    list(APPEND headers ${ARG_DIR}/${group}${ARG_SUFFIX}.h)
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${sources} ${headers}
    COMMAND Python3::Interpreter ${ARG_SCRIPT} --out ${ARG_DIR} ${ARG_ARGS}
    DEPENDS ${ARG_SCRIPT} ${ARG_DEPENDS}
    COMMENT ${ARG_COMMENT}
    VERBATIM)
  set(${out_sources} ${sources} PARENT_SCOPE)
  set(${out_headers} ${headers} PARENT_SCOPE)
endfunction()

# lumora_dependents_first(OUT lib ...)
# Orders the libraries so that each comes before every library among them it links to.
function(lumora_dependents_first out)
  set(pending ${ARGN})
  set(ordered "")
  while(pending)
    set(placed "")
    foreach(lib IN LISTS pending)
      get_target_property(deps ${lib} LINK_LIBRARIES)
      set(ready TRUE)
      foreach(dep IN LISTS deps)
        if(dep IN_LIST pending AND NOT dep STREQUAL lib)
          set(ready FALSE)
        endif()
      endforeach()
      if(ready)
        list(APPEND placed ${lib})
      endif()
    endforeach()
    if(NOT placed)
      message(FATAL_ERROR "The libraries ${pending} depend on each other in a circle")
    endif()
    list(APPEND ordered ${placed})
    list(REMOVE_ITEM pending ${placed})
  endwhile()
  list(REVERSE ordered)
  set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# liblumora.so: every subsystem library linked whole, so that the LM_*
# interface and everything it reaches is in one shared object. Only what
# lumora.h marks with LM_EXPORT is visible outside it.
function(lumora_shared_library)
  get_property(libs GLOBAL PROPERTY LUMORA_LIBRARIES)
  add_library(lumora SHARED)
  add_library(lumora::lumora ALIAS lumora)
  target_sources(lumora PRIVATE ${PROJECT_SOURCE_DIR}/include/lumora/lumora.h)
  set_target_properties(lumora PROPERTIES
    LINKER_LANGUAGE CXX
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  target_link_options(lumora PRIVATE
    "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/lumora.map")
  set_property(TARGET lumora APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/lumora.map)
  target_include_directories(lumora PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(libs)
    # Every subsystem library is linked whole with the same feature, also where another
    # names it as a dependency. Each is named before the libraries it depends on, so none is
    # repeated (a whole archive named twice would define everything in it twice).
    foreach(lib IN LISTS libs)
      set_property(TARGET lumora PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    endforeach()
    lumora_dependents_first(libs ${libs})
    target_link_libraries(lumora PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${libs}>")
  endif()
endfunction()

# Installs liblumora.so, lumora.h, the pkg-config file lumora.pc and the CMake package
# (find_package(lumora) gives lumora::lumora) under the prefix.
function(lumora_install)
  include(CMakePackageConfigHelpers)
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/lumora)
  install(TARGETS lumora EXPORT lumoraTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/include/lumora/lumora.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lumora)
  install(EXPORT lumoraTargets NAMESPACE lumora:: DESTINATION ${cmake_dir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/lumoraConfig.cmake.in
    ${PROJECT_BINARY_DIR}/lumoraConfig.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/lumoraConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/lumoraConfig.cmake
    ${PROJECT_BINARY_DIR}/lumoraConfigVersion.cmake DESTINATION ${cmake_dir})
  # The prefix is found from where lumora.pc lies, so the files work under any install prefix.
  file(RELATIVE_PATH LUMORA_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/lumora.pc.in ${PROJECT_BINARY_DIR}/lumora.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/lumora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
