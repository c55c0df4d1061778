// The one table of the vector paths the suites run on (support/vector_paths.def): each path's
// enumerator, test name and forced-suite name, and what the suites look up in it.
#pragma once

#include "noise/vector_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

struct VectorPathRow
{
    VectorPath path;
    const char* testName;   // "Sse2": the parameterised tests' suffix
    const char* forcedName; // "sse2": TVSTATIC_TEST_FORCE_PATHS=sse2
};

// NOLINTBEGIN(bugprone-macro-parentheses): the rows are read as arguments of one initializer.
#define VECTOR_PATH(path, testName, forcedName)                                                    \
    VectorPathRow{VectorPath::path, #testName, #forcedName},
constexpr VectorPathRow VECTOR_PATH_ROWS[] = {
#include "support/vector_paths.def"
};
#undef VECTOR_PATH
// NOLINTEND(bugprone-macro-parentheses)

constexpr std::size_t VECTOR_PATH_COUNT = std::size(VECTOR_PATH_ROWS);

// Every path of the table, in its order: for ::testing::ValuesIn.
constexpr std::array<VectorPath, VECTOR_PATH_COUNT> EveryVectorPath()
{
    std::array<VectorPath, VECTOR_PATH_COUNT> paths{};
    for (std::size_t i = 0; i < VECTOR_PATH_COUNT; ++i)
        paths[i] = VECTOR_PATH_ROWS[i].path;
    return paths;
}
constexpr std::array<VectorPath, VECTOR_PATH_COUNT> EVERY_VECTOR_PATH = EveryVectorPath();

// A path's test name: "Plain", "Scalar", "Sse2", "Avx2" or "Avx512".
std::string VectorPathTestName(VectorPath path);

// The row whose forced-suite name is `name`, or null.
const VectorPathRow* FindForcedPath(const std::string& name);

// For INSTANTIATE_TEST_SUITE_P: a parameterised test named after its path.
std::string VectorPathParamName(const ::testing::TestParamInfo<VectorPath>& param);
