# The compiler warnings, in one place: every target of the tree links quorvel_warnings (the top
# CMakeLists.txt makes it a default link library), so a plain `cmake` build is warned as the presets
# are. CI turns them into errors (CMAKE_COMPILE_WARNING_AS_ERROR, from the environment variable
# QUORVEL_WARNINGS_AS_ERRORS that .ci/run sets; see CMakePresets.json).
add_library(quorvel_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(quorvel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
elseif(MSVC)
  target_compile_options(quorvel_warnings INTERFACE /W4)
endif()

# The ground floor (cipher/, codepage/) works byte by byte on widths that matter: no value changes
# width or sign there without a cast that says so.
add_library(quorvel_strict_conversions INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(quorvel_strict_conversions INTERFACE -Wconversion -Wsign-conversion)
endif()
