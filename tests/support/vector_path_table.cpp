// Looking up the table of vector paths.
#include "support/vector_path_table.h"

std::string VectorPathTestName(VectorPath path)
{
    for (const VectorPathRow& row : VECTOR_PATH_ROWS)
        if (row.path == path)
            return row.testName;
    return "Unknown";
}

// The match is exact and case-sensitive: "sse2" finds its row, "Sse2" gives null. The pointer
// leads into the constant table, so the caller never frees it.
const VectorPathRow* FindForcedPath(const std::string& name)
{
    for (const VectorPathRow& row : VECTOR_PATH_ROWS)
        if (name == row.forcedName)
            return &row;
    return nullptr;
}

std::string VectorPathParamName(const ::testing::TestParamInfo<VectorPath>& param)
{
    return VectorPathTestName(param.param);
}
