#pragma once

#include <string>

#include "engine/base/WKDataVisitor.h"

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
    // "<open>" on a line of its own, the entries one level deeper one to a
    // line, then the closing text at the outer indent. `entries` is called
    // with a function that prints one entry: its label, then its value.
    template <typename Entries>
    void printContainer(const char* open, const char* close, Entries entries);

    int _indentLevel;
    std::string _indentStr;
    std::string _result;
};

}  // namespace wick
