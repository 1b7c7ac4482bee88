// One libFuzzer program: SONVIA_FUZZ_ENTRY names the entry point of FuzzTargets.h it runs.

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return SONVIA_FUZZ_ENTRY(data, size); }
