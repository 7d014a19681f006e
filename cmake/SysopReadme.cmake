# The sysop README, in gyr_sysop: the sections of README.md a sysop needs to
# run what a package holds (playing locally and over the network, the sysop
# tools, the whole "For sysops" part, the licence). Spans marked
# <!-- source tree only --> ... <!-- end --> are left out: building from
# source, the source tree's scripts and lists. Made again whenever README.md
# changes; tests/release/packaged_readme.sh checks it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md gyr_readme)
set(gyr_sysop "")
foreach(heading "Playing in a terminal" "Colours of the host's control bytes"
                "Playing over the network without a BBS" "Sysop tools"
                "For sysops: running Gyrandor on your BBS" "Licence")
  string(FIND "${gyr_readme}" "\n## ${heading}\n" gyr_from)
  if(gyr_from LESS 0)
    message(FATAL_ERROR "README.md has no \"## ${heading}\" section for the packages")
  endif()
  math(EXPR gyr_from "${gyr_from} + 1")
  string(SUBSTRING "${gyr_readme}" ${gyr_from} -1 gyr_rest)
  string(SUBSTRING "${gyr_rest}" 1 -1 gyr_after)
  string(FIND "${gyr_after}" "\n## " gyr_to)
  if(gyr_to GREATER_EQUAL 0)
    math(EXPR gyr_to "${gyr_to} + 2")
    string(SUBSTRING "${gyr_rest}" 0 ${gyr_to} gyr_rest)
  endif()
  string(APPEND gyr_sysop "${gyr_rest}")
endforeach()
while(TRUE)
  string(FIND "${gyr_sysop}" "<!-- source tree only -->" gyr_cut)
  if(gyr_cut LESS 0)
    break()
  endif()
  string(SUBSTRING "${gyr_sysop}" ${gyr_cut} -1 gyr_tail)
  string(FIND "${gyr_tail}" "<!-- end -->\n" gyr_cut_end)
  if(gyr_cut_end LESS 0)
    message(FATAL_ERROR "README.md: a <!-- source tree only --> span has no <!-- end -->")
  endif()
  math(EXPR gyr_cut_end "${gyr_cut_end} + 13")
  string(SUBSTRING "${gyr_sysop}" 0 ${gyr_cut} gyr_head)
  string(SUBSTRING "${gyr_tail}" ${gyr_cut_end} -1 gyr_tail)
  set(gyr_sysop "${gyr_head}${gyr_tail}")
endwhile()
string(REGEX REPLACE "\n\n\n+" "\n\n" gyr_sysop "${gyr_sysop}")
