#pragma once

#include <cstdint>

namespace wick {

class WKObject;
class WKDataVisitor;

// Copy target handed down a class hierarchy: NULL asks for a new object, an
// object means "fill in your base part of this one".
class WKZone {
public:
    explicit WKZone(WKObject* copyObject = nullptr) : m_pCopyObject(copyObject) {}
    WKObject* m_pCopyObject;
};

// Root of the copy protocol. A class that does not override copyWithZone
// cannot be copied: the base returns NULL.
class WKCopying {
public:
    virtual ~WKCopying() {}
    virtual WKObject* copyWithZone(WKZone* pZone);
};

// Manually reference-counted root of every engine object. The creator holds
// the first reference; autorelease hands one reference to the current pool.
// Main thread only: counts are plain integers.
//
// A release that takes the count to 0 while an autorelease pool still lists
// the object, or while something else still holds it (a node's parent that
// lists it among its children, see heldWithoutReference), is one release too
// many: the holder would be left with a freed object and crash later, far
// from the mistake. That release logs the object's class and what still
// holds it, and stops the program (abort), in every build.
class WKObject : public WKCopying {
public:
    WKObject();
    virtual ~WKObject();

    void retain();
    void release();
    WKObject* autorelease();
    WKObject* copy();
    unsigned int retainCount() const { return m_uReference; }

    virtual bool isEqual(const WKObject* pObject);
    virtual void acceptVisitor(WKDataVisitor& visitor);
    virtual void update(float /*dt*/) {}
    // One fixed step of the world, step seconds long (see
    // WKScheduler::scheduleFixedUpdateForTarget). A class scheduled for
    // fixed steps overrides it, without calling this one: this one does
    // nothing but say, once per class, that such a target's steps do
    // nothing (scheduled for them, it has no fixedUpdate of its own).
    virtual void fixedUpdate(float step);

    unsigned int m_uID;
    int m_nLuaID;

protected:
    unsigned int m_uReference;
    unsigned int m_uAutoReleaseCount;

    // What still holds this object as its count reaches 0, when nothing may,
    // with what the holder is to it in *role ("its parent"); null by
    // default. Asked only at that moment, so it may take a look around.
    virtual const WKObject* heldWithoutReference(const char** role) const;

    friend class WKAutoreleasePool;
    friend class WKPoolManager;

private:
    // Logs the release one too many (the class, and the pool or the holder
    // that still holds it) and aborts.
    [[noreturn]] void releasedTooOften(const WKObject* holder, const char* role) const;

public:
    unsigned int autoreleaseCount() const { return m_uAutoReleaseCount; }
};

// Releases and clears a retained member; the pattern used throughout the engine.
#define WK_SAFE_RELEASE(p) do { if (p) { (p)->release(); } } while (0)
#define WK_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#define WK_SAFE_RETAIN(p) do { if (p) { (p)->retain(); } } while (0)
#define WK_SAFE_DELETE(p) do { delete (p); (p) = nullptr; } while (0)
#define WK_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)

// Two-phase construction: allocate, init, autorelease; NULL when init fails.
#define WK_CREATE_FUNC(__TYPE__)            \
    static __TYPE__* create() {             \
        __TYPE__* pRet = new __TYPE__();    \
        if (pRet->init()) {                 \
            pRet->autorelease();            \
            return pRet;                    \
        }                                   \
        delete pRet;                        \
        return nullptr;                     \
    }

}  // namespace wick
