# Strict warnings for our own targets; errors when XYLOTRACE_WERROR is on (CI).
function(xylotrace_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(XYLOTRACE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The toolkit-free layers also keep every narrowing, sign change, shadowed name and C-style cast
# explicit.
function(xylotrace_strict_warnings target)
  xylotrace_warnings(${target})
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
endfunction()
