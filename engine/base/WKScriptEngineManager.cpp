/*
 * Holds the pointer to the current script engine and ties script handlers to the lifetime of entry
 * objects. The manager is made on first use and does not own the engine: purging it leaves the
 * engine alive, and the next sharedManager call starts with none set. An entry looks the engine up
 * only when it is destroyed, so the engine installed at that moment is the one told to drop the
 * handler.
 */
#include "engine/base/WKScriptEngineManager.h"

namespace wick {

static WKScriptEngineManager* s_pSharedScriptEngineManager = nullptr;

WKScriptEngineManager* WKScriptEngineManager::sharedManager() {
    if (!s_pSharedScriptEngineManager) {
        s_pSharedScriptEngineManager = new WKScriptEngineManager();
    }
    return s_pSharedScriptEngineManager;
}

void WKScriptEngineManager::purgeSharedManager() {
    delete s_pSharedScriptEngineManager;
    s_pSharedScriptEngineManager = nullptr;
}

// Counts up from 1, so two entries for the same handler still differ in id.
static int newEntryId() {
    static int s_nNewEntryId = 0;
    return ++s_nNewEntryId;
}

WKScriptHandlerEntry::WKScriptHandlerEntry(int nHandler) : m_nHandler(nHandler) {
    m_nEntryId = newEntryId();
}

WKScriptHandlerEntry* WKScriptHandlerEntry::create(int nHandler) {
    WKScriptHandlerEntry* entry = new WKScriptHandlerEntry(nHandler);
    entry->autorelease();
    return entry;
}

WKScriptHandlerEntry::~WKScriptHandlerEntry() {
    WKScriptEngineProtocol* engine = WKScriptEngineManager::sharedManager()->getScriptEngine();
    if (m_nHandler != 0 && engine) {
        engine->removeScriptHandler(m_nHandler);
    }
    m_nHandler = 0;
}

WKTouchScriptHandlerEntry::WKTouchScriptHandlerEntry(int nHandler)
    : WKScriptHandlerEntry(nHandler), m_bIsMultiTouches(false), m_nPriority(0), m_bSwallowsTouches(false) {}

WKTouchScriptHandlerEntry* WKTouchScriptHandlerEntry::create(int nHandler, bool bIsMultiTouches, int nPriority,
                                                             bool bSwallowsTouches) {
    WKTouchScriptHandlerEntry* entry = new WKTouchScriptHandlerEntry(nHandler);
    entry->m_bIsMultiTouches = bIsMultiTouches;
    entry->m_nPriority = nPriority;
    entry->m_bSwallowsTouches = bSwallowsTouches;
    entry->autorelease();
    return entry;
}

WKTouchScriptHandlerEntry::~WKTouchScriptHandlerEntry() {
    WKScriptEngineProtocol* engine = WKScriptEngineManager::sharedManager()->getScriptEngine();
    if (m_nHandler != 0 && engine) {
        engine->removeScriptHandler(m_nHandler);
    }
    // The base destructor runs next and tests the same field; zeroing it keeps the engine from
    // being told twice to remove one handler.
    m_nHandler = 0;
}

}  // namespace wick
