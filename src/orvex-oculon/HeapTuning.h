#pragma once

/// Sets the C library's allocator for a client that runs for days: a block of at least
/// `largeBlockBytes` always gets a mapping of its own, which goes back to the system whole when
/// the block is freed. Without it the allocator raises that threshold to the largest block freed
/// so far, and buffers that are reallocated ever larger (vertex and upload buffers of the scene
/// graph, socket buffers) stay in the heaps of their threads as holes no later block fits.
/// Returns false where the allocator refuses the setting.
bool tuneHeapForLongRuns();

/// The block size from which tuneHeapForLongRuns() maps blocks on their own.
constexpr int largeBlockBytes = 4 * 1024 * 1024;
