#pragma once

namespace wick {

class WKObject;
class WKArray;
class WKAutoreleasePool;

// Process-wide stack of autorelease pools. pop drains the top pool; the bottom
// pool is drained but never removed by pop.
class WKPoolManager {
public:
    static WKPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void finalize();
    void push();
    void pop();
    void removeObject(WKObject* pObject);
    void addObject(WKObject* pObject);

    WKAutoreleasePool* getCurReleasePool();
    unsigned int poolCount() const;

    ~WKPoolManager();

private:
    WKPoolManager();

    WKArray* m_pReleasePoolStack;
    WKAutoreleasePool* m_pCurReleasePool;
};

}  // namespace wick
