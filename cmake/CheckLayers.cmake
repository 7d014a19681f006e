# Reads the includes of src/ and of the unit tests against the library graph.
#   cmake -DLAYERS=layers.txt -DROOT=<source tree> -P CheckLayers.cmake
# LAYERS holds one line per library, "folder:dep,dep", as gyr_library wrote
# it. A file of src/<folder> may include "x/..." only for x = folder or one of
# its deps; a unit test of tests/<folder> also what those build on, and the
# test support. A header under "x/detail/" is internal to library x: only the
# files of src/x and tests/x may include it, and no benchmark or fuzz target.
# A header under "x/linux/" or "x/windows/" is platform code: only files in
# a folder of that platform's name (of any library that may use x) include it.
# Fails, naming each offending include, on any other include of a project
# folder, on a dependency cycle, and on a src folder with no library.
cmake_minimum_required(VERSION 3.25)
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
string(REPLACE "," ";" UNBUILT "${UNBUILT}")

file(STRINGS "${LAYERS}" lines)
set(folders)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${line}")
  set(folder "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" deps "${CMAKE_MATCH_2}")
  list(APPEND folders ${folder})
  set(deps_${folder} ${deps})
endforeach()

set(problems)

# Every dependency is a library, and the graph has no cycle: peel off the
# libraries whose dependencies are all peeled until none is left.
set(left ${folders})
set(done)
while(left)
  set(peeled FALSE)
  foreach(folder IN LISTS left)
    set(ready TRUE)
    foreach(dep IN LISTS deps_${folder})
      if(NOT dep IN_LIST folders)
        list(APPEND problems "library ${folder} builds on ${dep}, which is no library")
        list(REMOVE_ITEM deps_${folder} ${dep})
      elseif(NOT dep IN_LIST done)
        set(ready FALSE)
      endif()
    endforeach()
    if(ready)
      list(APPEND done ${folder})
      list(REMOVE_ITEM left ${folder})
      set(peeled TRUE)
    endif()
  endforeach()
  if(NOT peeled)
    list(JOIN left ", " names)
    list(APPEND problems "the libraries ${names} build on each other in a cycle")
    break()
  endif()
endwhile()

# What a library builds on, directly or through others.
function(closure folder out)
  set(result ${deps_${folder}})
  set(queue ${deps_${folder}})
  while(queue)
    list(POP_FRONT queue next)
    foreach(dep IN LISTS deps_${next})
      if(NOT dep IN_LIST result)
        list(APPEND result ${dep})
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Checks every "x/..." include of the files below dir against allowed, and
# every "x/detail/..." include against own, the one library whose internals
# the files may use (none when own is empty).
function(check_files dir allowed own)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  foreach(file IN LISTS files)
    # Another platform's files are not built here, against this graph: the
    # build of their own platform checks them.
    if(PLATFORM AND file MATCHES "/(linux|windows)/[^/]+$" AND NOT CMAKE_MATCH_1 STREQUAL PLATFORM)
      continue()
    endif()
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(include IN LISTS includes)
      string(REGEX MATCH "\"([^\"/]+)/" _ "${include}")
      set(target "${CMAKE_MATCH_1}")
      file(RELATIVE_PATH name "${ROOT}" "${file}")
      # A library this platform leaves out is checked by the builds that
      # have it: here a header may name it for the other platform's code
      # (the Linux server's forked door uses link and realhost, which a
      # Windows server, starting the door as a program, does without).
      if(target IN_LIST UNBUILT)
        continue()
      endif()
      string(STRIP "${include}" shown)
      if(NOT allowed STREQUAL "*" AND NOT target IN_LIST allowed)
        string(REPLACE ";" ", " may "${allowed}")
        list(APPEND problems "${name}: ${shown} (${dir} may use ${may})")
      elseif(include MATCHES "\"[^\"/]+/detail/" AND NOT target STREQUAL own)
        list(APPEND problems "${name}: ${shown} (internal to ${target})")
      elseif(include MATCHES "\"[^\"/]+/(linux|windows)/")
        # A platform's header serves that platform's files alone.
        set(platform "${CMAKE_MATCH_1}")
        if(NOT name MATCHES "/${platform}/")
          list(APPEND problems "${name}: ${shown} (only for the ${platform} files)")
        endif()
      endif()
    endforeach()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

# UNBUILT: the libraries this platform's build leaves out (src/CMakeLists.txt).
# PLATFORM: linux or windows, whose platform folders are checked.
file(GLOB entries RELATIVE "${ROOT}/src" "${ROOT}/src/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${ROOT}/src/${entry}" AND NOT entry IN_LIST folders
     AND NOT entry IN_LIST UNBUILT)
    list(APPEND problems "src/${entry} is no library")
  endif()
endforeach()

foreach(folder IN LISTS folders)
  check_files("src/${folder}" "${folder};${deps_${folder}}" "${folder}")
  if(IS_DIRECTORY "${ROOT}/tests/${folder}")
    closure(${folder} below)
    check_files("tests/${folder}" "${folder};${below};support" "${folder}")
  endif()
endforeach()
# The test support, the end-to-end tests, the benchmarks and the fuzz targets
# may use any library, but none of their internals.
foreach(dir tests/support tests/e2e bench fuzz)
  if(IS_DIRECTORY "${ROOT}/${dir}")
    check_files("${dir}" "*" "")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that cross the library graph:\n  ${text}")
endif()
list(LENGTH folders count)
message(STATUS "Includes keep to the graph of ${count} libraries")
