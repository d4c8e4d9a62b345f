/*
 * Turns an actor's entry in the animation table into playable animations and runs them by name on
 * its sprite. Loading fills one dictionary with animations; the first run of a name wraps its
 * animation in a sequence that is kept in a second dictionary and reused. The sequence ends by
 * calling back into the actor, where a subclass picks the next pose, so a looping walk is a chain
 * of single runs. The order is init, then loading, then running; once the actor has left the scene
 * both dictionaries are gone and requests to run do nothing.
 */
#include "game/actors/Object.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKAnimate.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/sprites/WKAnimation.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

namespace {

const char* const kAnimationTableFile = "animations.plist";

// Bounds that keep a damaged table from building an endless or huge
// animation: a range of at most this many frame numbers, as many extra passes.
const int64_t kMaxFrames = 1000;
const int64_t kMaxRepeat = 1000;

// The frames 17 to 23 are played once more per repeat pass, after frame 23.
const int64_t kRepeatFrom = 17;
const int64_t kRepeatAfter = 24;

// Frame n of a prefix: three zeros before a one-digit number, two before a longer one.
std::string frameName(const char* prefix, int64_t n) {
    // A longer prefix is cut to fit and stays terminated; the lookup then works on the shortened
    // name.
    char name[512];
    // Prefix "Orc_move_right" with 1 gives "Orc_move_right0001.png", and with 12
    // "Orc_move_right0012.png". The zeros are fixed text, not padding, so 100 gives five digits,
    // "00100".
    std::snprintf(name, sizeof(name), n < 10 ? "%s000%lld.png" : "%s00%lld.png", prefix,
                  static_cast<long long>(n));
    return name;
}

// The named frame from the frame cache, else a frame of the whole image file
// of that name; null (logged) when it is neither.
wick::WKSpriteFrame* frameNamed(const std::string& name) {
    wick::WKSpriteFrame* frame = wick::WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    if (frame) {
        return frame;
    }
    wick::WKTextureCache* textures = wick::WKTextureCache::sharedTextureCache();
    wick::WKTexture2D* texture = textures->addImageQuietly(name.c_str());
    if (!texture) {
        wick::WKLog("actor frame %s is neither a cached frame nor an image (%s); left out", name.c_str(),
                    textures->lastRefusal().c_str());
        return nullptr;
    }
    wick::WKSize size = texture->getContentSize();
    return wick::WKSpriteFrame::createWithTexture(texture, wick::WKRect(0, 0, size.width, size.height));
}

wick::WKString* textEntry(wick::WKDictionary* entry, const char* key) {
    // The cast makes a value of another type look the same as an absent key, so the caller needs
    // one null test for both.
    return dynamic_cast<wick::WKString*>(entry->objectForKey(std::string(key)));
}

// One animation of the table, or null (logged) when its entry is unusable.
wick::WKAnimation* buildAnimation(const char* actor, const char* name, wick::WKObject* value) {
    wick::WKDictionary* entry = dynamic_cast<wick::WKDictionary*>(value);
    if (!entry) {
        wick::WKLog("animation %s of %s is not a dictionary; left out", name, actor);
        return nullptr;
    }
    wick::WKString* prefix = textEntry(entry, "filePrefix");
    wick::WKString* numFramesText = textEntry(entry, "numFrames");
    wick::WKString* startFrameText = textEntry(entry, "startFrame");
    wick::WKString* repeatText = textEntry(entry, "repeat");
    wick::WKString* fpsText = textEntry(entry, "fps");
    if (!prefix || !numFramesText || !startFrameText || !repeatText || !fpsText) {
        wick::WKLog("animation %s of %s lacks one of its five keys; left out", name, actor);
        return nullptr;
    }
    const int64_t numFrames = numFramesText->intValue();
    const int64_t startFrame = startFrameText->intValue();
    int64_t repeat = repeatText->intValue();
    const float fps = fpsText->floatValue();
    // A zero or negative repeat passes and means no extra pass. At both limits the loop below
    // tries at most 1000 + 1000 * 7 = 8000 frames.
    if (numFrames < 1 || numFrames > kMaxFrames || repeat > kMaxRepeat) {
        wick::WKLog("animation %s of %s has %lld frames and %lld repeats; left out", name, actor,
                    static_cast<long long>(numFrames), static_cast<long long>(repeat));
        return nullptr;
    }
    // Written as a negated comparison so that NaN is refused too; zero would make the delay below
    // infinite.
    if (!(fps > 0.0f) || !std::isfinite(fps)) {
        wick::WKLog("animation %s of %s has the rate %s; left out", name, actor, fpsText->getCString());
        return nullptr;
    }

    wick::WKAnimation* animation = wick::WKAnimation::create();
    animation->setDelayPerUnit(1.0f / fps);
    unsigned int frames = 0;
    // Counted in 64 bits: a start frame near the integer limit must not wrap.
    for (int64_t n = startFrame; n < startFrame + numFrames; ++n) {
        // With start 1, 30 frames and repeat 1 this plays 1 to 23, 17 to 23, then 24 to 30: 37
        // frames. The jump happens on reaching 24, before that frame is added, so a range that
        // ends at 23 or starts after 24 ignores the repeat, while one that starts at 24 plays 17
        // to 23 first.
        if (repeat > 0 && n == kRepeatAfter) {
            --repeat;
            n = kRepeatFrom;
        }
        // A missing frame shortens the animation instead of discarding it.
        if (wick::WKSpriteFrame* frame = frameNamed(frameName(prefix->getCString(), n))) {
            animation->addSpriteFrame(frame);
            ++frames;
        }
    }
    if (frames == 0) {
        wick::WKLog("animation %s of %s has no frame; left out", name, actor);
        return nullptr;
    }
    return animation;
}

}  // namespace

Object::Object() : sprite(nullptr), animationTable(nullptr), animationActions(nullptr) {}

Object::~Object() {
    WK_SAFE_RELEASE(animationActions);
    WK_SAFE_RELEASE(animationTable);
}

// Runs before a subclass makes its sprite or loads animations, because it resets all three
// pointers without releasing what they held.
bool Object::init() {
    sprite = nullptr;
    animationTable = nullptr;
    animationActions = new wick::WKDictionary();
    return true;
}

void Object::onExit() {
    // Emptying the cache breaks the actor <-> sequence cycle. The node's own
    // exit processing is deliberately not run.
    if (animationActions) {
        animationActions->removeAllObjects();
        animationActions->release();
        // Null is the mark that runAnimationOnNode and stopAnimationsOnNode test for an actor that
        // has left.
        animationActions = nullptr;
    }
    WK_SAFE_RELEASE_NULL(animationTable);
}

// On failure the table stays empty but not null, so a later run logs the missing name. Sequences
// already cached are not dropped: a name that has been run keeps its old animation after a second
// load.
void Object::loadAnimations(wick::WKString* actorName) {
    WK_SAFE_RELEASE_NULL(animationTable);
    animationTable = new wick::WKDictionary();
    if (!actorName) {
        return;
    }
    const char* actor = actorName->getCString();
    // The file utilities' own line about a file they cannot read is left
    // out: the line below names the file, the reason and what it costs.
    wick::WKFileUtils* files = wick::WKFileUtils::sharedFileUtils();
    std::string path = files->fullPathForFilename(kAnimationTableFile);
    wick::WKDictionary* table = nullptr;
    {
        // The guard lives for this block, so it covers the table read and not the frame loading
        // further down.
        wick::WKFileUtils::QuietNotices quiet;
        table = wick::WKDictionary::createWithContentsOfFile(path.c_str());
    }
    if (!table || table->count() == 0) {
        wick::WKLog("the animation table %s could not be read (%s); %s has no animations", kAnimationTableFile,
                    table ? "it is empty" : files->lastRefusal().c_str(), actor);
        return;
    }
    wick::WKDictionary* animations = dynamic_cast<wick::WKDictionary*>(table->objectForKey(std::string(actor)));
    if (!animations) {
        wick::WKLog("the animation table has no actor %s", actor);
        return;
    }
    wick::WKDictElement* element = nullptr;
    WK_DICT_FOREACH(animations, element) {
        const char* name = element->getStrKey();
        if (!name) {
            continue;
        }
        // An unusable entry costs just that animation; the rest of the actor's set still loads.
        if (wick::WKAnimation* animation = buildAnimation(actor, name, element->getObject())) {
            animationTable->setObject(animation, std::string(name));
        }
    }
}

void Object::runAnimation(wick::WKString* name) {
    runAnimationOnNode(name, sprite);
}

void Object::runAnimation(const char* name) {
    if (name) {
        // A temporary is enough here, since runAnimationOnNode copies the text into its own key.
        wick::WKString text(name);
        runAnimationOnNode(&text, sprite);
    }
}

void Object::runAnimationOnNode(wick::WKString* name, wick::WKNode* target) {
    // After onExit the tables are gone: a late call does nothing.
    if (!animationActions || !name || !target) {
        return;
    }
    const std::string key(name->getCString());
    wick::WKAction* sequence = dynamic_cast<wick::WKAction*>(animationActions->objectForKey(key));
    if (!sequence) {
        wick::WKAnimation* animation =
            animationTable ? dynamic_cast<wick::WKAnimation*>(animationTable->objectForKey(key)) : nullptr;
        if (!animation) {
            wick::WKLog("actor has no animation %s", key.c_str());
            return;
        }
        // The callback comes after the last frame, and nothing here repeats the animation: AEHero
        // and EnemyObject keep walking by running "Walking" again from onAnimationFinished.
        sequence = wick::WKSequence::createWithTwoActions(
            wick::WKAnimate::create(animation), wick::WKCallFunc::create(this, callfunc_selector(Object::animationEnded)));
        animationActions->setObject(sequence, key);
    }
    // Stops the previous pose, or this same sequence if it is still running, before the new start;
    // otherwise two animations would set frames on one node. Actions from elsewhere, such as the
    // hero's power-up fade, are not in the cache and carry on.
    stopAnimationsOnNode(target);
    target->runAction(sequence);
}

void Object::stopAnimationsOnNode(wick::WKNode* target) {
    if (!animationActions || !target) {
        return;
    }
    wick::WKDictElement* element = nullptr;
    WK_DICT_FOREACH(animationActions, element) {
        // No record is kept of which sequence is running, so all cached ones are tried. The static
        // cast holds because runAnimationOnNode stores nothing but sequences here.
        target->stopAction(static_cast<wick::WKAction*>(element->getObject()));
    }
}

void Object::animationEnded() {
    // Passes the actor's own sprite even when the animation ran on another node through
    // runAnimationOnNode.
    onAnimationFinished(sprite);
}

// Without an override an animation plays once and nothing follows it.
void Object::onAnimationFinished(wick::WKNode* animatedSprite) {}

// Answers -1 for a null name, an unknown animation or a table that is not loaded, so callers must
// check the sign before using the result as a time.
float Object::getAnimationDuration(wick::WKString* name) {
    if (!animationTable || !name) {
        return -1.0f;
    }
    wick::WKAnimation* animation =
        dynamic_cast<wick::WKAnimation*>(animationTable->objectForKey(std::string(name->getCString())));
    return animation ? animation->getDuration() : -1.0f;
}

float Object::getAnimationDuration(const char* name) {
    if (!name) {
        return -1.0f;
    }
    wick::WKString text(name);
    return getAnimationDuration(&text);
}
