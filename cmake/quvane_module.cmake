# quvane_module(<name> [DEPS libs...] [TEST_DEPS libs...] [SUBDIRS dirs...] [TSAN] [NO_TESTS])
#
# One static library per subsystem folder, from every .cpp/.c file directly in the folder
# (and in each of its SUBDIRS), and one GoogleTest executable <name>_tests from every .cpp file
# in its tests/ folder (and in each SUBDIRS' tests/ folder).
# Files are picked up by glob so that adding a source needs no edit here.
# TSAN marks the folder's tests as the ones the ThreadSanitizer run executes: a build configured
# with QUVANE_TSAN_ONLY registers only those (target tsan_tests builds them). Tests carry the
# folder's name as their CTest label.
function(quvane_module name)
  cmake_parse_arguments(M "TSAN;NO_TESTS" "" "DEPS;TEST_DEPS;SUBDIRS" ${ARGN})
  set(src_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(test_globs ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  foreach(sub ${M_SUBDIRS})
    list(APPEND src_globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
    list(APPEND test_globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/tests/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${src_globs})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS} Threads::Threads)
  endif()

  if(M_NO_TESTS OR NOT QUVANE_TESTS OR (QUVANE_TSAN_ONLY AND NOT M_TSAN))
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  if(tests)
    add_executable(${name}_tests ${tests} ${PROJECT_SOURCE_DIR}/util/testing/sanitizer_suppressions.cpp)
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest_main GTest::gmock)
    if(M_TSAN)
      set_property(GLOBAL APPEND PROPERTY QUVANE_TSAN_TESTS ${name}_tests)
    endif()
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${name} TIMEOUT 120)
  endif()
endfunction()
