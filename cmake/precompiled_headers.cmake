# Precompiled headers: the standard library, GoogleTest and wxWidgets are parsed once per kind of
# target instead of once in every file. A precompiled header serves only files compiled with the
# options and macros it was made with (GCC quietly parses the headers again otherwise; -Winvalid-pch
# says so in the build's output), so each kind of target has a donor of its own, made with the same
# options, whose header the targets of that kind reuse. The kind is a test program or a static
# library, with or without the toolkit (the macros of wxWidgets), with or without POCO (its macros);
# it is found from what each target compiles with, after every folder has added its targets, so a
# new test program or library gets its kind's header without a line of its own. Programs other than
# tests and shared libraries (those have a file or two each) build without.
# GCC only: clang refuses a precompiled header made with other options instead of parsing again,
# and the fuzz build gives its libraries options of their own.
option(VORN_PCH "Build with precompiled headers (GCC)" ON)

# ccache caches a compilation that takes a precompiled header only when told to leave the header's
# macros and times out of its key (it hashes the header itself). The launcher is read as targets
# are made, so this file is included before any.
if(VORN_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(VORN_PCH_STD <algorithm> <atomic> <chrono> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
                 <memory> <mutex> <optional> <set> <string> <thread> <vector>)
set(VORN_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
set(VORN_PCH_WX <wx/app.h> <wx/dcbuffer.h> <wx/frame.h> <wx/window.h>)

# The targets of the folder and of every folder below it.
function(vorn_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vorn_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# True in out when target compiles with wanted's usage requirements: wanted is linked by target,
# or passed on by what target links (not by what those link only for the linker).
function(vorn_compiles_with target wanted out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen "")
  while(queue)
    list(POP_FRONT queue name)
    if(NOT TARGET "${name}" OR name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(name STREQUAL wanted OR aliased STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(aliased)
      set(name ${aliased})
    endif()
    get_target_property(passed ${name} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS passed)
      if(link AND NOT link MATCHES "^\\$<LINK_ONLY:" AND NOT link MATCHES "-NOTFOUND$")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
endfunction()

# The donor of a kind ("tests_wx_poco", "library"...): made on first use, a test program or a static
# library of one empty file that compiles with what the kind does (it is built, never run).
# The toolkit's libraries take the header of the one at their root, vorn_ui_skin (a donor of their
# own would link it, and it would reuse from that donor).
function(vorn_pch_donor kind out)
  set(donor vorn_pch_${kind})
  if(kind STREQUAL "library_wx")
    set(donor vorn_ui_skin)
  endif()
  set(${out} ${donor} PARENT_SCOPE)
  if(kind STREQUAL "library_wx")
    get_target_property(made ${donor} PRECOMPILE_HEADERS)
    if(NOT made)
      target_precompile_headers(${donor} PRIVATE ${VORN_PCH_STD} ${VORN_PCH_WX})
      target_compile_options(${donor} PRIVATE -Winvalid-pch)
    endif()
    return()
  elseif(TARGET ${donor})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${donor}.cpp)
  set(headers ${VORN_PCH_STD})
  if(kind MATCHES "^tests")
    file(WRITE ${source} "int main() { return 0; }\n")
    add_executable(${donor} ${source})
    target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
    list(APPEND headers ${VORN_PCH_GTEST})
  else()
    file(WRITE ${source} "int vorn_pch_donor_${kind}() { return 0; }\n")
    add_library(${donor} STATIC ${source})
  endif()
  if(kind MATCHES "_wx")
    target_link_libraries(${donor} PRIVATE vorn::ui_skin)
    list(APPEND headers ${VORN_PCH_WX})
  endif()
  if(kind MATCHES "_poco")
    target_link_libraries(${donor} PRIVATE Poco::Foundation)
  endif()
  target_precompile_headers(${donor} PRIVATE ${headers})
  target_compile_options(${donor} PRIVATE -Winvalid-pch)
endfunction()

function(vorn_precompile_headers)
  if(NOT VORN_PCH OR VORN_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  vorn_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$" OR target MATCHES "^vorn_pch_")
      continue()
    endif()
    vorn_compiles_with(${target} GTest::gtest test)
    if(type STREQUAL "EXECUTABLE" AND NOT (test AND VORN_TESTS))
      continue()
    endif()
    set(kind library)
    if(type STREQUAL "EXECUTABLE")
      set(kind tests)
    endif()
    vorn_compiles_with(${target} vorn_ui_skin toolkit)
    if(toolkit OR target STREQUAL "vorn_ui_skin")
      string(APPEND kind _wx)
    endif()
    vorn_compiles_with(${target} Poco::Foundation poco)
    if(poco)
      string(APPEND kind _poco)
    endif()
    vorn_pch_donor(${kind} donor)
    if(NOT target STREQUAL donor)
      target_precompile_headers(${target} REUSE_FROM ${donor})
      target_compile_options(${target} PRIVATE -Winvalid-pch)
    endif()
  endforeach()
endfunction()
