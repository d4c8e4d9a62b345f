#pragma once

#include "engine/base/WKDataVisitor.h"
#include "engine/base/WKObject.h"

namespace wick {

// An immutable boxed bool, so the value can live in a container.
class WKBool : public WKObject {
public:
    explicit WKBool(bool v) : m_bValue(v) {}
    bool getValue() const { return m_bValue; }

    static WKBool* create(bool v) {
        WKBool* pRet = new WKBool(v);
        pRet->autorelease();
        return pRet;
    }

    WKObject* copyWithZone(WKZone*) override { return new WKBool(m_bValue); }
    void acceptVisitor(WKDataVisitor& visitor) override { visitor.visit(this); }

private:
    bool m_bValue;
};

}  // namespace wick
