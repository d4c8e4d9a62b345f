#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNode.h"
#include "engine/sprites/WKTextureProtocol.h"

namespace wick {

class WKDictionary;
class WKParticleBatch;
class WKTexture2D;

// One particle. Records are plain data, copied member-wise: a dying
// particle's slot is refilled by the last live record.
struct wkParticle {
    WKPoint pos;       // relative to the emitter (see WKParticleSystem::update)
    WKPoint startPos;  // where the emitter was at the particle's birth
    wkColor4F color;
    wkColor4F deltaColor;  // per second
    float size;
    float deltaSize;
    float rotation;  // degrees, clockwise
    float deltaRotation;
    float timeToLive;         // seconds
    unsigned int atlasIndex;  // its quad in a batch's atlas

    // Gravity mode.
    WKPoint dir;  // velocity, points per second
    float radialAccel;
    float tangentialAccel;

    // Radius mode.
    float angle;         // radians
    float angularSpeed;  // radians per second
    float radius;
    float deltaRadius;
};

typedef enum {
    // Particles fly from the emitter, pulled by gravity and by radial and
    // tangential accelerations.
    kWKParticleModeGravity = 0,
    // Particles circle the emitter while their radius changes.
    kWKParticleModeRadius = 1,
} WKParticleEmitterMode;

typedef enum {
    // Emitted particles keep their place in the world when the node moves.
    kWKPositionTypeFree = 0,
    // Emitted particles keep their place in the parent when the node moves.
    kWKPositionTypeRelative = 1,
    // Emitted particles move with the node.
    kWKPositionTypeGrouped = 2,
} WKParticlePositionType;

// Duration of an emitter that never stops by itself.
const float kWKParticleDurationInfinity = -1.0f;
// End size (or end radius) that keeps the start size (or radius) for life.
const float kWKParticleStartSizeEqualToEndSize = -1.0f;
const float kWKParticleStartRadiusEqualToEndRadius = -1.0f;

// A node that emits short-lived textured squares from its position and
// moves, recolours, resizes and spins each of them over its life.
//
// The system holds the emitter's settings (gravity-mode and radius-mode
// groups are both always present; only the group of the current emitter mode
// is used) and an array of particle records, the first particle-count of
// which are alive. Its update, scheduled at priority 1 by
// initWithTotalParticles, emits at the emission rate up to the total, ages
// and moves every live particle and retires the dead ones; writing a particle
// into a quad and handing the quads to GL are left to a subclass
// (WKParticleSystemQuad, the kind callers create).
//
// Random values come from the C library's rand, shared with the rest of the
// process, so that srand makes a run repeatable.
//
// Systems are read from particle description files: property lists whose
// keys give every setting and name or embed the particle image. A texture
// name taken from a file contributes only its last path component, placed
// in the particle file's own folder; a component that is empty or ".." is
// never looked up.
//
// Main thread only.
class WKParticleSystem : public WKNode, public WKTextureProtocol {
public:
    // The most particles a system holds: what one draw of 16-bit indices
    // shows (kWKTextureAtlasMaxDrawnQuads). A program or a file asking for
    // more gets this many, with one log line naming the file and the count
    // asked for: particles past it would cost their records, quads and
    // simulation every update and never be seen.
    static const unsigned int kMaxTotalParticles = 16384;

    WKParticleSystem();
    ~WKParticleSystem() override;

    // Reads the particle file (name resolved through the file utilities) and
    // initialises from it with the folder part of the given name. False when
    // the file is missing or is not a dictionary, and whenever
    // initWithDictionary fails.
    bool initWithFile(const char* plistFile);
    // Reads every key of a particle description, then the texture. False when
    // "maxParticles" is negative, the particles cannot be allocated, the
    // emitter type is neither 0 nor 1,
    // or an embedded image cannot be decoded (bad base64, data that does not
    // inflate or, gzip, holds more than the size its trailer states: refused
    // at the first byte past it, bytes no decoder recognises); true otherwise, also when the
    // file yields no texture (such a system draws nothing). Each of these
    // refusals, and a named texture that cannot be loaded with no image
    // embedded, is logged with the file's name.
    bool initWithDictionary(WKDictionary* dictionary, const char* dirname);

    // initWithTotalParticles(150).
    bool init() override;

    // Takes the particle file at the full path again for every system in
    // the director's scenes read from it: each takes the file's settings,
    // its texture and its total, and keeps its place, its clock (elapsed
    // time, emission, whether it runs) and the particles alive that fit the
    // total. A file that no longer reads, or would make no system, changes
    // none, with one line naming it. False when no system there comes from
    // the file.
    static bool reloadFile(const std::string& fullPath);

    // One simulation step of dt seconds.
    void update(float dt) override;

    // Each raises the transform-changed flag, then does the node's own work.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setRotation(float rotation) override;

    // Adds one particle unless the system is full.
    bool addParticle();
    // Gives a record its randomised starting values; its atlas index stays.
    void initParticle(wkParticle* particle);
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Emits again; every live particle is retired by the next update.
    void resetSystem();

    virtual WKParticleBatch* getBatchNode() { return m_pBatchNode; }
    // Not retained. Joining a batch numbers every record's atlas index.
    virtual void setBatchNode(WKParticleBatch* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    virtual void setAtlasIndex(unsigned int atlasIndex) { m_uAtlasIndex = atlasIndex; }
    virtual unsigned int getParticleCount() { return m_uParticleCount; }
    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float duration) { m_fDuration = duration; }
    virtual const WKPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const WKPoint& position) { m_tSourcePosition = position; }
    virtual const WKPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const WKPoint& posVar) { m_tPosVar = posVar; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float life) { m_fLife = life; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float lifeVar) { m_fLifeVar = lifeVar; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float angle) { m_fAngle = angle; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float angleVar) { m_fAngleVar = angleVar; }

    // Gravity mode.
    virtual const WKPoint& getGravity() { return m_tGravity; }
    virtual void setGravity(const WKPoint& gravity) { m_tGravity = gravity; }
    virtual float getSpeed() { return m_fSpeed; }
    virtual void setSpeed(float speed) { m_fSpeed = speed; }
    virtual float getSpeedVar() { return m_fSpeedVar; }
    virtual void setSpeedVar(float speedVar) { m_fSpeedVar = speedVar; }
    virtual float getTangentialAccel() { return m_fTangentialAccel; }
    virtual void setTangentialAccel(float accel) { m_fTangentialAccel = accel; }
    virtual float getTangentialAccelVar() { return m_fTangentialAccelVar; }
    virtual void setTangentialAccelVar(float accelVar) { m_fTangentialAccelVar = accelVar; }
    virtual float getRadialAccel() { return m_fRadialAccel; }
    virtual void setRadialAccel(float accel) { m_fRadialAccel = accel; }
    virtual float getRadialAccelVar() { return m_fRadialAccelVar; }
    virtual void setRadialAccelVar(float accelVar) { m_fRadialAccelVar = accelVar; }
    virtual bool getRotationIsDir() { return m_bRotationIsDir; }
    virtual void setRotationIsDir(bool rotationIsDir) { m_bRotationIsDir = rotationIsDir; }

    // Radius mode.
    virtual float getStartRadius() { return m_fStartRadius; }
    virtual void setStartRadius(float radius) { m_fStartRadius = radius; }
    virtual float getStartRadiusVar() { return m_fStartRadiusVar; }
    virtual void setStartRadiusVar(float radiusVar) { m_fStartRadiusVar = radiusVar; }
    virtual float getEndRadius() { return m_fEndRadius; }
    virtual void setEndRadius(float radius) { m_fEndRadius = radius; }
    virtual float getEndRadiusVar() { return m_fEndRadiusVar; }
    virtual void setEndRadiusVar(float radiusVar) { m_fEndRadiusVar = radiusVar; }
    virtual float getRotatePerSecond() { return m_fRotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { m_fRotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() { return m_fRotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { m_fRotatePerSecondVar = degrees; }

    virtual bool isActive() { return m_bIsActive; }
    // True exactly when the blend function is (GL_SRC_ALPHA, GL_ONE).
    virtual bool isBlendAdditive();
    // True: (GL_SRC_ALPHA, GL_ONE). False: (GL_SRC_ALPHA,
    // GL_ONE_MINUS_SRC_ALPHA) for a texture without premultiplied alpha,
    // else (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
    virtual void setBlendAdditive(bool additive);
    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float size) { m_fStartSize = size; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float sizeVar) { m_fStartSizeVar = sizeVar; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float size) { m_fEndSize = size; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float sizeVar) { m_fEndSizeVar = sizeVar; }
    virtual const wkColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const wkColor4F& color) { m_tStartColor = color; }
    virtual const wkColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const wkColor4F& color) { m_tStartColorVar = color; }
    virtual const wkColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const wkColor4F& color) { m_tEndColor = color; }
    virtual const wkColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const wkColor4F& color) { m_tEndColorVar = color; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float spin) { m_fStartSpin = spin; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float spinVar) { m_fStartSpinVar = spinVar; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float spin) { m_fEndSpin = spin; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float spinVar) { m_fEndSpinVar = spinVar; }
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float rate) { m_fEmissionRate = rate; }
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    // Here only within the allocated records; WKParticleSystemQuad grows.
    virtual void setTotalParticles(unsigned int totalParticles);
    WKTexture2D* getTexture() override { return m_pTexture; }
    // Retains the new texture, releases the old one, then updateBlendFunc.
    void setTexture(WKTexture2D* texture) override;
    wkBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(wkBlendFunc blendFunc) override;
    virtual bool isOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool modify) { m_bOpacityModifyRGB = modify; }
    virtual WKParticlePositionType getPositionType() { return m_ePositionType; }
    virtual void setPositionType(WKParticlePositionType type) { m_ePositionType = type; }
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool autoRemove) { m_bIsAutoRemoveOnFinish = autoRemove; }
    virtual WKParticleEmitterMode getEmitterMode() { return m_eEmitterMode; }
    virtual void setEmitterMode(WKParticleEmitterMode mode) { m_eEmitterMode = mode; }

    // Allocates count zeroed records (at most kMaxTotalParticles: a larger
    // count is cut to it with a log line) and resets the emitter defaults (active,
    // premultiplied blend, free positions, gravity mode, no auto-remove), then
    // schedules the update at priority 1. False, with no records and a total
    // of 0, when the records cannot be allocated.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    // Writes one particle at its drawn position; nothing here.
    virtual void updateQuadWithParticle(wkParticle* particle, const WKPoint& newPosition);
    // Hands the quads to GL after a step; nothing here.
    virtual void postStep();
    // update(0): rewrites every live particle's quad without aging it.
    virtual void updateWithNoTime();
    // With a texture: premultiplied textures keep (GL_ONE,
    // GL_ONE_MINUS_SRC_ALPHA) and multiply colours by alpha; others turn it
    // into (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA). Other functions stay.
    virtual void updateBlendFunc();

    // Not in the virtual table.
    const std::string& getPlistFile() const { return m_sPlistFile; }
    float getElapsed() const { return m_fElapsed; }
    float getEmitCounter() const { return m_fEmitCounter; }
    // After an update, the number of quads written.
    unsigned int getParticleIndex() const { return m_uParticleIndex; }
    unsigned int getAllocatedParticles() const { return m_uAllocatedParticles; }
    bool isTransformSystemDirty() const { return m_bTransformSystemDirty; }
    // The records (the first getParticleCount are alive), for batches and tools.
    wkParticle* getParticles() { return m_pParticles; }

protected:
    // The texture named or embedded in a particle description.
    bool initTextureFromDictionary(WKDictionary* dictionary, const char* dirname);
    // Every setting a description gives but the total and the texture; the
    // source position places the node. False, with one line, for an
    // emitter type that is neither mode.
    bool readSettings(WKDictionary* dictionary);
    // reloadFile's work on one system; false when the texture cannot be made.
    bool takeSettings(WKDictionary* dictionary, unsigned int totalParticles);
    // Logs the keys of a description that no reader knows (with the
    // nearest known key when one is close) and the number keys holding
    // something else, which read as 0: one line each, at most a few per
    // description.
    void logMistakenKeys(WKDictionary* dictionary) const;
    // The particle file's full path for log lines.
    const char* sourceName() const;
    // The particle file's full path quoted for a log line, or words saying
    // the system was read from no file.
    std::string quotedSource() const;

    std::string m_sPlistFile;
    float m_fElapsed;

    WKPoint m_tGravity;
    float m_fSpeed;
    float m_fSpeedVar;
    float m_fTangentialAccel;
    float m_fTangentialAccelVar;
    float m_fRadialAccel;
    float m_fRadialAccelVar;
    bool m_bRotationIsDir;

    float m_fStartRadius;
    float m_fStartRadiusVar;
    float m_fEndRadius;
    float m_fEndRadiusVar;
    float m_fRotatePerSecond;
    float m_fRotatePerSecondVar;

    wkParticle* m_pParticles;
    float m_fEmitCounter;
    unsigned int m_uParticleIndex;
    WKParticleBatch* m_pBatchNode;
    unsigned int m_uAtlasIndex;
    bool m_bTransformSystemDirty;
    unsigned int m_uAllocatedParticles;
    bool m_bIsActive;
    unsigned int m_uParticleCount;
    float m_fDuration;
    WKPoint m_tSourcePosition;
    WKPoint m_tPosVar;
    float m_fLife;
    float m_fLifeVar;
    float m_fAngle;
    float m_fAngleVar;
    float m_fStartSize;
    float m_fStartSizeVar;
    float m_fEndSize;
    float m_fEndSizeVar;
    wkColor4F m_tStartColor;
    wkColor4F m_tStartColorVar;
    wkColor4F m_tEndColor;
    wkColor4F m_tEndColorVar;
    float m_fStartSpin;
    float m_fStartSpinVar;
    float m_fEndSpin;
    float m_fEndSpinVar;
    float m_fEmissionRate;
    unsigned int m_uTotalParticles;
    WKTexture2D* m_pTexture;
    wkBlendFunc m_tBlendFunc;
    bool m_bOpacityModifyRGB;
    WKParticlePositionType m_ePositionType;
    bool m_bIsAutoRemoveOnFinish;
    WKParticleEmitterMode m_eEmitterMode;
};

}  // namespace wick
