# Hardening, for every build of the tree (presets or a plain `cmake -S . -B build`): what Debian 12's
# `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives a package, kept here because the
# package is built from this build. Every target links quorvel_hardening (the top CMakeLists.txt
# makes it a default link library).
#   -fstack-protector-strong              a canary in each function with an array or an address taken
#   -Wformat -Werror=format-security      no printf-style call with a format that isn't a literal
#   -D_FORTIFY_SOURCE=2                   the C library's checked copies (__memcpy_chk...) where sizes
#                                         are known; only where the compiler optimizes, and not under
#                                         the sanitizers, which replace those functions themselves
#   -Wl,-z,relro -Wl,-z,now               relocations resolved at start, then made read-only (ELF)
#   PIE                                   executables loaded at a random address (ELF)
# On Windows (mingw-w64, linked -static) the stack protector and the checked copies come from GCC's
# libssp, which the driver links in when the link line has -fstack-protector too; the linker makes
# executables relocatable (dynamicbase, high-entropy-va) and non-executable data (nxcompat) by
# default, and relro, now and PIE have no meaning there.
add_library(quorvel_hardening INTERFACE)
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

target_compile_options(quorvel_hardening INTERFACE -fstack-protector-strong -Wformat -Werror=format-security)
target_link_options(quorvel_hardening INTERFACE -fstack-protector-strong)

if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  # Undefined first: a compiler that defines its own level (Ubuntu's does) would otherwise warn.
  target_compile_options(quorvel_hardening INTERFACE
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

if(NOT WIN32 AND NOT APPLE)
  target_link_options(quorvel_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
