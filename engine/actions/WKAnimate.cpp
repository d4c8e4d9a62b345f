/*
 * Steps a sprite through an animation's frames as the action's progress runs from 0 to 1.
 * initWithAnimation turns the frames' delay units into m_splitTimes, the start thresholds within
 * one loop, and update folds overall progress into a single loop and shows the frames whose
 * threshold has passed. m_nNextFrame and m_uExecutedLoops carry the position from one update to
 * the next, so startWithTarget resets them for each run. It also keeps the sprite's current image
 * when the animation asks for it, and stop puts that image back.
 */
#include "engine/actions/WKAnimate.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/actions/WKActionCopy.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKAnimationFrame.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"

namespace wick {

WKAnimate::WKAnimate() : m_pAnimation(nullptr), m_nNextFrame(0), m_pOrigFrame(nullptr), m_uExecutedLoops(0) {
    m_fDuration = 0.0f;
}

WKAnimate::~WKAnimate() {
    WK_SAFE_RELEASE(m_pAnimation);
    WK_SAFE_RELEASE(m_pOrigFrame);
}

WKAnimate* WKAnimate::create(WKAnimation* animation) {
    WKAnimate* animate = new WKAnimate();
    if (animate->initWithAnimation(animation)) {
        animate->autorelease();
        return animate;
    }
    delete animate;
    return nullptr;
}

bool WKAnimate::initWithAnimation(WKAnimation* animation) {
    if (!animation) {
        WKLog("WKAnimate: refused a NULL animation");
        return false;
    }
    const float singleDuration = animation->getDuration();
    // getDuration covers one pass, so 0.4 seconds with 3 loops makes an action of 1.2 seconds.
    initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));

    m_nNextFrame = 0;
    setAnimation(animation);
    WK_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    WKArray* frames = animation->getFrames();
    const unsigned int count = frames ? frames->count() : 0;
    m_splitTimes.clear();
    m_splitTimes.reserve(count);

    // Delay per unit 0 makes every split 0 / 0: no frame is ever due.
    const float newUnitOfTimeValue = singleDuration / animation->getTotalDelayUnits();
    float accumUnitsOfTime = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        WKObject* object = frames->data->arr[i];
        if (!object) {
            break;
        }
        // The share is taken before this frame's own units are added, so the first frame is due at
        // 0. Units 1, 2, 1 give the splits 0, 0.25 and 0.75.
        const float value = (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        accumUnitsOfTime += static_cast<WKAnimationFrame*>(object)->getDelayUnits();
        m_splitTimes.push_back(value);
    }
    return true;
}

// The new action gets its own copy of the animation, from which initWithAnimation works out
// duration and splits again. The autorelease balances the reference that copy() hands over, while
// setAnimation takes the one the action keeps.
WKObject* WKAnimate::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKAnimate> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    if (m_pAnimation) {
        into.object()->initWithAnimation(static_cast<WKAnimation*>(m_pAnimation->copy()->autorelease()));
    }
    return into.object();
}

void WKAnimate::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    WK_SAFE_RELEASE_NULL(m_pOrigFrame);

    WKSprite* sprite = dynamic_cast<WKSprite*>(pTarget);
    if (!sprite && pTarget) {
        WKLog("WKAnimate: the target is not a sprite; nothing will be shown");
    }
    if (m_pAnimation && m_pAnimation->getRestoreOriginalFrame() && sprite) {
        // The sprite may let go of this frame once others are shown, so the retain keeps it alive
        // for stop.
        m_pOrigFrame = sprite->displayFrame();
        m_pOrigFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

// The restore still reads m_pTarget, so it runs before control passes to the base class.
void WKAnimate::stop() {
    if (m_pAnimation && m_pAnimation->getRestoreOriginalFrame() && m_pTarget && m_pOrigFrame) {
        if (WKSprite* sprite = dynamic_cast<WKSprite*>(m_pTarget)) {
            sprite->setDisplayFrame(m_pOrigFrame);
        }
    }
    WKActionInterval::stop();
}

void WKAnimate::update(float t) {
    if (!m_pAnimation) {
        return;
    }
    // Progress of exactly 1 skips the folding: with one loop, fmodf would turn it into 0 and the
    // frames still waiting would not be shown.
    if (t < 1.0f) {
        t *= static_cast<float>(m_pAnimation->getLoops());
        // The product can round up to 2^32 for huge loop counts.
        const unsigned int loopNumber = t >= 4294967296.0f ? UINT_MAX : static_cast<unsigned int>(t);
        // With 3 loops, t = 0.5 becomes 1.5: loop 1 exceeds the 0 executed, so the search restarts
        // at frame 0 and the position inside the loop is 0.5.
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    WKSprite* sprite = dynamic_cast<WKSprite*>(m_pTarget);
    WKArray* frames = m_pAnimation->getFrames();
    if (!sprite || !frames) {
        return;
    }
    // Frames added after init have no split time.
    const unsigned int numberOfFrames =
        std::min(frames->count(), static_cast<unsigned int>(m_splitTimes.size()));
    for (unsigned int i = m_nNextFrame; i < numberOfFrames; ++i) {
        // A long step can make several frames due at once. They are set in order, so the latest
        // due one stays visible, and the first frame not yet due ends the search.
        if (m_splitTimes[i] <= t) {
            WKAnimationFrame* frame = static_cast<WKAnimationFrame*>(frames->data->arr[i]);
            sprite->setDisplayFrame(frame->getSpriteFrame());
            m_nNextFrame = i + 1;
        } else {
            break;
        }
    }
}

WKFiniteTimeAction* WKAnimate::reverse() {
    if (!m_pAnimation) {
        return nullptr;
    }
    WKArray* oldArray = m_pAnimation->getFrames();
    const unsigned int count = oldArray ? oldArray->count() : 0;
    WKArray* newArray = WKArray::createWithCapacity(count > 0 ? count : 1);
    // The counter stays one above the index, since an unsigned value cannot drop below 0 to end
    // the loop.
    for (unsigned int i = count; i > 0; --i) {
        WKObject* object = oldArray->data->arr[i - 1];
        if (!object) {
            break;
        }
        WKObject* copy = object->copy();
        copy->autorelease();
        newArray->addObject(copy);
    }
    WKAnimation* newAnimation = WKAnimation::createWithAnimationFrames(newArray, m_pAnimation->getDelayPerUnit(),
                                                                       m_pAnimation->getLoops());
    newAnimation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    // create works out fresh splits for the new order: units 1, 3 split at 0 and 0.25, reversed
    // they split at 0 and 0.75.
    return WKAnimate::create(newAnimation);
}

WKAnimation* WKAnimate::getAnimation() { return m_pAnimation; }

// Retaining the new animation comes before releasing the old one, in case the old one holds the
// last other reference to it. Duration and split times are left as initWithAnimation computed
// them.
void WKAnimate::setAnimation(WKAnimation* animation) {
    if (animation != m_pAnimation) {
        WK_SAFE_RETAIN(animation);
        WK_SAFE_RELEASE(m_pAnimation);
        m_pAnimation = animation;
    }
}

}  // namespace wick
