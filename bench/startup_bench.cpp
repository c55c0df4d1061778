// The start-up table fill, the fast one against the word-by-word one.
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/vector_paths.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr std::uint32_t BENCH_SEED = 1700000000u;

void BM_BuildNoiseTables(benchmark::State& state)
{
    for (auto _ : state)
    {
        SeedRandom(BENCH_SEED);
        BuildNoiseTables();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildNoiseTables)->Unit(benchmark::kMicrosecond);

// The bulk fill without AVX2, as builds and processors without it run it.
void BM_BuildNoiseTablesScalarPath(benchmark::State& state)
{
    const VectorPath before = ActiveVectorPath();
    SetVectorPath(VectorPath::SCALAR);
    for (auto _ : state)
    {
        SeedRandom(BENCH_SEED);
        BuildNoiseTables();
        benchmark::ClobberMemory();
    }
    SetVectorPath(before);
}
BENCHMARK(BM_BuildNoiseTablesScalarPath)->Unit(benchmark::kMicrosecond);

void BM_BuildNoiseTablesReference(benchmark::State& state)
{
    for (auto _ : state)
    {
        SeedRandom(BENCH_SEED);
        BuildNoiseTablesReference();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildNoiseTablesReference)->Unit(benchmark::kMicrosecond);

// The generator alone: the 1,132,800 numbers of the fill, in bulk and one at a time.
constexpr std::size_t FILL_NUMBERS = 1132800;

void BM_DrawFillNumbers(benchmark::State& state)
{
    static std::uint32_t numbers[4096];
    for (auto _ : state)
    {
        SeedRandom(BENCH_SEED);
        for (std::size_t done = 0; done < FILL_NUMBERS; done += std::size(numbers))
            DrawRandomNumbers(numbers, std::min(std::size(numbers), FILL_NUMBERS - done));
        benchmark::DoNotOptimize(numbers[0]);
    }
}
BENCHMARK(BM_DrawFillNumbers)->Unit(benchmark::kMicrosecond);

void BM_DrawFillNumbersOneAtATime(benchmark::State& state)
{
    for (auto _ : state)
    {
        SeedRandom(BENCH_SEED);
        std::uint32_t sum = 0;
        for (std::size_t done = 0; done < FILL_NUMBERS; ++done)
            sum += NextRandom();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DrawFillNumbersOneAtATime)->Unit(benchmark::kMicrosecond);

} // namespace
