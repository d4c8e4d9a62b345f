#include "game/actors/EnemyObject.h"

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/actors/AEHero.h"
#include "game/core/GameAudio.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/level/AEPlatformType.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "game/world/WorldClock.h"

namespace {

// The run's gameplay layer, not retained: set by every enemy made, read by
// all of them (its hero, speed, scale and rows; its kill count).
GamePlayScene* gameScene = nullptr;

// The look of each kind: its animation set and the frame it starts from.
struct EnemyKind {
    const char* animationSet;
    const char* firstFrame;
};

// The worm starts from the bubble's frame; its "Walking" replaces it at once,
// but its stand height is measured from that first frame.
const EnemyKind kKinds[] = {
    {"Bug", "MayBug_Move0001.png"},
    {"Worm", "Bubble_move0001.png"},
    {"Bubble", "Bubble_move0001.png"},
    {"Orc", "Orc_move_right0001.png"},
};

const EnemyKind& kindOf(int32_t type) {
    if (type < kEnemyBug || type > kEnemyOrc) {
        return kKinds[kEnemyBug];
    }
    return kKinds[type];
}

// The bug's body sits off-centre in its frame: the anchor moves with the way
// it faces.
const wick::WKPoint kBugFacingLeft(0.7f, 0.5f);
const wick::WKPoint kBugFacingRight(0.3f, 0.5f);

const float kStartSpeed = 30.0f;
// The patrol keeps this far from the ends of its run.
const float kBoundInset = 10.0f;
// Height of an enemy that stands on nothing.
const float kNoSurfaceHeight = 100.0f;
// The sprite's position stands this fraction of the window height lower
// than half its height above the surface.
const float kStandSink = 0.025f;
// Vertical follow: a step of this much per update, or a snap within reach.
const float kFollowStep = 2.0f;
const float kFollowReach = 5.0f;
// A dying enemy jumps up this much (times the scale) as it starts to die.
const float kDeathHop = 15.0f;
// A gap ahead ends the patrol this far before its left edge.
const float kGapMargin = 2.0f;

// The enemy's bullet box, in window fractions around the sprite's position.
const float kBoxLeft = 0.0375f;
const float kBoxWidth = 0.125f;
const float kBoxBelow = 1.0f / 12.0f;
const float kBoxHeight = 1.0f / 6.0f;
// A bullet's box: its size in points, its corner in window fractions.
const float kBulletLeft = 0.025f;
const float kBulletBelow = 1.0f / 48.0f;
const float kBulletWidth = 40.0f;
const float kBulletHeight = 20.0f;

const char* const kHitSound = "bullet destroys enemy.mp3";

// A platform element of either row, asked the same questions. Anything else
// in a row is not walkable.
class RowElement {
public:
    explicit RowElement(wick::WKObject* object)
        : m_ground(dynamic_cast<AEGroundElementNew*>(object)),
          m_air(m_ground ? nullptr : dynamic_cast<AEAirElement*>(object)) {}

    bool isElement() const { return m_ground || m_air; }
    bool isGap() const { return !isElement() || type() == kPlatformGap; }
    int32_t type() const { return m_ground ? m_ground->type : m_air->type; }
    float left() const { return m_ground ? m_ground->getLeftPosition().x : m_air->getLeftPosition().x; }
    float width() const { return m_ground ? m_ground->getWidth() : m_air->getWidth(); }
    float heightFor(wick::WKNode* node, float standOffset) const {
        return m_ground ? m_ground->getGroundHeightForNode(node, standOffset)
                        : m_air->getGroundHeightForNode(node, standOffset);
    }

private:
    AEGroundElementNew* m_ground;
    AEAirElement* m_air;
};

}  // namespace

EnemyObject::EnemyObject()
    : onAirPlatform(false),
      status(kEnemyAlive),
      type(kEnemyBug),
      leftBound(0.0f),
      rightBound(0.0f),
      speed(0.0f),
      standOffset(0.0f),
      platforms(nullptr) {}

EnemyObject::~EnemyObject() {
    removeAllChildrenWithCleanup(true);
    if (platforms) {
        platforms->removeAllObjects();
        platforms->release();
    }
}

bool EnemyObject::initWithType(int32_t enemyType, GamePlayScene* layer) {
    winSize = wick::WKDirector::sharedDirector()->getWinSize();
    init();
    status = kEnemyAlive;
    speed = kStartSpeed;
    type = enemyType;
    onAirPlatform = false;
    gameScene = layer;
    createSprite();
    placeOnPlatforms();
    runAnimation("Walking");
    return true;
}

void EnemyObject::createSprite() {
    const EnemyKind& kind = kindOf(type);
    wick::WKString animationSet(kind.animationSet);
    loadAnimations(&animationSet);

    wick::WKSpriteFrame* frame = wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kind.firstFrame);
    if (frame) {
        sprite = wick::WKSprite::createWithSpriteFrame(frame);
    } else {
        // A damaged resource folder: an enemy that shows nothing but walks.
        wick::WKLog("enemy frame %s is not in the frame cache; the enemy shows nothing", kind.firstFrame);
        sprite = wick::WKSprite::create();
    }
    WorldClock::follow(sprite);
    sprite->setScale(gameScene ? gameScene->scaleFactor : 1.0f);
    if (type == kEnemyBug) {
        sprite->setAnchorPoint(kBugFacingLeft);
    }
    sprite->setFlipX(true);
    addChild(sprite);
}

void EnemyObject::placeOnPlatforms() {
    if (platforms) {
        platforms->removeAllObjects();
        platforms->release();
    }
    platforms = new wick::WKArray();
    standOffset = sprite->boundingBox().size.height / 2.0f - winSize.height * kStandSink;

    const uint32_t r = GameRandom::next() % 10;
    wick::WKArray* row = nullptr;
    if (r <= 3) {
        row = gameScene ? gameScene->topPlatforms : nullptr;
        onAirPlatform = true;
    } else if (r <= 7) {
        row = gameScene ? gameScene->middlePlatforms : nullptr;
        onAirPlatform = true;
    } else {
        row = gameScene ? gameScene->groundPlatforms : nullptr;
        onAirPlatform = false;
    }

    // The run that starts at the leftmost walkable element right of the
    // screen, in array order up to the first gap or the first element that
    // lies left of its start.
    leftBound = 9999.0f;
    rightBound = 0.0f;
    const unsigned int count = row ? row->count() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        const RowElement element(row->objectAtIndex(i));
        if (element.isGap() || !(element.left() > winSize.width) || !(element.left() < leftBound)) {
            continue;
        }
        platforms->removeAllObjects();
        leftBound = rightBound = element.left();
        for (unsigned int j = i; j < count; ++j) {
            const RowElement next(row->objectAtIndex(j));
            if (next.isGap() || !(leftBound <= next.left())) {
                break;
            }
            platforms->addObject(row->objectAtIndex(j));
            rightBound += next.width();
        }
    }
    if (platforms->count() == 0) {
        wick::WKLog("No Air Platform Found for Enemy");
    }
    leftBound += kBoundInset;
    rightBound -= kBoundInset;

    sprite->setPosition(wick::WKPoint(rightBound, kNoSurfaceHeight));
    sprite->setPosition(wick::WKPoint(rightBound, getPositionY()));
}

float EnemyObject::getPositionY() {
    const float x = sprite ? sprite->getPositionX() : 0.0f;
    float height = 0.0f;
    for (unsigned int i = 0; platforms && sprite && i < platforms->count(); ++i) {
        const RowElement element(platforms->objectAtIndex(i));
        if (!element.isElement()) {
            continue;
        }
        const float left = element.left();
        if (left < x && x < left + element.width()) {
            height = element.heightFor(sprite, standOffset);
            break;
        }
    }
    if (height == 0.0f) {
        wick::WKLog("Setting height to 100");
        return kNoSurfaceHeight;
    }
    return height;
}

bool EnemyObject::updateEnemy(float dt) {
    if (status == kEnemyDead) {
        return true;
    }
    if (!gameScene || !sprite) {
        return false;
    }
    if (status == kEnemyAlive && checkBulletHit()) {
        return false;
    }
    // The world stands still while the hero fires.
    if (gameScene->hero && gameScene->hero->state == kHeroFiring) {
        return false;
    }

    const float scroll = gameScene->runSpeed * dt;
    leftBound -= scroll;
    rightBound -= scroll;
    clipToGaps();

    float x = sprite->getPositionX() - scroll - speed * dt;
    if (x < 0.0f) {
        wick::WKLog("Remove Enemy");
        return true;
    }
    if (x <= leftBound) {
        x = leftBound;
        sprite->setFlipX(false);
        speed = -speed;
        if (type == kEnemyBug) {
            sprite->setAnchorPoint(kBugFacingRight);
        }
    } else if (x >= rightBound) {
        x = rightBound;
        sprite->setFlipX(true);
        speed = -speed;
        if (type == kEnemyBug) {
            sprite->setAnchorPoint(kBugFacingLeft);
        }
    }

    sprite->setPosition(wick::WKPoint(x, sprite->getPositionY()));
    const float h = getPositionY();
    float y = sprite->getPositionY();
    if (h > y + kFollowReach) {
        y += kFollowStep;
    } else if (y < h) {
        y = h;
    } else if (h < y - kFollowReach) {
        y -= kFollowStep;
    } else if (h < y) {
        y = h;
    }
    sprite->setPosition(wick::WKPoint(x, y));
    return false;
}

void EnemyObject::clipToGaps() {
    const float x = sprite ? sprite->getPositionX() : 0.0f;
    for (unsigned int i = 0; platforms && i < platforms->count(); ++i) {
        const RowElement element(platforms->objectAtIndex(i));
        if (!element.isElement() || element.type() != kPlatformGap) {
            continue;
        }
        // An element recycled into a gap after the enemy was placed: the
        // patrol ends at it, whatever the bound was before.
        const float left = element.left();
        if (left <= x) {
            if (left + element.width() < x) {
                leftBound = left + element.width();
            }
        } else {
            rightBound = left - kGapMargin;
        }
    }
}

bool EnemyObject::checkBulletHit() {
    AEHero* hero = gameScene ? gameScene->hero : nullptr;
    if (!hero || !hero->bullets || !sprite) {
        return false;
    }
    const wick::WKPoint& e = sprite->getPosition();
    const wick::WKRect body(e.x - winSize.width * kBoxLeft, e.y - winSize.height * kBoxBelow,
                            winSize.width * kBoxWidth, winSize.height * kBoxHeight);
    // Newest bullet first.
    for (unsigned int i = 0; i < hero->bullets->count(); ++i) {
        wick::WKSprite* bullet = static_cast<wick::WKSprite*>(hero->bullets->objectAtIndex(i));
        const wick::WKPoint& b = bullet->getPosition();
        const wick::WKRect box(b.x - winSize.width * kBulletLeft, b.y - winSize.height * kBulletBelow, kBulletWidth,
                               kBulletHeight);
        if (box.intersectsRect(body)) {
            gameScene->kills += 1;
            hero->bulletHit(bullet);
            kill();
            return true;
        }
    }
    return false;
}

void EnemyObject::onAnimationFinished(wick::WKNode* /*animatedSprite*/) {
    if (status == kEnemyAlive) {
        runAnimation("Walking");
    } else if (status == kEnemyDying) {
        status = kEnemyDead;
    }
}

void EnemyObject::kill() {
    speed = 0.0f;
    GameAudio::playEffectFrom(kHitSound, sprite);
    status = kEnemyDying;
    if (!sprite) {
        return;
    }
    sprite->stopAllActions();
    runAnimation("Dying");
    const float scale = gameScene ? gameScene->scaleFactor : 1.0f;
    sprite->setPosition(wick::WKPoint(sprite->getPositionX(), sprite->getPositionY() + kDeathHop * scale));
}
