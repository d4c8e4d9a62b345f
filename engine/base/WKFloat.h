#pragma once

#include "engine/base/WKDataVisitor.h"
#include "engine/base/WKObject.h"

namespace wick {

// An immutable boxed float, so the value can live in a container.
class WKFloat : public WKObject {
public:
    explicit WKFloat(float v) : m_fValue(v) {}
    float getValue() const { return m_fValue; }

    static WKFloat* create(float v) {
        WKFloat* pRet = new WKFloat(v);
        pRet->autorelease();
        return pRet;
    }

    WKObject* copyWithZone(WKZone*) override { return new WKFloat(m_fValue); }
    void acceptVisitor(WKDataVisitor& visitor) override { visitor.visit(this); }

private:
    float m_fValue;
};

}  // namespace wick
