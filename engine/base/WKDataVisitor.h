#pragma once

namespace wick {

class WKObject;
class WKBool;
class WKInteger;
class WKFloat;
class WKDouble;
class WKString;
class WKArray;
class WKDictionary;
class WKSet;

// Double-dispatch visitor over containers and boxed values. Each value type's
// acceptVisitor calls the overload of its own type; anything else arrives at
// visitObject. A visitor handles every type.
class WKDataVisitor {
public:
    virtual ~WKDataVisitor() {}
    virtual void visitObject(const WKObject* p) = 0;
    virtual void visit(const WKBool* p) = 0;
    virtual void visit(const WKInteger* p) = 0;
    virtual void visit(const WKFloat* p) = 0;
    virtual void visit(const WKDouble* p) = 0;
    virtual void visit(const WKString* p) = 0;
    virtual void visit(const WKArray* p) = 0;
    virtual void visit(const WKDictionary* p) = 0;
    virtual void visit(const WKSet* p) = 0;
};

}  // namespace wick
