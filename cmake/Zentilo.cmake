# Build helpers shared by every folder.

# Adds each listed folder that exists and has a CMakeLists.txt, so folders can land one by one.
function(zentilo_optional_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
    endif()
  endforeach()
endfunction()

# Precompiled Qt headers, built twice for the whole tree: once position-independent for
# libraries, once for executables (GCC refuses a -fPIC header in a -fPIE unit). Each target
# reuses one of the two instead of building its own.
function(zentilo_pch_bases)
  foreach(_tipo IN ITEMS biblioteca programa)
    set(_base zentilo_pch_${_tipo})
    file(WRITE ${CMAKE_BINARY_DIR}/${_base}.cpp "// Only builds the shared precompiled header.\n")
    if(_tipo STREQUAL "biblioteca")
      add_library(${_base} STATIC ${CMAKE_BINARY_DIR}/${_base}.cpp)
    else()
      add_library(${_base} OBJECT ${CMAKE_BINARY_DIR}/${_base}.cpp)
      # Added to the folder's options (sanitizers, warnings), not in place of them: a header
      # built without a unit's -fsanitize flags is refused by every unit that uses it.
      set_target_properties(${_base} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(${_base} PRIVATE -fPIE)
    endif()
    # Qt's include folders without its QT_GUI_LIB/QT_WIDGETS_LIB: GCC refuses the header in a
    # unit that lacks a macro defined when it was built, and some targets use only QtCore.
    target_link_libraries(${_base} PRIVATE Qt6::Core)
    target_include_directories(${_base} PRIVATE
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(${_base} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  endforeach()
endfunction()

function(zentilo_pch target)
  get_target_property(_tipo ${target} TYPE)
  # libFuzzer's targets link their own main with -fsanitize=fuzzer, a flag no library unit has.
  if(ZENTILO_FUZZ AND _tipo STREQUAL "EXECUTABLE")
    return()
  endif()
  if(_tipo STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} REUSE_FROM zentilo_pch_programa)
  else()
    target_precompile_headers(${target} REUSE_FROM zentilo_pch_biblioteca)
  endif()
endfunction()

# A GoogleTest executable run by ctest, one process per test case, each in its own HOME.
#   zentilo_gtest(NAME SOURCES a.cpp b.cpp LIBS vdrrtl ...)
function(zentilo_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zentilo_test_main ${T_LIBS})
  # The program folder as RPATH, not RUNPATH: a library loaded by name at run time (the sound
  # player) is then found also when a sanitizer's dlopen stands between us and the loader.
  target_link_options(${name} PRIVATE -Wl,--disable-new-dtags)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           BUILD_RPATH ${ZENTILO_BIN_DIR})
  zentilo_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZENTILO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZENTILO_BIN_DIR=${ZENTILO_BIN_DIR}"
               TIMEOUT 120)
endfunction()

# A static library from every source of the calling folder; nothing until a .cpp lands there.
#   zentilo_folder_library(zcore LIBS vdrrtl ...)
function(zentilo_folder_library target)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB _fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT _fuentes MATCHES "\\.cpp")
    return()
  endif()
  add_library(${target} STATIC ${_fuentes})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${L_LIBS})
  zentilo_pch(${target})
endfunction()

# One gtest program from every test_*.cpp of the calling folder, when there is one.
function(zentilo_folder_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _pruebas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  if(_pruebas)
    zentilo_gtest(${name} SOURCES ${_pruebas} LIBS ${T_LIBS})
  endif()
endfunction()

# A module window's library: like zentilo_folder_library, and linked into the program, whose
# start-up calls the module's registration (app/Modulos.cpp).
#   zentilo_module_library(zagenda LIBS zcore zcalendar ...)
function(zentilo_module_library target)
  zentilo_folder_library(${target} ${ARGN})
  if(TARGET ${target})
    # Every module plugs into the main window (TAbridorModulos, UMenuPrincipal.h).
    target_link_libraries(${target} PUBLIC zprincipal)
    set_property(GLOBAL APPEND PROPERTY ZENTILO_MODULOS ${target})
  endif()
endfunction()
