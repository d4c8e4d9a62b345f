#pragma once

#include "engine/base/WKAffineTransform.h"
#include "engine/base/wkTypes.h"
#include "engine/render/WKGLContextSlots.h"
#include "engine/render/WKUniformValues.h"
#include "engine/render/wkQuadLayout.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

class WKGLProgram;
class WKTexture2D;

// Four floats worked on together (a corner's x y z w): each lane's
// arithmetic is that of a float on its own.
typedef float wkFloat4 __attribute__((vector_size(16)));

// The one owner of the quads that plain sprites hold back to draw together.
//
// A sprite that draws with one of the two built-in sprite programs (texture
// times colour, or texture alone) has nothing of its own for the program
// but its matrix, so its quad is moved to world space on the CPU (by the
// model-view in force at its draw) and appended to the pending run. The run
// goes to GL as one upload and one draw, under the projection alone, when a
// quad of another program, texture, blend function or projection comes, when
// it is full, and before anything else reaches GL: every call of the GL state
// cache draws it first (so any other node's draw, which starts by making its
// program current, comes after it), and so do the places that change GL state
// the cache does not record (wkGLFlushPendingDraws: viewport, framebuffer,
// stencil, scissor), the end of the outermost node visit and the end of the
// director's frame. The pixels are those of drawing each sprite on its own,
// in the same order.
//
// The switch setEnabled(false) makes every sprite draw on its own again, at
// once and from the same world-space corners, and every small batch without
// its neighbours (for tests, and for looking at a frame draw by draw). A
// small batch node (kWKQuadsPerDraw quads at most) hands them to the run the
// same way (addQuads). A sprite with a program of its own joins runs when
// the program draws in world space (WKGLProgram::drawsInWorldSpace, as a
// program from files does); a run of it is drawn under the program's
// values by name and those of the node being drawn
// (WKUniformValues::drawing), and a quad whose values differ starts a run
// of its own. Any other program draws on its own, by its own matrix.
//
// Runs and the sprites drawn on their own share one vertex ring of a few
// buffers, one a frame, filled quad by quad and each keeping its storage, so
// that no upload lands in storage a queued draw still reads (or waits for
// it), a frame pays for no fresh storage once each buffer holds a frame,
// and a frame of many short runs costs no more storage than one of a few
// long ones. A run is its quads' triangles, six vertices each, drawn
// without indices (see kWKQuadsPerArrayDraw): indices would spare two
// vertices a quad of the driver's vertex work, but cost it as much again
// in sorting them out, in draws of 170 quads at most. Each GL context gets
// a ring of its own (see WKGLContextSlots).
//
// Main thread only, with the GL context current.
class WKSpriteRun {
public:
    // Quads per run: 682, the most one draw takes on Mesa's software
    // rasteriser's fast path for rectangles. 500 sprites of one texture and
    // program are one draw call; 4,500 are 7 a frame. Under a perspective
    // projection on a software rasteriser, 170 (see capacityUnder).
    static constexpr unsigned int kCapacity = kWKQuadsPerArrayDraw;

    // The quads a run drawn under this projection holds.
    static unsigned int capacityUnder(const wmMat4& projection);

    // Inline: every plain sprite asks for it at each draw. Made at the first
    // call and gone at exit as a function's static is, before what it uses.
    static WKSpriteRun* sharedSpriteRun() { return s_shared ? s_shared : makeShared(); }

    // On by default. Turning it off draws what is pending first.
    static void setEnabled(bool enabled);
    static bool isEnabled() { return s_enabled; }

    // Takes the quad (in the space of the current model-view) into the run
    // when the program may draw it in world space and the model-view is
    // affine, drawing the pending run first when the quad cannot join it;
    // with runs off, draws it at once, alone, from the same world-space
    // corners. A quad wholly beyond an edge of the view, which GL would
    // clip away whole, is left out (true, nothing drawn or taken). False,
    // with nothing drawn or taken, when the quad must be drawn by its own
    // matrix.
    //
    // `plainProgram` and `plainBlend`, when the program is not null, are
    // another way to draw the same pixels (the sprite's own program and
    // blend function, where it chose a cheaper pair for an untinted quad):
    // the quad then also joins a pending run drawn that way.
    bool add(const wkV3F_C4B_T2F_Quad& quad, WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
             WKGLProgram* plainProgram = nullptr, const wkBlendFunc& plainBlend = wkBlendFunc{0, 0});

    // add() for a quad under the model-view in force times `local` (with z
    // translation `z`), as a node's visit would push it, without the push:
    // a sprite with nothing under it needs its model-view only here. The
    // quad is a rect at z 0, as a sprite keeps its own: tl (x1, y2), bl
    // (x1, y1), tr (x2, y2), br (x2, y1). The corners are those add() gives
    // under the pushed matrix (under a 2-D model-view without the products
    // of its zero terms, which change no value but a zero's sign). False,
    // with nothing drawn or taken, when the quad must be drawn by its own
    // matrix: the caller then pushes it.
    bool addUnder(const WKAffineTransform& local, float z, const wkV3F_C4B_T2F_Quad& quad, WKGLProgram* program,
                  unsigned int texture, const wkBlendFunc& blend, WKGLProgram* plainProgram = nullptr,
                  const wkBlendFunc& plainBlend = wkBlendFunc{0, 0});

    // Takes a batch's quads, in their order, each as add() takes one (the
    // pending run drawn when one cannot join it, a quad wholly outside the
    // view left out). A batch small enough to draw as part of a run costs
    // less moved to world space here than as a draw call of its own (a
    // label of the score line, a handful of sprites in one texture). The
    // quads keep the triangles the batch's atlas would draw, so they join
    // the quads of other batches but never a sprite's strip. With runs off
    // they are drawn at once, from the same world-space corners, in runs of
    // their own. False, with nothing taken, when the program or model-view
    // keeps the quads from a run: the batch then draws them itself, by its
    // own matrix.
    bool addQuads(const wkV3F_C4B_T2F_Quad* quads, unsigned int count, WKGLProgram* program, unsigned int texture,
                  const wkBlendFunc& blend, WKGLProgram* plainProgram = nullptr,
                  const wkBlendFunc& plainBlend = wkBlendFunc{0, 0});

    // One quad in one draw call from the run's vertex ring, under the
    // program and matrices already current.
    static void drawOnItsOwn(const wkV3F_C4B_T2F_Quad& quad, unsigned int texture, const wkBlendFunc& blend);

    // The name the texture draws by (WKTexture2D::getDrawName; 0 for none).
    // While a run is pending no GL call has come between its sprites (every
    // one draws the run first), so a texture's name cannot have changed: the
    // texture asked for last is answered without asking it again.
    // Inline: every plain sprite asks at each draw.
    unsigned int drawNameOf(WKTexture2D* texture) {
        return s_pending && texture && texture == m_lastTexture ? m_lastTextureName : askNameOf(texture);
    }

    // Draws the pending run, if there is one.
    static void flush() {
        if (s_pending) {
            sharedSpriteRun()->draw();
        }
    }

    // Bracket the drawing of a node tree: the run is drawn when the outermost
    // tree ends, so that whoever reads the frame after a visit finds it there.
    static void beginTree() { ++s_treeDepth; }
    static void endTree() {
        if (--s_treeDepth == 0) {
            flush();
        }
    }

private:
    // Vertex buffers a ring of one context goes through, one a frame (see
    // reserve): each keeps its storage, and is written again only when the
    // two frames after the one that filled it have begun.
    static constexpr unsigned int kRingBuffers = 3;

    // The GL objects of one context: vertex buffers that runs and sprites
    // drawn on their own fill quad by quad, six vertices a quad.
    struct Ring {
        // Over each buffer, an array object for each layout (flatVaos for
        // flat runs'; 0 where the context has none).
        unsigned int vaos[kRingBuffers];
        unsigned int flatVaos[kRingBuffers];
        unsigned int vertexBuffers[kRingBuffers];
        // Quads each buffer holds.
        unsigned int capacity[kRingBuffers];
        // The buffer of the frame `frame`, its first quad not yet written,
        // and the quads the frame has written (in fresh storage too).
        unsigned int current;
        unsigned int next;
        unsigned int frameQuads;
        unsigned int frame;
    };

    WKSpriteRun();
    void draw();
    // drawNameOf, the texture asked.
    unsigned int askNameOf(WKTexture2D* texture);
    // The ring of the current context, made when it has none; null when
    // GL makes no objects.
    Ring* ring();
    // Room in the ring for `count` more quads, written next at the returned
    // quad of the current buffer, with its array object for the layout
    // (flat or not) bound and it bound to GL_ARRAY_BUFFER.
    unsigned int reserve(Ring& ring, unsigned int count, bool flat = false);
    // Where GL can lend its storage, a flat run's corners are written
    // straight into the ring's buffer, mapped from the run's start to its
    // draw, rather than into m_flatVertices and copied across at the draw.
    void mapFlatRun();
    // Gives the storage back to GL, the places the run's `quads` did not
    // fill back to the frame; false when its contents were lost.
    bool unmapFlatRun(unsigned int quads);

    // Whether the program draws a quad moved to world space as it would the
    // quad under its matrix.
    static bool drawsWorldSpaceQuads(WKGLProgram* program);

    // The model-view that moves a quad of this program to world space, or
    // null when the quad must be drawn by its own matrix.
    static const float* worldTransformFor(WKGLProgram* program);

    // add() with the quad's model-view known (affine).
    void addMoved(const float* modelView, const wkV3F_C4B_T2F_Quad& quad, WKGLProgram* program, unsigned int texture,
                  const wkBlendFunc& blend, WKGLProgram* plainProgram, const wkBlendFunc& plainBlend);

    // addUnder() for a model-view and projection of the 2-D path (see
    // Parent2D): the corners moved and tested two to a vector, the run
    // joined on a few compares, the triangles written from the vectors.
    void addRect2D(const WKAffineTransform& local, const wkV3F_C4B_T2F_Quad& quad, WKGLProgram* program,
                   unsigned int texture, const wkBlendFunc& blend, WKGLProgram* plainProgram,
                   const wkBlendFunc& plainBlend, const wm_mat4_stack& projections);

    // Appends a quad whose corners, moved to world space, lie in view,
    // drawing the pending run first when the quad cannot join it.
    void take(const wkV3F_C4B_T2F_Quad& quad, const wkFloat4 (&world)[4], WKGLProgram* program,
              unsigned int texture, const wkBlendFunc& blend, WKGLProgram* plainProgram,
              const wkBlendFunc& plainBlend, const wm_mat4_stack& projections, bool atlasTriangles);

    // Draws the pending run when a quad of this program, texture, blend
    // function and triangles (or of the plain pair, see add) cannot join
    // it, and begins a run for the quad when none is pending.
    void joinOrBegin(WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend, WKGLProgram* plainProgram,
                     const wkBlendFunc& plainBlend, const wm_mat4_stack& projections, bool atlasTriangles,
                     bool atZero);

    // Starts a run of the quad's program, texture, blend function and
    // triangles under the projection on top of the stack, and the values by
    // name being drawn.
    void begin(WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend, const wm_mat4_stack& projections,
               bool atlasTriangles, bool atZero);

    // Whether a quad of this program, texture and blend function, under the
    // projection on top of the stack, may join the pending run (a flat run
    // only when the quad lies at z 0).
    bool joins(WKGLProgram* program, unsigned int texture, const wkBlendFunc& blend,
               const wm_mat4_stack& projections, bool atlasTriangles, bool atZero);

    // Whether the projection on top of the stack, of a version the run has
    // not seen, is the run's; the run then knows the version.
    bool sameProjectionAgain(const wm_mat4_stack& projections);

    // m_view for the projection on top of the stack.
    void knowView(const wm_mat4_stack& projections);

    // Whether the corners lie wholly beyond one edge of the view of the
    // projection on top of the stack (see liesOutsideView).
    bool outsideView(const wkFloat4 (&world)[4], const wm_mat4_stack& projections);

    // A corner of a flat run: x and y in world space (z is 0), and the
    // texture's coordinates.
    struct FlatVertex {
        float x;
        float y;
        float u;
        float v;
    };

    // Where the next quad of a flat run writes its six corners (the run's
    // count taken up by it): a run that reaches 32 quads first goes on in
    // the ring's buffer, where GL lends a range of it (mapFlatRun).
    FlatVertex* nextFlatQuad();

    // The run's triangles, six corners a quad, as they are uploaded: those
    // of a flat run in m_flatVertices, of any other in m_vertices.
    wkV3F_C4B_T2F m_vertices[kCapacity * 6];
    FlatVertex m_flatVertices[kCapacity * 6];
    // Where a flat run's corners go: m_flatVertices, or the mapped buffer
    // (m_mappedRing not null) from the place m_mappedFirst on, m_mappedPlaces
    // of them reserved.
    FlatVertex* m_flatOut;
    Ring* m_mappedRing;
    unsigned int m_mappedFirst;
    unsigned int m_mappedPlaces;
    // Whether the run is flat: drawn by a program that reads no vertex
    // colour (the one that writes texels as sampled, or one of one's own
    // that leaves "a_color" unread) from quads that all lie at z 0 in world
    // space, so that each corner needs only its x, y and texture
    // coordinates, two thirds of the bytes to write and upload.
    bool m_flat;
    unsigned int m_count;
    // The texture drawNameOf asked last, and its answer.
    WKTexture2D* m_lastTexture;
    unsigned int m_lastTextureName;
    // The quads this run may hold (capacityUnder its projection).
    unsigned int m_capacity;
    WKGLProgram* m_program;
    unsigned int m_texture;
    wkBlendFunc m_blend;
    wmMat4 m_projection;
    // The projection stack's version when m_projection was last found on
    // its top.
    unsigned int m_projectionVersion;
    // Whether the run's quads are drawn as a texture atlas draws them (a
    // batch's) rather than as a sprite's strip: runs of the two never join.
    bool m_atlasTriangles;
    // Whether a quad of the 2-D path joins the run on its program, texture,
    // blend function, the run's room and projection alone: a sprite's strip,
    // under no values by name.
    bool m_joinsPlainQuads;
    // The values by name of the nodes the run's quads came from, all equal.
    WKUniformValues m_values;

    // The view's edges for the projection stack's version last seen: under
    // an axis-aligned orthographic projection a corner's clip x and y are
    // scale x coordinate + offset.
    struct ViewTest {
        unsigned int version;
        bool axisAligned;
        float scaleX;
        float offsetX;
        float scaleY;
        float offsetY;
        // The same, x y x y, for two corners to a vector.
        wkFloat4 scale2;
        wkFloat4 offset2;
    };
    ViewTest m_view;

    // The model-view for the stack's version last seen, and whether it is
    // 2-D: affine, z neither read nor written (its third row and column
    // those of the identity). A quad at z 0 under it, moved by a node's
    // transform without z, needs only six of its terms, each lane pair of
    // a vector holding one corner's x and y.
    struct Parent2D {
        unsigned int version;
        bool flat;
        wkFloat4 x;       // m[0] m[1], twice
        wkFloat4 y;       // m[4] m[5], twice
        wkFloat4 offset;  // m[12] m[13], twice
    };
    Parent2D m_parent;

    WKGLContextSlots<Ring> m_rings;

    static WKSpriteRun* makeShared();
    static WKSpriteRun* s_shared;
    static bool s_enabled;
    static bool s_pending;
    static int s_treeDepth;
};

}  // namespace wick
