// The bulk table fill on every path against the word-by-word one: the same tables, their levels,
// the same generator state after them, and the same numbers drawn in bulk as one at a time, from
// any state.
#include "support/program_fixture.h"
#include "support/program_state.h"

#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/vector_paths.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

// Where the tables first differ, or "" when they match.
std::string FirstDifference(const std::array<NoiseTable, NOISE_TABLE_COUNT>& fast,
                            const std::array<NoiseTable, NOISE_TABLE_COUNT>& plain)
{
    for (std::size_t table = 0; table < fast.size(); ++table)
        for (std::size_t word = 0; word < fast[table].size(); ++word)
            if (fast[table][word] != plain[table][word])
                return "table " + std::to_string(table) + " word " + std::to_string(word) +
                       ": fast " + std::to_string(fast[table][word]) + " plain " +
                       std::to_string(plain[table][word]);
    return "";
}

// How the generator is brought to the state the fill starts from.
struct Start
{
    const char* name;
    std::uint32_t seed;
    bool seeded;         // false: never seeded, index 625
    std::uint32_t drawn; // numbers drawn after seeding
};

constexpr Start STARTS[] = {
    {"seed 4357, as at start-up", 4357u, true, 0},
    {"seed 0", 0u, true, 0},
    {"seed 1", 1u, true, 0},
    {"a calendar time", 1700000000u, true, 0},
    {"all bits set", 0xFFFFFFFFu, true, 0},
    {"never seeded", 0u, false, 0},
    {"one number in", 12345u, true, 1},
    {"just before a regeneration", 12345u, true, 623},
    {"at a regeneration", 12345u, true, 624},
    {"just after a regeneration", 12345u, true, 625},
    {"mid-state", 99u, true, 1000},
    {"seed 2024, one number in", 2024u, true, 1},
    {"seed 2024, just before a regeneration", 2024u, true, 623},
    {"seed 2024, at a regeneration", 2024u, true, 624},
    {"seed 2024, mid-state", 2024u, true, 1000},
};

// Words no fill makes, so that a word the fill leaves unwritten shows.
void PoisonTables()
{
    auto poison = std::make_unique<NoiseTable>();
    poison->fill(0xFFFF);
    for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
        SetNoiseTable(level, *poison);
}

// How many words of each table have another level in NoiseTableLevels than w >> 13 or another
// quarter than their level's grey, or -1 for a table given no levels.
std::string WrongLevels()
{
    std::string wrong;
    for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
    {
        const LevelTable* levels = NoiseTableLevels(level);
        int count = -1;
        if (levels != nullptr)
        {
            count = 0;
            const NoiseTable& words = g_noiseTables[static_cast<std::size_t>(level)];
            for (std::size_t i = 0; i < words.size(); ++i)
                count += (*levels)[i] != (words[i] >> 13) ||
                                 Quarter(words[i]) != (words[i] >> 13) * GREY_STEP
                             ? 1
                             : 0;
        }
        if (count != 0)
            wrong += "table " + std::to_string(level) + ": " + std::to_string(count) + " ";
    }
    return wrong;
}

void BringTo(const Start& start)
{
    if (start.seeded)
        SeedRandom(start.seed);
    for (std::uint32_t i = 0; i < start.drawn; ++i)
        NextRandom();
}

using BulkFill = VectorPathTest;

// Every word written, every word's level made (every word the fill makes has one), and the draws
// those of the reference.
TEST_P(BulkFill, SameTablesLevelsAndGeneratorAsTheWordByWordFill)
{
    auto plainTables = std::make_unique<std::array<NoiseTable, NOISE_TABLE_COUNT>>();
    for (const Start& start : STARTS)
    {
        SCOPED_TRACE(start.name);
        ResetProgramGlobals();
        BringTo(start);
        BuildNoiseTablesReference();
        *plainTables = g_noiseTables;
        const GeneratorSnapshot plainAfter = GeneratorSnapshot::Now();

        ResetProgramGlobals();
        PoisonTables();
        BringTo(start);
        BuildNoiseTables();
        EXPECT_EQ(FirstDifference(g_noiseTables, *plainTables), "");
        EXPECT_EQ(GeneratorSnapshot::Now(), plainAfter);
        EXPECT_EQ(WrongLevels(), "");

        // The generator goes on as it would have.
        std::vector<std::uint32_t> fastNext(10000);
        for (auto& number : fastNext)
            number = NextRandom();
        plainAfter.Restore();
        for (std::size_t i = 0; i < fastNext.size(); ++i)
            ASSERT_EQ(fastNext[i], NextRandom()) << "draw " << i << " after the fill";
    }
}

// Counts on both sides of the vector width and of the 624-word state, from indices that are and
// are not at a regeneration.
TEST_P(BulkFill, DrawsInBulkWhatNextRandomDrawsOneAtATime)
{
    const std::size_t counts[] = {0, 1, 7, 8, 9, 17, 623, 624, 625, 1249, 5000};
    for (const Start& start : STARTS)
        for (std::size_t count : counts)
        {
            SCOPED_TRACE(std::string(start.name) + ", count " + std::to_string(count));
            ResetProgramGlobals();
            BringTo(start);
            const GeneratorSnapshot before = GeneratorSnapshot::Now();
            std::vector<std::uint32_t> bulk(count + 1, 0xDEADBEEFu);
            DrawRandomNumbers(bulk.data(), count);
            const GeneratorSnapshot bulkAfter = GeneratorSnapshot::Now();
            EXPECT_EQ(bulk[count], 0xDEADBEEFu) << "wrote past the end";

            before.Restore();
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(bulk[i], NextRandom()) << "number " << i;
            EXPECT_EQ(GeneratorSnapshot::Now(), bulkAfter);
        }
}

// On PLAIN the fill is the word-by-word one itself: what that checks is its levels.
INSTANTIATE_TEST_SUITE_P(EveryPath, BulkFill, ::testing::ValuesIn(EVERY_VECTOR_PATH),
                         VectorPathParamName);

} // namespace
