/*
 * Keeps a reference-counted array of animation frames together with the time per delay unit, a
 * loop count and a restore flag. The running sum of the frames' delay units is kept beside the
 * array, grown as frames are added, so the duration is a single multiplication rather than a walk
 * over the frames. Both factories return autoreleased objects, which a caller has to retain to
 * keep.
 */
#include "engine/sprites/WKAnimation.h"

#include "engine/actions/WKActionCopy.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/sprites/WKAnimationFrame.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"

namespace wick {

WKAnimation::WKAnimation()
    : m_fTotalDelayUnits(0.0f),
      m_fDelayPerUnit(0.0f),
      m_pFrames(nullptr),
      m_bRestoreOriginalFrame(false),
      m_uLoops(0) {}

WKAnimation::~WKAnimation() { WK_SAFE_RELEASE(m_pFrames); }

WKAnimation* WKAnimation::create() {
    WKAnimation* animation = new WKAnimation();
    animation->init();
    animation->autorelease();
    return animation;
}

// Skips init, since the other initialiser sets the loop count, the delay and the array itself;
// loops is stored as given, 0 included.
WKAnimation* WKAnimation::createWithAnimationFrames(WKArray* arrayOfAnimationFrames, float delayPerUnit,
                                                    unsigned int loops) {
    WKAnimation* animation = new WKAnimation();
    animation->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool WKAnimation::init() {
    m_uLoops = 1;
    m_fDelayPerUnit = 0.0f;
    setFrames(WKArray::create());
    return true;
}

// Builds a new array holding the same frame objects, so later additions to the caller's array do
// not reach this animation.
bool WKAnimation::initWithAnimationFrames(WKArray* arrayOfAnimationFrames, float delayPerUnit,
                                          unsigned int loops) {
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;

    // Held: it may be this animation's own array, which setFrames lets go of.
    WK_SAFE_RETAIN(arrayOfAnimationFrames);
    const unsigned int count = arrayOfAnimationFrames ? arrayOfAnimationFrames->count() : 0;
    // The capacity asked for is at least 1, even for a null or empty input.
    WKArray* frames = WKArray::createWithCapacity(count > 0 ? count : 1);
    // The new array is autoreleased, and setFrames retains it; it can be filled afterwards because
    // the member points at the same object.
    setFrames(frames);
    for (unsigned int i = 0; i < count; ++i) {
        WKObject* object = arrayOfAnimationFrames->data->arr[i];
        // A null entry ends the copy, and entries after it are not looked at.
        if (!object) {
            break;
        }
        WKAnimationFrame* frame = static_cast<WKAnimationFrame*>(object);
        frames->addObject(frame);
        // Frames may last different numbers of units: 1, 2 and 1 add 4 to the total.
        m_fTotalDelayUnits += frame->getDelayUnits();
    }
    WK_SAFE_RELEASE(arrayOfAnimationFrames);
    return true;
}

void WKAnimation::addSpriteFrame(WKSpriteFrame* spriteFrame) {
    if (!spriteFrame) {
        // The frame is most often a lookup by name that missed, just before.
        const std::string& missing = WKSpriteFrameCache::sharedSpriteFrameCache()->lastMissingName();
        // The number is counted from 1: with three frames held, the refused one is reported as
        // frame 4.
        WKLog("WKAnimation::addSpriteFrame: ignored a NULL sprite frame, which would have been frame %u%s%s",
              (m_pFrames ? m_pFrames->count() : 0) + 1,
              missing.empty() ? "" : "; the last name the sprite-frame cache held no frame of: ",
              missing.empty() ? "" : HostQuote::quoted(missing).c_str());
        return;
    }
    // An animation constructed without init has no array yet.
    if (!m_pFrames) {
        setFrames(WKArray::create());
    }
    // A frame added this way lasts exactly one unit, which the total below has to match.
    WKAnimationFrame* frame = WKAnimationFrame::createWithSpriteFrame(spriteFrame, 1.0f, nullptr);
    m_pFrames->addObject(frame);
    m_fTotalDelayUnits += 1.0f;
}

// The copy gets its own array but shares the frame objects, so changing a frame shows in both
// animations. The restore flag is not an argument of the initialiser and is set separately.
WKObject* WKAnimation::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKAnimation> into(pZone);
    WKAnimation* copy = into.object();
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

float WKAnimation::getTotalDelayUnits() { return m_fTotalDelayUnits; }
float WKAnimation::getDelayPerUnit() { return m_fDelayPerUnit; }
void WKAnimation::setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
// Length of one pass, with loops not counted: 4 units at 0.25 each give 1.0.
float WKAnimation::getDuration() { return m_fTotalDelayUnits * m_fDelayPerUnit; }
WKArray* WKAnimation::getFrames() { return m_pFrames; }

// Replaces the array only; the total of delay units stays as it was. Retaining before releasing
// keeps the new array alive even if the old one held the last reference to it.
void WKAnimation::setFrames(WKArray* frames) {
    if (frames != m_pFrames) {
        WK_SAFE_RETAIN(frames);
        WK_SAFE_RELEASE(m_pFrames);
        m_pFrames = frames;
    }
}

bool WKAnimation::getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
void WKAnimation::setRestoreOriginalFrame(bool restoreOriginalFrame) { m_bRestoreOriginalFrame = restoreOriginalFrame; }
unsigned int WKAnimation::getLoops() { return m_uLoops; }
void WKAnimation::setLoops(unsigned int loops) { m_uLoops = loops; }

}  // namespace wick
