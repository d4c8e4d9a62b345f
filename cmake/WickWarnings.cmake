# Project-wide warning and sanitizer flags, applied per target.
function(wick_target_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(WICK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(WICK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
