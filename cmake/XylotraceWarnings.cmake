# Strict warnings for our own targets; errors when XYLOTRACE_WERROR is on (CI).
function(xylotrace_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(XYLOTRACE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
