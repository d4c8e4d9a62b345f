/*
 * Builds a tree of elements in memory and turns it into indented XML text. The building calls
 * return references, so they can be chained. Both text() and document() rely on the recursive
 * write(), which appends the whole tree to one string.
 */
#include "tools/editor-fixtures/XmlElement.h"

#include "tools/editor-fixtures/FixtureValue.h"

namespace editorfixtures {

namespace {

// Works in a single pass, so the ampersands it adds are not escaped again: "a<b" gives "a&lt;b".
// Apostrophes stay as they are, since write() puts values in double quotes.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

XmlElement& XmlElement::attr(const std::string& name, const std::string& value) {
    m_attributes.emplace_back(name, value);
    return *this;
}

XmlElement& XmlElement::attr(const std::string& name, double value) {
    return attr(name, FixtureValue::number(value).text());
}

XmlElement& XmlElement::child(const std::string& name) {
    m_children.emplace_back(name);
    return m_children.back();
}

// Stores a copy, so later changes to the argument don't reach this tree. Returns this element,
// whereas child() returns the new one.
XmlElement& XmlElement::add(const XmlElement& element) {
    m_children.push_back(element);
    return *this;
}

void XmlElement::write(std::string& out, int indent) const {
    out += std::string(static_cast<size_t>(indent) * 2, ' ');
    out += '<' + m_name;
    for (const auto& attribute : m_attributes) {
        out += ' ' + attribute.first + "=\"" + escape(attribute.second) + '"';
    }
    // A childless element closes itself, so it must return before the end tag below.
    if (m_children.empty()) {
        out += "/>\n";
        return;
    }
    out += ">\n";
    for (const XmlElement& element : m_children) {
        element.write(out, indent + 1);
    }
    out += std::string(static_cast<size_t>(indent) * 2, ' ') + "</" + m_name + ">\n";
}

std::string XmlElement::text() const {
    std::string out;
    write(out, 0);
    return out;
}

std::string XmlElement::document() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text();
}

}  // namespace editorfixtures
