/*
 * Turns tinyxml2's document tree into SAX-style calls. A parse builds the tree in a local document
 * and sends a visitor over it; the visitor hands each element and text to the parser's static
 * functions with the parser as context, and these pass it on to the delegator. The delegator must
 * be set before parsing, or the walk runs without telling anyone. Comments and declarations reach
 * the base visitor, which ignores them.
 */
#include "engine/files/WKSAXParser.h"

#include <cstring>
#include <vector>

#include "engine/files/WKFileUtils.h"

namespace wick {

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element,
                              const tinyxml2::XMLAttribute* firstAttribute) {
    // An element with x="1" gives "x", "1", null; one without attributes gives a list holding just
    // the null, so receivers can loop without testing the list itself.
    std::vector<const char*> atts;
    for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
        atts.push_back(a->Name());
        atts.push_back(a->Value());
    }
    atts.push_back(nullptr);
    WKSAXParser::startElement(m_pParser, reinterpret_cast<const unsigned char*>(element.Value()),
                              reinterpret_cast<const unsigned char**>(atts.data()));
    // False here would make tinyxml2 skip the element's children.
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element) {
    WKSAXParser::endElement(m_pParser, reinterpret_cast<const unsigned char*>(element.Value()));
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text) {
    const char* value = text.Value();
    // The length is in bytes, not characters: a two-byte UTF-8 letter counts as 2.
    WKSAXParser::textHandler(m_pParser, reinterpret_cast<const unsigned char*>(value),
                             static_cast<int>(std::strlen(value)));
    return true;
}

WKSAXParser::WKSAXParser() : m_pDelegator(nullptr) {}

WKSAXParser::~WKSAXParser() {}

bool WKSAXParser::init(const char* pszEncoding) {
    return true;
}

bool WKSAXParser::parse(const char* pXMLData, unsigned int uDataLength) {
    if (!pXMLData) {
        return false;
    }
    // Entities are decoded, so "&amp;" arrives as "&". Text keeps its spaces and line breaks, but
    // white space alone between two tags makes no text node.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.Parse(pXMLData, uDataLength);
    XmlSaxHander handler;
    handler.setSAXParser(this);
    return doc.Accept(&handler);
}

bool WKSAXParser::parse(const char* pszFile) {
    unsigned long size = 0;
    unsigned char* data = WKFileUtils::sharedFileUtils()->getFileData(pszFile, "rt", &size);
    bool ok = false;
    if (data && size > 0) {
        ok = parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    }
    // The buffer belongs to this function and can go now, as the walk has ended; deleting null
    // does nothing.
    delete[] data;
    return ok;
}

// The context must be a WKSAXParser, as the cast cannot check it. The delegator receives that same
// pointer as its own context.
void WKSAXParser::startElement(void* ctx, const unsigned char* name, const unsigned char** atts) {
    WKSAXParser* parser = static_cast<WKSAXParser*>(ctx);
    if (parser && parser->m_pDelegator) {
        parser->m_pDelegator->startElement(ctx, reinterpret_cast<const char*>(name),
                                           reinterpret_cast<const char**>(atts));
    }
}

void WKSAXParser::endElement(void* ctx, const unsigned char* name) {
    WKSAXParser* parser = static_cast<WKSAXParser*>(ctx);
    if (parser && parser->m_pDelegator) {
        parser->m_pDelegator->endElement(ctx, reinterpret_cast<const char*>(name));
    }
}

void WKSAXParser::textHandler(void* ctx, const unsigned char* name, int len) {
    WKSAXParser* parser = static_cast<WKSAXParser*>(ctx);
    if (parser && parser->m_pDelegator) {
        parser->m_pDelegator->textHandler(ctx, reinterpret_cast<const char*>(name), len);
    }
}

void WKSAXParser::setDelegator(WKSAXDelegator* pDelegator) {
    // Kept as a plain pointer and not owned: the delegator must outlive the parse, and null
    // silences the events.
    m_pDelegator = pDelegator;
}

}  // namespace wick
