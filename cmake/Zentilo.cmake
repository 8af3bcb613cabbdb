# Build helpers shared by every folder.

# Adds each listed folder that exists and has a CMakeLists.txt, so folders can land one by one.
function(zentilo_optional_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# Precompiled Qt headers for a target.
function(zentilo_pch target)
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
endfunction()

# A GoogleTest executable run by ctest, one process per test case, each in its own HOME.
#   zentilo_gtest(NAME SOURCES a.cpp b.cpp LIBS vdrrtl ...)
function(zentilo_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zentilo_test_main ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           BUILD_RPATH ${ZENTILO_BIN_DIR})
  zentilo_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZENTILO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZENTILO_BIN_DIR=${ZENTILO_BIN_DIR}"
               TIMEOUT 120)
endfunction()
