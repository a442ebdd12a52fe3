# How the optimised builds (Release, RelWithDebInfo) trade speed against size.
#
# The program waits on its bus nearly all its life, and the code it maps is resident for as long as it
# runs: its code is built for size (-Os), which keeps what a run maps about 300 KB smaller than at -O2.
# Only the code that does sizeable work at once keeps the optimisation for speed: reading the logged history
# back and drawing it (at -Os a zoom step over a month is five times slower) and the display's pixel painter
# the history chart draws with. Debug and the sanitizer builds are left as they are.
add_compile_options($<$<CONFIG:Release,RelWithDebInfo>:-Os>)

# Builds a target's own sources for speed again, at the level its build type names.
function(kp36_optimise_for_speed target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O3> $<$<CONFIG:RelWithDebInfo>:-O2>)
endfunction()

# Relative relocations packed (DT_RELR): the program's and its libraries' own addresses are fixed up at start
# from a bitmap instead of a table of 24 bytes an address, which the loader would read page by page.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KP36_HAS_PACKED_RELOCS)
if(KP36_HAS_PACKED_RELOCS)
    add_link_options($<$<CONFIG:Release,RelWithDebInfo>:-Wl,-z,pack-relative-relocs>)
endif()
