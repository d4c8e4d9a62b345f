#include <cmath>
#include <cstdio>

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionManager.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/actions/WKAnimate.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKScheduler.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKParallaxLayer.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "game/actors/AEHero.h"
#include "game/core/GameAudio.h"
#include "game/core/GameRandom.h"
#include "game/gameplay/EnemiesGamePlay.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/level/LevelGenerator.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "game/world/AEMagnet.h"
#include "game/world/AEPowerUp.h"

using namespace gameplay;

namespace {

// The pickups' and the aura's frames change every tenth of a second.
const float kAnimationFrameTime = 0.1f;
// A jump is held at least a tenth of a second, as long as a quick tap of a
// finger lasts: a key or a button let go sooner still makes a hop the eye
// sees.
const float kShortestHoldTime = 0.1f;
const float kLongestRise = 0.75f;
const double kSpeedGain = 0.02;
const float kTopSpeed = 1000.0f;
const float kBackgroundParallax = 0.2f;
// A landing from this many heights of the screen above the ground shakes the
// view by kLandingShake points.
const float kHardLanding = 0.25f;
const float kLandingShake = 4.0f;
// How far below a surface (hero y + this) a platform still catches the hero.
const float kCatchReach = 30.0f;
const float kDeathHeight = 30.0f;
const float kRiseSpeed = 700.0f;
const float kHighRiseSpeed = 1400.0f;
const float kFallSpeed = 700.0f;
const float kJetpackClimb = 300.0f;
const float kJetpackSink = 300.0f;
const float kJetpackCeiling = 1.40625f;
const float kMagnetPull = 1.0f / 50.0f;
const float kPickupRecycleWait = 5.0f;
const int32_t kPickupHeightRedraw = 10;
const float kRecycledPropDrop = 7.0f;

enum RowIndex { kTopRow = 0, kMiddleRow = 1, kGroundRow = 2 };

// The generator's walkers and the layer's bookkeeping of one row.
struct RowParts {
    float (LevelGenerator::*nextHeight)(float);
    AEPlatformType (LevelGenerator::*nextType)();
    int32_t LevelGenerator::*currentType;
    bool LevelGenerator::*gapRun;
};

const RowParts kRowParts[] = {
    {&LevelGenerator::nextTopHeight, &LevelGenerator::nextTopType, &LevelGenerator::topType,
     &LevelGenerator::topGapRun},
    {&LevelGenerator::nextMiddleHeight, &LevelGenerator::nextMiddleType, &LevelGenerator::middleType,
     &LevelGenerator::middleGapRun},
    {&LevelGenerator::nextGroundHeight, &LevelGenerator::nextGroundType, &LevelGenerator::groundType,
     &LevelGenerator::groundGapRun},
};

void moveLeft(wick::WKNode* node, float by) {
    const wick::WKPoint& at = node->getPosition();
    node->setPosition(wick::WKPoint(at.x - by, at.y));
}

}  // namespace

namespace {

// Whole steps in a span of time, at least one (1/60 s steps: six a tenth).
unsigned int stepsIn(float seconds, float step) {
    const float steps = std::round(seconds / step);
    return steps >= 1.0f ? static_cast<unsigned int>(steps) : 1u;
}

}  // namespace

void GamePlayScene::fixedUpdate(float step) {
    // The world moves by the step it is given (the director's fixed step):
    // a longer step is a faster world per step, never a faster clock.
    if (step > 0.0f && std::isfinite(step)) {
        m_step = step;
    }
    // The order a frame of the phone kept: input, actions, then the tick.
    applyPendingInputs();
    m_worldActions->update(m_step);
    updateGame(m_step);
    const unsigned int stepsPerAnimationFrame = stepsIn(kAnimationFrameTime, m_step);
    if (++m_stepsSinceAnimation >= stepsPerAnimationFrame) {
        m_stepsSinceAnimation = 0;
        updateAnimations(m_step * static_cast<float>(stepsPerAnimationFrame));
    }
}

void GamePlayScene::applyPendingInputs() {
    const unsigned int shortestHold = stepsIn(kShortestHoldTime, m_step);
    if (m_stepsSinceJumpPress < shortestHold) {
        m_stepsSinceJumpPress += 1;
    }
    for (const PendingInput& pending : m_pendingInputs) {
        switch (pending.input) {
            case kInputJumpDown:
                // A new press holds on: a release still owed is dropped.
                m_releaseOwed = false;
                tapDownAt(hero->sprite->getPosition());
                m_stepsSinceJumpPress = 0;
                break;
            case kInputJumpUp:
                // One finger let go sooner than the shortest hold: the jump
                // ends once it has been held that long, so a press shorter
                // than a frame or a step still jumps.
                if (pending.touches == 1 && m_stepsSinceJumpPress < shortestHold) {
                    m_releaseOwed = true;
                } else {
                    tapUpAt(hero->sprite->getPosition(), pending.touches);
                }
                break;
            case kInputFire:
                shoot(nullptr);
                break;
            case kInputPause:
                togglePause(nullptr);
                break;
        }
    }
    m_pendingInputs.clear();
    if (m_releaseOwed && m_stepsSinceJumpPress >= shortestHold) {
        m_releaseOwed = false;
        tapUpAt(hero->sprite->getPosition(), 1);
    }
}

void GamePlayScene::updateGame(float /*elapsed*/) {
    // Achievements count in every tick; the rest only in a live run, and
    // while the hero fires only the enemies move.
    checkAchievements();
    if (!isGameRunning || isPaused || hero->powerUp == kPowerUpDead) {
        return;
    }
    if (hero->state == kHeroFiring) {
        enemies->update(m_step);
        return;
    }

    // A rise lasts at most 0.75 s.
    if (jumpCount > 0) {
        thrustTime += m_step;
        if (thrustTime > kLongestRise) {
            thrustTime = 0.0f;
            isThrusting = false;
            hero->state = kHeroLanding;
            hero->runAnimation("landing");
        }
    }

    // The background scrolls at a fifth of the run speed.
    const float backgroundShift = runSpeed * kBackgroundParallax * m_step;
    backgroundLayer->setScroll(
        wick::WKPoint(backgroundLayer->getScroll().x + backgroundShift, backgroundLayer->getScroll().y));

    // Faster, the distance shown, the power-up's clock.
    // The gain is tuned per step of 1/60 s: a step of another length gains
    // in proportion, so the speed grows as fast by the clock.
    const double faster =
        static_cast<double>(runSpeed) + kSpeedGain * static_cast<double>(m_step / wick::kWKDefaultFixedStep);
    runSpeed = faster > kTopSpeed ? kTopSpeed : static_cast<float>(faster);
    showDistance();
    hero->updatePowerUp(m_step);
    endThrustWithoutJetpack();

    // A fall below the screen.
    if (hero->sprite->getPositionY() < kDeathHeight) {
        heroDied();
        return;
    }

    // The rows' last positions and the bonus jewel scroll.
    const float scroll = runSpeed * m_step;
    lastGroundPosition.x -= scroll;
    lastMiddlePosition.x -= scroll;
    lastTopPosition.x -= scroll;
    if (bonusJewel) {
        moveLeft(bonusJewel, scroll);
        if (bonusJewel->getPositionX() < -bonusJewel->boundingBox().size.width) {
            removeChildWithCleanup(bonusJewel, true);
            bonusJewel = nullptr;
        }
    }

    // The rows: support, scroll, recycling.
    bool standsOnAir = false;
    scrollRow<AEAirElement>(kTopRow, &standsOnAir);
    scrollRow<AEAirElement>(kMiddleRow, &standsOnAir);
    scrollRow<AEGroundElementNew>(kGroundRow, &standsOnAir);

    // The enemies; a collision may kill the hero, and the tick runs on.
    if (hero->powerUp != kPowerUpDead) {
        enemies->checkCollisions();
        enemies->update(m_step);
    }

    // Props scroll; those far off the left edge are free again.
    for (unsigned int i = 0; i < obstacles->count(); ++i) {
        wick::WKSprite* rock = static_cast<wick::WKSprite*>(obstacles->objectAtIndex(i));
        if (rock->getOpacity() != 0) {
            moveLeft(rock, scroll);
        }
        if (rock->getPositionX() < -2.0f * rock->boundingBox().size.width) {
            rock->setOpacity(0);
        }
    }
    for (unsigned int i = 0; i < decorations->count(); ++i) {
        wick::WKSprite* decoration = static_cast<wick::WKSprite*>(decorations->objectAtIndex(i));
        moveLeft(decoration, scroll);
        if (decoration->getPositionX() < -2.0f * decoration->boundingBox().size.width) {
            decoration->setOpacity(0);
        }
    }

    // The bonus jewel.
    if (bonusJewel && !jewelTaken && bonusJewel->boundingBox().intersectsRect(hero->sprite->boundingBox())) {
        bonusJewel->stopAllActions();
        jewelTaken = true;
        jewelsCollected += 1;
        GameAudio::playEffectFrom("picking jewel.mp3", bonusJewel);
        bonusJewel->runAction(wick::WKSequence::create(
            wick::WKDelayTime::create(0.1f), wick::WKAnimate::create(jewelPickupAnimation),
            wick::WKCallFunc::create(this, callfunc_selector(GamePlayScene::removeBonusJewel)), nullptr));
        shellsCollected += 10;
        showShells();
    }

    // Pickups, the hero's rise and fall, the aura, the next jewel, the view.
    scrollPickups();
    endThrustWithoutJetpack();
    moveHeroVertically();
    magnetAura->setPosition(hero->sprite->getPosition());
    magnetAura->setRotation(hero->sprite->getRotation());
    magnetAura->setOpacity(hero->powerUp == kPowerUpMagnet ? 255 : 0);
    spawnJewel();
}

void GamePlayScene::updateAnimations(float /*elapsed*/) {
    if (!isGameRunning) {
        return;
    }
    magnetAura->nextFrame();
    for (unsigned int i = 0; i < pickups->count(); ++i) {
        static_cast<AEPowerUp*>(pickups->objectAtIndex(i))->nextFrame();
    }
}

void GamePlayScene::endThrustWithoutJetpack() {
    // Only the jet-pack thrusts without a jump; left set after it ends, the
    // flag would lift the hero without limit.
    if (isThrusting && jumpCount == 0 && hero->powerUp != kPowerUpJetpack) {
        isThrusting = false;
        thrustTime = 0.0f;
    }
}

template <typename Row>
void GamePlayScene::scrollRow(int row, bool* standsOnAir) {
    const bool ground = row == kGroundRow;
    wick::WKArray* elements = row == kTopRow ? topPlatforms : (row == kMiddleRow ? middlePlatforms : groundPlatforms);
    float* lastSlopeOffset =
        row == kTopRow ? &lastTopSlopeOffset : (row == kMiddleRow ? &lastMiddleSlopeOffset : &lastGroundSlopeOffset);
    wick::WKPoint* lastPosition =
        row == kTopRow ? &lastTopPosition : (row == kMiddleRow ? &lastMiddlePosition : &lastGroundPosition);
    float* lastWidth = row == kTopRow ? &lastTopWidth : (row == kMiddleRow ? &lastMiddleWidth : &lastGroundWidth);
    const RowParts& parts = kRowParts[row];
    const float scroll = runSpeed * m_step;

    for (unsigned int i = 0; i < elements->count(); ++i) {
        Row* element = static_cast<Row*>(elements->objectAtIndex(i));

        // Does this element carry the hero?
        const wick::WKPoint heroAt = hero->sprite->getPosition();
        const float left = element->getLeftPosition().x;
        const float right = left + element->getWidth();
        const bool over = left < heroAt.x && heroAt.x < right;
        bool supports;
        float surface = 0.0f;
        if (ground) {
            supports = hero->state != kHeroJumping && !*standsOnAir && over;
            if (supports) {
                surface = element->getGroundHeightAtHero();
            }
        } else {
            supports = element->type != kPlatformGap && hero->state != kHeroJumping &&
                       hero->state != kHeroFlying && hero->powerUp != kPowerUpJetpack && !*standsOnAir && over;
            if (supports) {
                surface = element->getGroundHeightAtHero();
                supports = surface <= heroAt.y + kCatchReach;
            }
        }
        if (supports) {
            if (!ground) {
                *standsOnAir = true;
            }
            const float above = ground ? heroAt.y - surface : heroAt.y + kCatchReach - surface;
            if (above <= kCatchReach) {
                hero->sprite->setRotation(element->getSlopeRotation());
            }
            groundHeight = surface;
            if (heroAt.y < groundHeight) {
                hero->sprite->setPosition(wick::WKPoint(heroAt.x, groundHeight));
            }
        }

        // The scroll.
        element->moveBy(wick::WKPoint(-scroll, 0.0f));

        // Off the left edge: rebuilt behind the rightmost element.
        if (element->getLeftPosition().x < -element->getWidth()) {
            if (ground) {
                distance += 1;
                platformsSinceJewel += 1;
                enemies->platformsSinceSpawn += 1;
            }
            const float height = (levelGenerator->*parts.nextHeight)(*lastSlopeOffset);
            const int32_t previous = levelGenerator->*parts.currentType;
            const int32_t type = (levelGenerator->*parts.nextType)();
            const bool gapFollows = levelGenerator->*parts.gapRun;
            element->resetWithType(type, previous, gapFollows);
            element->moveBy(wick::WKPoint(lastPosition->x + *lastWidth - 1.0f, height));
            *lastSlopeOffset = element->slopeOffset;
            *lastPosition = element->getLeftPosition();
            *lastWidth = element->getWidth();
            if (ground) {
                const int32_t obstacle = levelGenerator->nextObstacle();
                if (type == kPlatformFlat && previous == kPlatformFlat) {
                    placeProp(element, obstacle);
                }
            }
        }
    }
}

template <typename Row>
void GamePlayScene::placeProp(Row* element, int32_t obstacle) {
    wick::WKSprite* rock = nullptr;
    for (unsigned int i = 0; i < obstacles->count() && !rock; ++i) {
        wick::WKSprite* candidate = static_cast<wick::WKSprite*>(obstacles->objectAtIndex(i));
        if (candidate->getOpacity() == 0) {
            rock = candidate;
        }
    }
    if (!rock) {
        return;
    }
    rock->setOpacity(255);
    const char* frame = nullptr;
    switch (obstacle) {
        case 4:
            frame = "Ocstacle1.png";
            break;
        case 3:
            frame = "Ocstacle3.png";
            break;
        case 2:
            frame = "Ocstacle2.png";
            break;
        default:
            break;
    }
    if (frame) {
        if (wick::WKSpriteFrame* shown = wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame)) {
            rock->setDisplayFrame(shown);
        } else {
            wick::WKLog("frame %s is not in the frame cache; the rock keeps its look", frame);
        }
        rock->setPosition(wick::WKPoint(element->getLeftPosition().x,
                                        element->getTopHeight() + rock->boundingBox().size.height / 2.0f -
                                            kRecycledPropDrop));
        return;
    }
    if (obstacle != 0) {
        return;
    }
    // No rock this time: the rock stays where it lies, and a free
    // decoration stands on the element.
    for (unsigned int i = 0; i < decorations->count(); ++i) {
        wick::WKSprite* decoration = static_cast<wick::WKSprite*>(decorations->objectAtIndex(i));
        if (decoration->getOpacity() == 0) {
            decoration->setPosition(wick::WKPoint(element->getLeftPosition().x - element->getWidth(),
                                                  element->getTopHeight() - kRecycledPropDrop));
            decoration->setOpacity(255);
            return;
        }
    }
}

void GamePlayScene::scrollPickups() {
    const float scroll = runSpeed * m_step;
    for (unsigned int i = 0; i < pickups->count(); ++i) {
        AEPowerUp* pickup = static_cast<AEPowerUp*>(pickups->objectAtIndex(i));

        // The magnet draws shells, and only shells.
        if (hero->powerUp == kPowerUpMagnet && pickup->type == kPickupShell) {
            const wick::WKPoint heroAt = hero->sprite->getPosition();
            const wick::WKPoint at = pickup->getPosition();
            pickup->setPosition(wick::WKPoint(at.x + (heroAt.x - at.x) * kMagnetPull,
                                              at.y + (heroAt.y - at.y) * kMagnetPull));
        }

        // The scroll, and the touch of the hero.
        moveLeft(pickup, scroll);
        pickup->logicalX -= scroll;
        if (!pickup->isCollected && pickup->boundingBox().intersectsRect(hero->sprite->boundingBox())) {
            applyPickup(pickup->type);
            pickup->collect();
        }

        // Back in at the right once it is well off the left edge.
        pickupTimer += m_step;
        const float width = pickup->boundingBox().size.width;
        if (pickup->logicalX < -2.0f * width && pickupTimer > kPickupRecycleWait) {
            pickupRecycleCount += 1;
            if (pickupRecycleCount % kPickupHeightRedraw == 0) {
                const uint32_t r = GameRandom::next() % 100;
                pickupHeight = layoutScale * (r < 33 ? 240.0f : (r < 66 ? 520.0f : 760.0f));
            }
            pickup->setPosition(wick::WKPoint(pickupSpawnX, pickupHeight));
            pickup->logicalX = pickupSpawnX;
            const int32_t interval = distance < 300 ? 60 : (distance < 900 ? 150 : (distance < 1800 ? 300 : 450));
            if (distance - lastPowerUpDistance < interval) {
                pickup->setType(kPickupShell);
            } else {
                pickup->setType(levelGenerator->randomPowerUpType());
                lastPowerUpDistance = distance;
            }
            pickupTimer = 0.0f;
            break;
        }
    }
}

void GamePlayScene::applyPickup(int32_t pickupType) {
    switch (pickupType) {
        case kPickupFuel:
            // A fuel can touched in the tick of death would lift the dead
            // hero into flight; the dying hero keeps dying.
            if (hero->powerUp == kPowerUpDead) {
                break;
            }
            jumpCount = 0;
            thrustTime = 0.0f;
            hero->state = kHeroFlying;
            hero->setPowerUp(kPowerUpJetpack);
            hero->runAnimation("Flying");
            break;
        case kPickupHat:
            hero->setPowerUp(kPowerUpHat);
            break;
        case kPickupHighJump:
            hero->setPowerUp(kPowerUpHighJump);
            break;
        case kPickupMagnet:
            hero->setPowerUp(kPowerUpMagnet);
            break;
        case kPickupBullets:
            bulletCount += 5;
            GameAudio::playEffectFrom("collect bullet powerup.mp3", hero->sprite);
            showBullets();
            break;
        case kPickupShell:
            GameAudio::playEffectFrom("collect shell.mp3", hero->sprite);
            shellsCollected += 1;
            showShells();
            break;
        default:
            break;
    }
}

void GamePlayScene::moveHeroVertically() {
    wick::WKSprite* body = hero->sprite;
    const float x = screenWidth / 5.0f;
    const float y = body->getPositionY();
    m_airPeak = hero->state == kHeroWalking || y > m_airPeak ? y : m_airPeak;

    if (hero->powerUp == kPowerUpJetpack) {
        if (isThrusting) {
            const float ceiling = pixelHeight * kJetpackCeiling - hero->boundingBox().size.height / 2.0f;
            float climbed = y + layoutScale * kJetpackClimb * m_step;
            if (climbed > ceiling) {
                climbed = ceiling;
            }
            body->setPosition(wick::WKPoint(x, climbed));
        } else {
            body->setPosition(wick::WKPoint(x, y - kJetpackSink * m_step));
        }
        return;
    }
    if (hero->powerUp == kPowerUpDead) {
        return;
    }
    if (isThrusting) {
        const float speed = hero->powerUp == kPowerUpHighJump ? kHighRiseSpeed : kRiseSpeed;
        body->setPosition(wick::WKPoint(x, y + layoutScale * speed * m_step));
        return;
    }
    if (hero->state != kHeroWalking && hero->state != kHeroLanding) {
        return;
    }
    if (std::fabs(y - groundHeight) >= winSize.height * 0.03125f) {
        if (hero->state != kHeroLanding) {
            hero->state = kHeroLanding;
            hero->runAnimation("landing");
        }
    } else {
        if (hero->state == kHeroLanding) {
            hero->runAnimation("Walking");
            hero->state = kHeroWalking;
            jumpCount = 0;
            wick::WKLog(" ");
            wick::WKLog(" jumpCount = 0");
            GameAudio::playEffect("snail landing on platform.mp3");
            if (m_airPeak - y > kHardLanding * winSize.height) {
                shakeView(kLandingShake);
            }
            m_airPeak = y;
        }
    }
    if (groundHeight < y) {
        float fallen = y - layoutScale * kFallSpeed * m_step;
        if (fallen < groundHeight) {
            fallen = groundHeight;
        }
        body->setPosition(wick::WKPoint(x, fallen));
    }
}
