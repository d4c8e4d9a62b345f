#pragma once

#include "engine/base/WKDataVisitor.h"
#include "engine/base/WKObject.h"

namespace wick {

// An immutable boxed double, so the value can live in a container.
class WKDouble : public WKObject {
public:
    explicit WKDouble(double v) : m_dValue(v) {}
    double getValue() const { return m_dValue; }

    static WKDouble* create(double v) {
        WKDouble* pRet = new WKDouble(v);
        pRet->autorelease();
        return pRet;
    }

    WKObject* copyWithZone(WKZone*) override { return new WKDouble(m_dValue); }
    void acceptVisitor(WKDataVisitor& visitor) override { visitor.visit(this); }

private:
    double m_dValue;
};

}  // namespace wick
