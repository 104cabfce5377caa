#include "orvex-oculon/HeapTuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

/// Bytes in blocks that have mappings of their own.
size_t mappedBytes()
{
    return mallinfo2().hblkhd;
}

} // namespace

// A buffer freed at 16 MB would otherwise lift the threshold to 16 MB, and a later 4 MB buffer
// would stay in the heap after it is freed; with the setting, blocks from the threshold on keep
// their own mappings, and freeing one hands it back.
TEST(HeapTuningTest, LargeBlocksKeepOwnMappingsAfterLargerOnesWereFreed)
{
    ASSERT_TRUE(tuneHeapForLongRuns());
    void* large = std::malloc(16 << 20);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, 16 << 20);
    std::free(large);

    for (const size_t size : {size_t(largeBlockBytes), size_t(largeBlockBytes) * 2}) {
        const size_t before = mappedBytes();
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        EXPECT_GE(mappedBytes(), before + size) << size << " bytes came from the heap";
        std::free(block);
        EXPECT_EQ(mappedBytes(), before) << size << " bytes were not handed back";
    }
}

#endif
