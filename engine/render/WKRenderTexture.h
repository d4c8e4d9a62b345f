#pragma once

#include <string>
#include <vector>

#include "engine/nodes/WKNode.h"
#include "engine/textures/WKTexture2D.h"

namespace wick {

class WKImage;
class WKSprite;

// A texture that nodes are drawn into, shown in the scene as a node of its
// own: a post-effect's source, a layer that seldom changes cached as one
// quad, a minimap, a trail, a picture of part of the scene saved to a file.
//
// Between begin() and end(), every node visited lands in the texture, laid
// out as it would be on the screen: a point (x, y) of the scene lands at
// pixel (x, y) times the content scale factor, from the texture's bottom
// left, under the director's projection; nodes are drawn from the scene's
// root (the modelview starts afresh at begin, whatever node called it). The
// framebuffer, viewport, projection and modelview are those of before the
// begin again after the end. Sprites drawn before begin land where they were
// drawn (the framebuffer bind draws them first, see wkGLStateCache.h), and
// those drawn between begin and end land in the texture. A render texture
// begun while another is begun draws into the inner one until its end, then
// the outer one takes the drawing back; ends go innermost first.
//
// Shown, the texture is upright and unmirrored (the engine draws into it
// upside down, so that the texture's first row is the picture's top row as
// in every image texture; its sprite has no flip of its own, and a flip the
// program sets mirrors it as it would any sprite). Its colours are
// premultiplied by alpha, as blending leaves them, and its sprite blends
// them so: drawn at 1x at the place it was drawn from, it gives the same
// pixels as the nodes drawn straight. Filtering is nearest until changed
// (getSprite()->getTexture()->setAntiAliasTexParameters()), so a texture
// shown at a whole factor shows each pixel as a solid square.
//
// The node's position is the centre of the texture (anchor 0.5, 0.5) and
// its content size the texture's size in points; it can be moved, scaled
// and rotated as any node.
//
// Its GL objects (the texture, a framebuffer, a depth-and-stencil buffer
// when asked for) belong to the GL state they were made under (see
// wkGLStateCacheGeneration). Used under another (a second context, or a
// context made anew after the old one was lost), they are made again there,
// the content lost, with a log line saying so; the old ones are forgotten,
// not deleted. A window resized keeps them and their content.
//
// Drawing into it keeps its alpha premultiplied whatever the nodes' blend
// (wkGLKeepPremultipliedAlpha): red at alpha 128 drawn into a transparent
// texture reads back at alpha 128, and half-transparent drawing shown
// through the texture in place gives the pixels it gives drawn straight, in
// each of the three formats (to the format's precision). begin turns the
// scissor test off (a box set for the frame, a scroll view's, means nothing
// on the texture's pixels) and end puts the test and the box back.
//
// Mistakes are refused with a log line and change nothing: a size of 0, a
// negative one or one past GL's limits (create gives null), begin while
// begun, end while not begun or while one begun inside it is still begun,
// and a render texture visited while it is being drawn into (it would read
// the pixels it writes; it is left out of its own drawing). Two more are
// mended with a line naming the texture: one still begun when the director
// shows a frame is ended there (endBegunAbove), so later frames reach the
// screen; one freed while another begun inside it is still begun ends that
// one first, and leaves the stack of begun textures.
//
// Main (GL) thread only.
class WKRenderTexture : public WKNode {
public:
    // Render textures alive (main thread).
    static unsigned int liveCount();
    WKRenderTexture();
    ~WKRenderTexture() override;

    // A render texture of width x height points, cleared to transparent
    // black. format: RGBA8888 (the default), RGB565 or RGBA4444 (any other
    // is refused: GL ES 2.0 cannot draw into it). depthStencil: a 24-bit
    // depth and 8-bit stencil buffer beside it, so that stencil-clipping
    // layouts clip inside it. Null, logged, for a refused size or format or
    // when GL cannot make the framebuffer.
    static WKRenderTexture* create(int width, int height,
                                   WKTexture2DPixelFormat format = kWKTexture2DPixelFormat_RGBA8888,
                                   bool depthStencil = false);
    bool initWithWidthAndHeight(int width, int height, WKTexture2DPixelFormat format, bool depthStencil);

    // Starts drawing into the texture (its content kept). False, logged,
    // for the mistakes above.
    bool begin();
    // begin(), then the colour (and depth and stencil, when it has them)
    // cleared to the colour given, components from 0 to 1.
    bool beginWithClear(float r, float g, float b, float a);
    // Clears the texture to the colour: in place while begun, else as
    // beginWithClear followed by end.
    void clear(float r, float g, float b, float a);
    // Ends the drawing begun by begin. False, logged, for the mistakes
    // above.
    bool end();
    bool isBegun() const { return m_bBegun; }

    // The sprite that shows the texture: a child of this node, at its
    // bottom left. Owned by the node.
    WKSprite* getSprite() const { return m_pSprite; }
    WKTexture2D* getTexture() const { return m_pTexture; }
    // The texture's size in pixels.
    int getPixelsWide() const { return m_nPixelsWide; }
    int getPixelsHigh() const { return m_nPixelsHigh; }

    // The texture's pixels as an image (rows from the top, straight alpha),
    // a new object the caller releases; null, logged, while begun or when
    // the pixels cannot be read.
    WKImage* newImage();
    // Writes the texture as a PNG file named name in the program's data
    // folder (WKFileUtils::getWritablePath), the way every file of the
    // engine is written: whole or not at all (HostFileWriter). The file
    // holds the pixels newImage gives. False, logged with the reason, while
    // begun, for a name that is empty or names another folder ("/", "."
    // or ".."), or when the file cannot be written.
    bool saveToFile(const char* name);

    void visit() override;

    // The render texture being drawn into now (the innermost begun), or
    // null when drawing goes to the frame.
    static WKRenderTexture* current();
    // Ends every render texture begun inside keep (all of them for null),
    // innermost first, each with a line naming it: the director's guard
    // against a texture left begun when a frame is shown. How many it ended.
    static unsigned int endBegunAbove(WKRenderTexture* keep);

private:
    // Makes the GL objects under the GL state current now, when those there
    // are were made under another (or none were made). False when GL cannot.
    bool ensureGLObjects();
    bool makeGLObjects();
    // Reads the texture's pixels, rows from the top, premultiplied.
    bool readPixels(std::vector<unsigned char>* rgba);
    void clearBuffers(float r, float g, float b, float a);
    // "a WKRenderTexture (object 12) of 64 x 64 pixels", for log lines.
    std::string describe() const;

    WKTexture2D* m_pTexture = nullptr;
    WKSprite* m_pSprite = nullptr;
    WKTexture2DPixelFormat m_ePixelFormat = kWKTexture2DPixelFormat_RGBA8888;
    bool m_bDepthStencil = false;
    int m_nPixelsWide = 0;
    int m_nPixelsHigh = 0;
    unsigned int m_uFramebuffer = 0;
    unsigned int m_uDepthStencil = 0;
    // The GL state (wkGLStateCacheGeneration) the objects were made under;
    // 0 when none are made.
    unsigned int m_uGeneration = 0;

    bool m_bBegun = false;
    bool m_bToldDrawnIntoItself = false;
    int m_nOldFramebuffer = 0;
    int m_oldViewport[4] = {0, 0, 0, 0};
    bool m_bOldScissor = false;
    int m_oldScissorBox[4] = {0, 0, 0, 0};
};

}  // namespace wick
