#pragma once

#include <string>
#include <utility>
#include <vector>

namespace editorfixtures {

// An XML element with attributes in the order they were set and child
// elements, written as text with the special characters escaped.
class XmlElement {
public:
    explicit XmlElement(const std::string& name) : m_name(name) {}

    XmlElement& attr(const std::string& name, const std::string& value);
    XmlElement& attr(const std::string& name, double value);
    // Appends a child and answers it, for building in place (the reference
    // holds until the next child is added to this element).
    XmlElement& child(const std::string& name);
    XmlElement& add(const XmlElement& element);

    const std::string& name() const { return m_name; }
    const std::vector<XmlElement>& children() const { return m_children; }

    // The element alone; document() adds the XML declaration.
    std::string text() const;
    std::string document() const;

private:
    void write(std::string& out, int indent) const;

    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<XmlElement> m_children;
};

}  // namespace editorfixtures
