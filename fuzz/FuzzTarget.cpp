// One libFuzzer target; VEYRIN_FUZZ_TARGET names the entry function it drives (see Targets()).
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzEntries.h"
#include "engine/core/Log.h"

namespace {
void (*entry)(fuzzing::Bytes) = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const fuzzing::Target& target : fuzzing::Targets())
    if (target.name == std::string_view(VEYRIN_FUZZ_TARGET)) entry = target.run;
  if (!entry) {
    std::fprintf(stderr, "no fuzz entry named %s\n", VEYRIN_FUZZ_TARGET);
    std::abort();
  }
  // Refused inputs are the common case here; their diagnostics would bury the fuzzer's own.
  engine::SetLogSink([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  entry({data, size});
  return 0;
}
