#pragma once

#include <cstddef>
#include <cstdint>

namespace wick {

// Vertices made afresh for each draw (a colour layer's corners, the points
// of a line) go up into one buffer of the current GL state and are drawn
// from there: no draw reads client memory, which WebGL refuses.
//
// Uploads `bytes` from `data` into the current GL state's stream buffer and
// leaves it bound as the array buffer, so the attribute pointers set next
// are offsets into what was uploaded (see wkBufferOffset). Binds no array
// object: the caller has enabled its attributes (wkGLEnableVertexAttribs,
// which binds object 0). False, with nothing bound, when GL makes no buffer.
bool wkStreamVertices(const void* data, size_t bytes);

// The "pointer" GL takes for a byte offset into the bound buffer, formed
// from an integer so that no arithmetic is ever done on a null pointer.
inline const void* wkBufferOffset(size_t offset) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

}  // namespace wick
