// Linked into every page (wick_web_page): WebGL glue the engine needs.
//
// The compiler's emulation of client-memory vertex arrays keeps one set of
// client attribute pointers for the whole context. The engine draws both
// ways: from client memory with the default vertex array bound, and from
// buffer objects through vertex array objects. With one shared set, a draw
// through a vertex array object re-sent the last client-memory pointers
// into that object's attributes, so every batched (textured) draw showed the
// last client-memory quad instead. Each vertex array object gets its own
// set here, as GL ES keeps attribute state per vertex array object.
var LibraryWickWebGL = {
  $wickBindVertexArray__deps: ['$GL'],
  $wickBindVertexArray: function(vao) {
    var ctx = GL.currentContext;
    if (!ctx.wickClientBuffers) {
      ctx.wickClientBuffers = {};
      ctx.wickVertexArray = 0;
    }
    ctx.wickClientBuffers[ctx.wickVertexArray] = ctx.clientBuffers;
    var next = ctx.wickClientBuffers[vao];
    if (!next) {
      next = [];
      for (var i = 0; i < ctx.clientBuffers.length; i++) {
        next[i] = { enabled: false, clientside: false, size: 0, type: 0, normalized: 0, stride: 0, ptr: 0, vertexAttribPointerAdaptor: null };
      }
      ctx.wickClientBuffers[vao] = next;
    }
    ctx.clientBuffers = next;
    ctx.wickVertexArray = vao;
    GLctx['bindVertexArray'](GL.vaos[vao]);
    var ibo = GLctx.getParameter(0x8895 /*GL_ELEMENT_ARRAY_BUFFER_BINDING*/);
    GLctx.currentElementArrayBufferBinding = ibo ? (ibo.name | 0) : 0;
  },
  glBindVertexArray__deps: ['$wickBindVertexArray'],
  glBindVertexArray__sig: 'vi',
  glBindVertexArray: function(vao) { wickBindVertexArray(vao); },
  glBindVertexArrayOES: 'glBindVertexArray',
  emscripten_glBindVertexArray: 'glBindVertexArray',
  emscripten_glBindVertexArrayOES: 'glBindVertexArray',
};
mergeInto(LibraryManager.library, LibraryWickWebGL);
