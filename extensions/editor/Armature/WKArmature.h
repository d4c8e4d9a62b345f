#pragma once

#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKBlendProtocol.h"
#include "engine/nodes/WKNodeRGBA.h"

namespace wick {

class WKTexture2D;
class WKTextureAtlas;

namespace extension {

class WKArmatureAnimation;
class WKArmatureData;
class WKBone;

// The scene node of one skeleton, built by name from the armature data the
// data manager holds: one bone per description with the parent links of
// the data, the animation player, and the drawing of every bone display.
//
// While it is in a running scene it updates its player and bones once per
// frame. It draws its bones itself, in z order, writing the quads of
// consecutive sprite displays that share a texture atlas and the default
// blend into the atlas and drawing them with one call; a change of atlas, a
// bone with another blend, a particle system or any other child ends the
// batch. Atlases are kept per GL texture (capacity 4, doubled when full, up
// to the quads 16-bit indices reach; past that a frame's draw pass ends and
// the next starts again). A nested armature (the display of another
// armature's bone) shares the atlases of the outermost armature and draws
// inside its pass.
//
// An offset point cancels the anchor point, so the skeleton's own origin is
// drawn at the node's position while the content size spans the displays.
//
// The armature retains its description; bone data whose parents are
// missing or form a cycle still builds (the bone that cannot hang below its
// parent becomes a top bone, with a log line). The armatures built inside
// one outermost armature, at every depth, and their bones are bounded in
// number: a file whose armatures show each other several times over would
// otherwise multiply them exponentially; so are the particles of all their
// particle displays, each display a system of its own. Main thread only.
class WKArmature : public WKNodeRGBA, public WKBlendProtocol {
public:
    WKArmature();
    ~WKArmature() override;

    // Autoreleased; null when there is no armature data of that name. A null
    // or empty name makes an empty armature named "new_armature".
    static WKArmature* create();
    static WKArmature* create(const char* name);
    // The same, as the display of another armature's bone.
    static WKArmature* createWithParentBone(const char* name, WKBone* parentBone);

    bool init() override;
    // Builds everything afresh; false when the name has no armature data.
    virtual bool initWithName(const char* name);
    virtual bool initWithNameAndParentBone(const char* name, WKBone* parentBone);
    // Links and registers a bone: below the bone named parentName when
    // there is one, else at the top.
    virtual void addBone(WKBone* bone, const char* parentName);
    virtual WKBone* getBone(const char* name);
    // Moves a bone below another (at the top when the name is unknown);
    // refused with a log line when that would hang it below itself.
    virtual void changeBoneParent(WKBone* bone, const char* parentName);
    // Unlinks the bone (with `recursion`, its subtree from the tree) and
    // removes it.
    virtual void removeBone(WKBone* bone, bool recursion);
    // Content size, offset point and anchor point from the bounding box.
    virtual void updateOffsetPoint();
    void setBlendFunc(wkBlendFunc blendFunc) override;
    wkBlendFunc getBlendFunc() override;
    virtual void setAnimation(WKArmatureAnimation* animation) { m_animation = animation; }
    virtual WKArmatureAnimation* getAnimation() { return m_animation; }
    // The atlas that batches quads of the texture (the outermost armature's
    // for a nested one); null for a null texture.
    virtual WKTextureAtlas* getTextureAtlasWithTexture(WKTexture2D* texture);
    // Outlines every collider body of every bone (computed vertices, in
    // the armature's parent space) as closed polygons.
    virtual void drawContour();
    virtual WKArmatureData* getArmatureData() { return m_armatureData; }
    // Retains the new description.
    virtual void setArmatureData(WKArmatureData* armatureData);
    virtual WKNode* getBatchNode() { return m_batchNode; }
    virtual void setBatchNode(WKNode* batchNode) { m_batchNode = batchNode; }
    virtual std::string getName() { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual WKTextureAtlas* getTextureAtlas() { return m_textureAtlas; }
    virtual void setTextureAtlas(WKTextureAtlas* textureAtlas) { m_textureAtlas = textureAtlas; }
    virtual WKBone* getParentBone() { return m_parentBone; }
    // Every bone takes the armature again, so top bones follow the new
    // parent bone.
    virtual void setParentBone(WKBone* parentBone);
    virtual float getVersion() { return m_version; }
    virtual void setVersion(float version) { m_version = version; }
    virtual bool isArmatureTransformDirty() { return m_armatureTransformDirty; }

    // Player (tweens, events), then the bone tree from the top bones.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;
    // The union of the bone displays' boxes, in the parent's space.
    WKRect boundingBox() override;
    // The node transform with the offset point.
    WKAffineTransform nodeToParentTransform() override;

    WKDictionary* getBoneDic() { return m_boneDic; }
    // The bones without a parent bone, in the order they were added.
    WKArray* getTopBoneList() { return m_topBoneList; }
    const WKPoint& getOffsetPoint() const { return m_offsetPoint; }
    // The bone of that name, created with its ancestors when missing; null
    // when the armature data does not describe it.
    WKBone* createBone(const char* name);
    // Asked of the outermost armature before an armature named `name` is
    // built as a display anywhere inside it. True while the armatures built
    // inside it since its last initWithName, and the bones their data
    // describe, stay within fixed numbers; past either false, and the first
    // refusal logs one line naming the file the refused armature came from.
    bool reserveNestedArmature(const std::string& name);
    // Asked of the outermost armature for the particles of each particle
    // display built anywhere inside it (a system counts as at least
    // kParticleSystemCharge, for what it costs besides its particles).
    // True while the particles built since its last initWithName stay
    // within kMaxBuildParticles; past it false, and the first refusal logs
    // one line naming the file the armature came from.
    bool reserveParticles(unsigned int particles);

    static const unsigned int kMaxBuildParticles = 4 * 16384;
    static const unsigned int kParticleSystemCharge = 256;

private:
    WKArmature(const WKArmature&) = delete;
    WKArmature& operator=(const WKArmature&) = delete;

    // Every bone and other child goes (the bone tree unlinked first).
    void releaseBones();
    // Program, server state and blend of the pass.
    void setUpDrawState();
    // The bones' quads into the atlases; false when an atlas could not
    // grow (the pass ends).
    bool drawBones();
    // Draws and clears the quads waiting in the pending atlas.
    void flushPendingQuads();
    bool reserveQuad(WKTextureAtlas* atlas);

    WKArmatureData* m_armatureData;
    WKNode* m_batchNode;
    std::string m_name;
    WKTextureAtlas* m_textureAtlas;
    WKBone* m_parentBone;
    float m_version;
    bool m_armatureTransformDirty;
    WKDictionary* m_boneDic;
    WKArray* m_topBoneList;
    wkBlendFunc m_blendFunc;
    WKPoint m_offsetPoint;
    WKArmatureAnimation* m_animation;
    WKDictionary* m_textureAtlasDic;
    // Armatures built inside this one (at any depth), their bones, and
    // whether a refusal was logged; only the outermost armature counts.
    unsigned int m_nestedArmaturesBuilt;
    unsigned int m_nestedBonesBuilt;
    bool m_nestingRefusalLogged;
    unsigned int m_particlesBuilt;
    bool m_particleRefusalLogged;
};

}  // namespace extension
}  // namespace wick
