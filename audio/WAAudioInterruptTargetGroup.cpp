/*
 * Fans one mute or enable switch out to a list of targets, keeping its own copy of both values so
 * that late joiners can be brought into line. The group offers the same interface as its targets,
 * so groups can be nested and a switch travels down through them. init must run first, since
 * without the list no target is accepted.
 */
#include "audio/WAAudioInterruptTargetGroup.h"

#include "engine/base/WKArray.h"

namespace wick {

WAAudioInterruptTargetGroup::WAAudioInterruptTargetGroup() : mute_(false), enabled_(true), children_(nullptr) {}

WAAudioInterruptTargetGroup::~WAAudioInterruptTargetGroup() {
    WK_SAFE_RELEASE(children_);
}

bool WAAudioInterruptTargetGroup::init() {
    mute_ = false;
    enabled_ = true;
    WK_SAFE_RELEASE(children_);
    children_ = new WKArray(32);
    return true;
}

void WAAudioInterruptTargetGroup::addAudioInterruptTarget(WKObject* interruptibleTarget) {
    WAAudioInterruptProtocol* target = dynamic_cast<WAAudioInterruptProtocol*>(interruptibleTarget);
    if (!target || !children_) {
        return;
    }
    // The target is brought to the group's state first, as later changes pass on only values that
    // differ from the group's own.
    target->setMute(mute_);
    target->setEnabled(enabled_);
    children_->addObject(interruptibleTarget);
}

void WAAudioInterruptTargetGroup::removeAudioInterruptTarget(WKObject* interruptibleTarget) {
    // The removed target keeps the switches the group last gave it.
    if (children_ && interruptibleTarget) {
        children_->removeObject(interruptibleTarget);
    }
}

unsigned int WAAudioInterruptTargetGroup::targetCount() const {
    return children_ ? children_->count() : 0;
}

void WAAudioInterruptTargetGroup::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    // Stored before the targets are told, so a group reached again through nesting returns at the
    // equality test instead of recursing without end.
    mute_ = muteValue;
    for (unsigned int i = 0; children_ && i < children_->count(); ++i) {
        // The cast needs no null check: addAudioInterruptTarget is the one place that adds to the
        // list, and it refuses objects without the interface.
        dynamic_cast<WAAudioInterruptProtocol*>(children_->objectAtIndex(i))->setMute(muteValue);
    }
}

void WAAudioInterruptTargetGroup::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    for (unsigned int i = 0; children_ && i < children_->count(); ++i) {
        dynamic_cast<WAAudioInterruptProtocol*>(children_->objectAtIndex(i))->setEnabled(enabledValue);
    }
}

}  // namespace wick
