# Small helpers so that a module folder needs one line of CMake.

# Adds every immediate sub-folder of DIR that holds a CMakeLists.txt.
function(tt_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tt_module(NAME DEPS dep...) : a static library of every .cpp in the current folder.
# Headers are included as "platform/<module>/X.h" or "game/<subsystem>/X.h".
function(tt_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tt_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tt_tests(NAME DEPS dep... [ENV var=value...]) : one GoogleTest program of every *Test.cpp here.
function(tt_tests name)
  cmake_parse_arguments(ARG "XVFB" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(NOT srcs AND NOT ARG_SOURCES)
    return()  # folder still being set up
  endif()
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main tt_warnings)
  target_compile_definitions(${name} PRIVATE
    TT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    # A copy of the shared fixtures lives in the repository, so a clone anywhere can test.
    TT_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    # Pictures that tests take go to the build tree, so a test run leaves the sources alone.
    TT_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/screenshots)
  if(ARG_XVFB)
    tt_add_display_test(${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# tt_bench(NAME DEPS dep...) : one Google Benchmark program of every .cpp here.
function(tt_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark tt_warnings)
endfunction()

# Registers a test program that needs a GL context: it runs under a private virtual display.
function(tt_add_display_test name)
  add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
  # xvfb-run -a races when two start at once: one virtual display at a time. The GL driver and
  # D-Bus keep allocations until exit (often in unloaded modules that no suppression can name);
  # leak checks belong to the programs without a display.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endfunction()
