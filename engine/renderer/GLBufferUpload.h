#pragma once

#include <vector>

// Shared steps of the vertex and index buffers (internal to the renderer).
namespace engine::GL {

/// Generates a buffer on `target` with `bytes` of uninitialised storage and `usage`, leaves
/// `target` unbound, and returns its name.
unsigned int createBufferStorage(unsigned int target, long bytes, unsigned int usage);

/// Writes `count` elements of `elementSize` bytes from `data` at element `begin` of a buffer of
/// `capacity` elements: negative begins become 0 and writes are cut at the end; a CPU
/// `shadowCopy` (when not empty) receives the same bytes. False for null data, a count below 1
/// or a begin at or past the end, in which case nothing is written.
bool updateBufferRange(unsigned int target, unsigned int buffer,
                       std::vector<unsigned char>& shadowCopy, int elementSize, int capacity,
                       const void* data, int count, int begin);

}  // namespace engine::GL
