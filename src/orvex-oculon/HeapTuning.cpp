#include "orvex-oculon/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool tuneHeapForLongRuns()
{
#if defined(__GLIBC__)
    // Setting the threshold also turns off its dynamic rise.
    return mallopt(M_MMAP_THRESHOLD, largeBlockBytes) == 1;
#else
    return true;
#endif
}
