/*
 * Builds a scene as large as the director's window, and fails when there is no director to ask.
 */
#include "engine/nodes/WKScene.h"

#include "engine/director/WKDirector.h"

namespace wick {

WKScene::WKScene() {
    // The anchor still marks the middle, while the position refers to the lower-left corner.
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(WKPoint(0.5f, 0.5f));
}

WKScene::~WKScene() {}

WKScene* WKScene::create() {
    WKScene* pRet = new WKScene();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool WKScene::init() {
    WKDirector* pDirector = WKDirector::sharedDirector();
    if (!pDirector) {
        return false;
    }
    setContentSize(pDirector->getWinSize());
    return true;
}

}  // namespace wick
