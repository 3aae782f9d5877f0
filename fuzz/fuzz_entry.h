#pragma once
// The entry points libFuzzer calls, as libFuzzer declares them. The replay build includes this
// ahead of every fuzz target, so a target whose LLVMFuzzerTestOneInput (or LLVMFuzzerInitialize)
// takes other arguments fails to compile instead of being called with the wrong ones.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
