// Random recipe texts into the recipe reader: it may refuse a text, never crash or hang, and a
// text it reads is one the writer writes back so that it reads again, to the same text: a recipe
// saved from a read one can always be replayed.
//
// Build, seed and run: fuzz/run.sh recipe [SECONDS] [WORKERS]. It runs
//   build-fuzz/fuzz/fuzz_recipe -max_len=16384 -timeout=20 -rss_limit_mb=2048 build-fuzz/corpus-recipe

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pipeline/recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const xylo::pipeline::RecipeRead read = xylo::pipeline::readRecipe(text);
  if (!read.ok) return 0;
  const std::string written = xylo::pipeline::writeRecipe(read.recipe);
  const xylo::pipeline::RecipeRead again = xylo::pipeline::readRecipe(written);
  if (!again.ok) {
    std::fprintf(stderr, "a written recipe is refused: %s\n%s\n", again.error.c_str(), written.c_str());
    std::abort();
  }
  if (xylo::pipeline::writeRecipe(again.recipe) != written) {
    std::fprintf(stderr, "a recipe read back writes another text:\n%s\n", written.c_str());
    std::abort();
  }
  return 0;
}
