# Precompiled headers: the standard and Qt headers that most files include are parsed once per build
# instead of once per file. One set serves the program's code, a second (with GoogleTest) the tests;
# every C++ target built with the common flags reuses one of them, so a new module or test program
# needs no edit here. TOLVANE_PRECOMPILED_HEADERS=OFF builds without them.
option(TOLVANE_PRECOMPILED_HEADERS "Parse the common standard and Qt headers once per build" ON)

set(_tolvane_pch_headers
  <algorithm> <cstdint> <functional> <map> <memory> <optional> <string> <string_view> <vector>
  <QApplication> <QCheckBox> <QComboBox> <QDateTime> <QDir> <QFile> <QFileInfo> <QGridLayout>
  <QGroupBox> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QPointer> <QPushButton>
  <QString> <QStringList> <QTimer> <QVBoxLayout> <QWidget>)

# Whether a target reaches the named imported library (such as Qt6::Core) through what it links.
function(_tolvane_links_to target prefix out)
  set(_seen ${ARGN})
  set(_found FALSE)
  tolvane_direct_links(${target} _libs)
  foreach(_lib IN LISTS _libs)
    if(_lib MATCHES "^${prefix}")
      set(_found TRUE)
      break()
    endif()
    if(TARGET ${_lib} AND NOT _lib IN_LIST _seen)
      get_target_property(_imported ${_lib} IMPORTED)
      if(NOT _imported)
        list(APPEND _seen ${_lib})
        _tolvane_links_to(${_lib} "${prefix}" _sub ${_seen})
        if(_sub)
          set(_found TRUE)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(_tolvane_targets_in dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _tolvane_targets_in(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Called once, after every target is defined.
function(tolvane_precompile_headers)
  if(NOT TOLVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  set(_source ${CMAKE_BINARY_DIR}/tolvane_pch.cpp)
  file(CONFIGURE OUTPUT ${_source} CONTENT "// The precompiled headers' own translation unit.\n")

  _tolvane_targets_in(${PROJECT_SOURCE_DIR} _targets)

  add_library(tolvane_pch OBJECT ${_source})
  # The header sets are made with the Qt modules every user of them has (the compiler takes a set
  # only where the macros it was made with are all defined alike).
  set(_qt Qt6::Core Qt6::Gui Qt6::Widgets)
  target_link_libraries(tolvane_pch PRIVATE ${_qt})
  target_precompile_headers(tolvane_pch PRIVATE ${_tolvane_pch_headers})
  set_target_properties(tolvane_pch PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  if(TARGET test_support)
    add_library(tolvane_test_pch OBJECT ${_source})
    target_link_libraries(tolvane_test_pch PRIVATE ${_qt} GTest::gtest GTest::gmock)
    target_precompile_headers(tolvane_test_pch PRIVATE ${_tolvane_pch_headers} <gtest/gtest.h>)
    set_target_properties(tolvane_test_pch PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  endif()

  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    # A library built with hidden symbols compiles with other flags than the header set.
    get_target_property(_visibility ${_target} CXX_VISIBILITY_PRESET)
    if(_visibility)
      continue()
    endif()
    _tolvane_links_to(${_target} "Qt6::" _uses_qt)
    if(NOT _uses_qt)
      continue()  # code kept free of Qt
    endif()
    # Once the standard headers come precompiled, GCC 12 no longer sees them as system headers
    # when it inlines them, and reports its own std::string copies and std::regex states (out of
    # bounds, overflowing, over-read, maybe uninitialized) in every file that uses them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${_target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
        -Wno-maybe-uninitialized>)
    endif()
    _tolvane_links_to(${_target} "GTest::" _gtest)
    if(_gtest AND TARGET tolvane_test_pch)
      target_precompile_headers(${_target} REUSE_FROM tolvane_test_pch)
    else()
      target_precompile_headers(${_target} REUSE_FROM tolvane_pch)
    endif()
  endforeach()
endfunction()
