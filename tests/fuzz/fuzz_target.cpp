// The libFuzzer entry: every input is one whole headless run of the program, and a broken
// invariant stops the fuzzer at once with the input saved.
#include "fuzz/fuzz_run.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure = RunFuzzCase(DecodeFuzzCase(data, size));
    if (!failure.empty())
    {
        std::fprintf(stderr, "tvstatic invariant broken: %s\n", failure.c_str());
        __builtin_trap();
    }
    return 0;
}
