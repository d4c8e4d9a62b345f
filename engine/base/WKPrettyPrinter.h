#pragma once

#include <string>

#include "base/WKDataVisitor.h"

namespace wick {

// Renders a tree of containers and boxed values as tab-indented text. Visit
// the root with acceptVisitor, then read getResult. Nesting depth and key
// length are unbounded.
class WKPrettyPrinter : public WKDataVisitor {
public:
    explicit WKPrettyPrinter(int indentLevel = 0);

    void clear();
    std::string getResult();
    void setIndentLevel(int indentLevel);

    void visitObject(const WKObject* p) override;
    void visit(const WKBool* p) override;
    void visit(const WKInteger* p) override;
    void visit(const WKFloat* p) override;
    void visit(const WKDouble* p) override;
    void visit(const WKString* p) override;
    void visit(const WKArray* p) override;
    void visit(const WKDictionary* p) override;
    void visit(const WKSet* p) override;

private:
    int _indentLevel;
    std::string _indentStr;
    std::string _result;
};

}  // namespace wick
