# Helpers shared by every subsystem's CMakeLists.txt.

add_library(lumora_options INTERFACE)
target_compile_options(lumora_options INTERFACE -Wall -Wextra)
target_include_directories(lumora_options INTERFACE
  ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
if(LUMORA_SANITIZE)
  target_compile_options(lumora_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lumora_options INTERFACE -fsanitize=address,undefined)
endif()

if(LUMORA_FUZZ)
  target_compile_options(lumora_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(lumora_options INTERFACE -fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY LUMORA_LIBRARIES "")

# lumora_library(NAME SOURCES ... [DEPENDS target ...])
# Makes the static library lumora_NAME of one subsystem (or one platform
# stand-in) and records it for liblumora.so.
function(lumora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(lumora_${name} STATIC ${ARG_SOURCES})
  target_link_libraries(lumora_${name} PUBLIC lumora_options ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY LUMORA_LIBRARIES lumora_${name})
endfunction()

# lumora_test(LABEL NAME SOURCES ... [DEPENDS target ...])
# Makes one GoogleTest executable whose tests carry the CTest label LABEL
# (the subsystem folder they test).
function(lumora_test label name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumora_options ${ARG_DEPENDS}
    GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# lumora_benchmark(NAME SOURCES ... [DEPENDS target ...])
function(lumora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lumora_options ${ARG_DEPENDS}
    benchmark::benchmark benchmark::benchmark_main)
endfunction()

# liblumora.so: every subsystem library linked whole, so that the LM_*
# interface and everything it reaches is in one shared object.
function(lumora_shared_library)
  get_property(libs GLOBAL PROPERTY LUMORA_LIBRARIES)
  add_library(lumora SHARED)
  target_sources(lumora PRIVATE ${PROJECT_SOURCE_DIR}/include/lumora/lumora.h)
  set_target_properties(lumora PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(lumora PUBLIC ${PROJECT_SOURCE_DIR}/include)
  if(libs)
    # The archives are named once, whole, as link options; linking them again as ordinary
    # libraries brings their own dependencies without a second copy of any member (a library
    # that another names in DEPENDS would otherwise be linked whole twice).
    set(archives "")
    foreach(lib IN LISTS libs)
      list(APPEND archives "$<TARGET_FILE:${lib}>")
    endforeach()
    target_link_options(lumora PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
    target_link_libraries(lumora PRIVATE ${libs})
  endif()
endfunction()
