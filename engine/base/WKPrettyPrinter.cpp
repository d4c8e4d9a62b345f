/*
 * Turns a tree of boxed values into text by double dispatch: acceptVisitor on a value calls back
 * the visit overload for its type, which appends to _result. Scalars append directly; containers
 * go through printContainer, which renders each element with a separate child printer and pastes
 * in its text. Output accumulates across visits until clear, which leaves the indent level as it
 * was.
 */
#include "engine/base/WKPrettyPrinter.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/WKArray.h"
#include "engine/base/WKBool.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKDouble.h"
#include "engine/base/WKFloat.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKSet.h"
#include "engine/base/WKString.h"

namespace wick {

namespace {

// Sized to the result, so a huge double or a long key is never cut.
void appendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Runs the format twice, first to measure and then to write; the first pass uses up ap, hence the
// copy. The extra byte holds the terminator and is then cut off: 42 under %d gives len 2, growth
// by 3 and a trim back to 2. A failed format or an empty result appends nothing.
void appendFormat(std::string& out, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    va_copy(ap2, ap);
    int len = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    if (len > 0) {
        size_t start = out.size();
        out.resize(start + static_cast<size_t>(len) + 1);
        std::vsnprintf(&out[start], static_cast<size_t>(len) + 1, format, ap2);
        out.resize(start + static_cast<size_t>(len));
    }
    va_end(ap2);
}

// The child's whole text, as a fresh printer one level deeper sees it.
std::string printChild(WKObject* pObj, int level) {
    WKPrettyPrinter child(level);
    pObj->acceptVisitor(child);
    return child.getResult();
}

}  // namespace

WKPrettyPrinter::WKPrettyPrinter(int indentLevel) : _indentLevel(0) {
    setIndentLevel(indentLevel);
}

void WKPrettyPrinter::clear() {
    _result.clear();
}

std::string WKPrettyPrinter::getResult() {
    return _result;
}

void WKPrettyPrinter::setIndentLevel(int indentLevel) {
    _indentLevel = indentLevel;
    // A negative level indents like 0; cast directly, it would ask for a huge string.
    _indentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0u, '\t');
}

// Reached by classes that keep WKObject's acceptVisitor; they show only as an address.
void WKPrettyPrinter::visitObject(const WKObject* p) {
    appendFormat(_result, "%p", static_cast<const void*>(p));
}

void WKPrettyPrinter::visit(const WKBool* p) {
    _result += p->getValue() ? "true" : "false";
}

void WKPrettyPrinter::visit(const WKInteger* p) {
    appendFormat(_result, "%d", p->getValue());
}

void WKPrettyPrinter::visit(const WKFloat* p) {
    appendFormat(_result, "%f", static_cast<double>(p->getValue()));
}

void WKPrettyPrinter::visit(const WKDouble* p) {
    appendFormat(_result, "%lf", p->getValue());
}

void WKPrettyPrinter::visit(const WKString* p) {
    _result += p->getCString();
}

template <typename Entries>
void WKPrettyPrinter::printContainer(const char* open, const char* close, Entries entries) {
    // The leading newline puts a nested container's opening tag below its label instead of beside
    // it. With no entries, a blank line is left between the tags.
    _result += "\n";
    _result += _indentStr;
    _result += open;
    _result += "\n";

    const std::string outerIndent = _indentStr;
    setIndentLevel(_indentLevel + 1);
    bool first = true;
    entries([&](const std::string& label, WKObject* value) {
        if (!first) {
            _result += "\n";
        }
        first = false;
        _result += _indentStr;
        _result += label;
        // _indentLevel is already raised here, so a nested container's tags line up with this
        // entry's label.
        _result += printChild(value, _indentLevel);
    });
    setIndentLevel(_indentLevel - 1);

    _result += "\n";
    _result += outerIndent;
    _result += close;
}

void WKPrettyPrinter::visit(const WKArray* p) {
    printContainer("<array>", "</array>", [p](auto entry) {
        int i = 0;
        WKObject* obj = nullptr;
        WK_ARRAY_FOREACH(p, obj) {
            std::string label;
            // Pads to at least two digits: 7 gives "07: ", 100 gives "100: ".
            appendFormat(label, "%02d: ", i);
            entry(label, obj);
            ++i;
        }
    });
}

void WKPrettyPrinter::visit(const WKDictionary* p) {
    printContainer("<dict>", "</dict>", [p](auto entry) {
        WKDictElement* element = nullptr;
        WK_DICT_FOREACH(p, element) {
            entry(std::string(element->getStrKey()) + ": ", element->getObject());
        }
    });
}

void WKPrettyPrinter::visit(const WKSet* p) {
    printContainer("<set>", "</set>\n", [p](auto entry) {
        // A null set prints as an empty one.
        if (p != nullptr) {
            for (WKSetIterator it = p->begin(); it != p->end(); ++it) {
                entry(std::string(), *it);
            }
        }
    });
}

}  // namespace wick
