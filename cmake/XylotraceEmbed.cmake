# A data file compiled into a target: a source in the build folder that defines
#   const unsigned char <symbol>[]; const std::size_t <symbol>Size;
# in namespace xylo. The file stays the only copy in the repository; CMake runs again when it
# changes.
function(xylotrace_embed target symbol file)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR bytes "${digits} / 2")
  # 32 bytes a line keeps the source readable and the compiler quick.
  string(REGEX REPLACE "(..)" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" hex "${hex}")
  set(text "// Made by CMake from ${file}; not kept in the repository.\n#include <cstddef>\nnamespace xylo {\n")
  string(APPEND text "extern const unsigned char ${symbol}[];\nextern const std::size_t ${symbol}Size;\n")
  string(APPEND text "const unsigned char ${symbol}[] = {\n${hex}0x00};\n")
  string(APPEND text "const std::size_t ${symbol}Size = ${bytes};\n}  // namespace xylo\n")
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()
