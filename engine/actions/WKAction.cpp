/*
 * Defaults for the action base classes: a plain action ignores its frame steps and counts as done
 * at once, so visible behaviour has to come from subclasses.
 */
#include "engine/actions/WKAction.h"

#include "engine/actions/WKActionCopy.h"

namespace wick {

WKAction::WKAction() : m_pOriginalTarget(nullptr), m_pTarget(nullptr), m_nTag(-1) {}

WKAction::~WKAction() {}

WKAction* WKAction::create() {
    WKAction* pRet = new WKAction();
    pRet->autorelease();
    return pRet;
}

WKObject* WKAction::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKAction> into(pZone);
    into.object()->m_nTag = m_nTag;
    return into.object();
}

void WKAction::update(float) {}

bool WKAction::isDone() {
    return true;
}

void WKAction::startWithTarget(WKNode* pTarget) {
    m_pOriginalTarget = m_pTarget = pTarget;
}

void WKAction::stop() {
    m_pTarget = nullptr;
}

void WKAction::step(float) {}

WKFiniteTimeAction::WKFiniteTimeAction() : m_fDuration(0.0f) {}

WKFiniteTimeAction::~WKFiniteTimeAction() {}

WKObject* WKFiniteTimeAction::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKFiniteTimeAction> into(pZone);
    // Handing on into.zone() rather than pZone makes the base write the tag into this same object;
    // with a null pZone it would create a second one.
    WKAction::copyWithZone(into.zone());
    into.object()->m_fDuration = m_fDuration;
    return into.object();
}

WKFiniteTimeAction* WKFiniteTimeAction::reverse() {
    return nullptr;
}

}  // namespace wick
