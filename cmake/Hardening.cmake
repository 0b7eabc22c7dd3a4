# The hardening Debian builds its packages with: position-independent
# executables, full RELRO with immediate binding, _FORTIFY_SOURCE, the stack
# protector; and stack clash protection where the compiler has it.
# Control-flow protection is left out: the C library's start files of
# Debian 12 lack its marks, so no program linked there can have it. Every
# build gets these, so the tests run what the package ships; the sanitizer
# and fuzz builds do not, whose instrumentation does the checking there (and
# _FORTIFY_SOURCE would hide faults from it).
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(VOXMERE_HARDENING "Build with Debian's hardening flags" ON)

if(VOXMERE_HARDENING AND NOT VOXMERE_SANITIZE AND NOT VOXMERE_FUZZ)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Needs the optimizer: without it the C library warns, which -Werror fails.
  # A compiler that defines its own level is given this one instead.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  check_cxx_compiler_flag(-fstack-clash-protection VOXMERE_HAS_STACK_CLASH_PROTECTION)
  if(VOXMERE_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
endif()
