#pragma once

// What the current context offers beyond OpenGL ES 2.0, as the host loaded
// it (wkglLoadExtensions, engine/platform/WKGL.h): an extension counts only
// when GL_EXTENSIONS lists it and all its entry points were found. Every
// draw reads its vertices from buffer objects (WebGL has no client-memory
// arrays), so a context with neither extension draws the same pictures.
namespace wick {

// Vertex-array objects (GL_OES_vertex_array_object). Without them, whatever
// draws binds its buffers and points its attributes at every draw.
bool wkglHasVertexArrays();
// Buffer mapping (GL_OES_mapbuffer; WebGL has none). Without it, vertices
// go up through glBufferData.
bool wkglHasMapBuffer();
// A range of a buffer mapped (GL_EXT_map_buffer_range; WebGL has none): the
// long sprite runs write their corners straight into the ring's storage.
// Without it, they go up through glBufferSubData.
bool wkglHasMapBufferRange();
// Fences (GL_APPLE_sync, or an OpenGL ES 3 context). The sprite runs make
// none and map their ranges synchronised: with a fence made each frame,
// Mesa's software GL kept the storage of every texture deleted afterwards.
bool wkglHasFences();

}  // namespace wick
