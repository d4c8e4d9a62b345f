# Project-wide warning and sanitizer flags, applied per target.
function(wick_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(WICK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The sanitizers' link options, also carried by the installed libraries
# (cmake/WickPackage.cmake): empty without WICK_SANITIZE.
set(WICK_SANITIZE_LINK_OPTIONS)
if(WICK_SANITIZE)
  set(WICK_SANITIZE_LINK_OPTIONS -fsanitize=address,undefined,pointer-overflow)
  # pointer-overflow is not part of GCC's "undefined" group. GCC's check
  # catches pointer arithmetic that wraps around the address space, not an
  # offset added to a null pointer (clang's check catches both).
  add_compile_options(-fsanitize=address,undefined,pointer-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,pointer-overflow)
  add_link_options(${WICK_SANITIZE_LINK_OPTIONS})
  # The build's own programs are linked at a fixed address: a sanitized
  # test program is position-independent otherwise, and the loader then
  # relocates millions of its pointers (the sanitizers' source locations
  # and globals) at each start, about 0.4 s of CPU in each of the ~2000
  # test processes. The sanitizers check the same either way; the
  # libraries stay position-independent, and the installed ones carry no
  # such option.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# The fuzz build: the whole engine instrumented for libFuzzer's coverage and
# checked by ASan and UBSan; the fuzz targets link libFuzzer's driver
# (fuzz/CMakeLists.txt). With a compiler other than clang the targets are
# replay programs and only the sanitizers apply.
if(WICK_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=address,undefined,fuzzer-no-link)
  else()
    add_compile_options(-fsanitize=address,undefined,pointer-overflow)
  endif()
  # pointer-overflow stays recoverable so that scripts/ubsan.supp can
  # silence the one report inside a system header it names; every other
  # report still ends the run (UBSAN_OPTIONS halt_on_error=1).
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all -fsanitize-recover=pointer-overflow)
  add_link_options(-fsanitize=address,undefined)
endif()
