#pragma once

#include "engine/base/WKDataVisitor.h"
#include "engine/base/WKObject.h"

namespace wick {

// An immutable boxed int, so a number can live in a container.
class WKInteger : public WKObject {
public:
    explicit WKInteger(int v) : m_nValue(v) {}
    int getValue() const { return m_nValue; }

    static WKInteger* create(int v) {
        WKInteger* pRet = new WKInteger(v);
        pRet->autorelease();
        return pRet;
    }

    WKObject* copyWithZone(WKZone*) override { return new WKInteger(m_nValue); }
    void acceptVisitor(WKDataVisitor& visitor) override { visitor.visit(this); }

private:
    int m_nValue;
};

}  // namespace wick
