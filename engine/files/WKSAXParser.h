#pragma once

#include <tinyxml2.h>

namespace wick {

// Receiver of the events of a SAX parse. Attributes arrive as a list of
// name, value, name, value, ... ending with a null pointer; the list and the
// texts are valid only during the call.
class WKSAXDelegator {
public:
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;

protected:
    // Receivers are never deleted through this interface.
    ~WKSAXDelegator() {}
};

// An XML document as a stream of events: the whole document is parsed, then
// walked depth first in document order, each element and text node turned
// into a call on the delegator. A malformed document still answers true,
// with events for whatever part of it the XML library kept; a missing or
// empty file answers false without events. Used as a local object for one
// parse; a delegator may run a nested parse with a parser of its own.
class WKSAXParser {
public:
    WKSAXParser();
    ~WKSAXParser();

    // The encoding name is not used; callers pass "UTF-8".
    bool init(const char* pszEncoding);
    // A file name, read through the file utilities.
    bool parse(const char* pszFile);
    // XML text of the given length in bytes; it need not end in a zero.
    bool parse(const char* pXMLData, unsigned int uDataLength);
    void setDelegator(WKSAXDelegator* pDelegator);

    static void startElement(void* ctx, const unsigned char* name, const unsigned char** atts);
    static void endElement(void* ctx, const unsigned char* name);
    static void textHandler(void* ctx, const unsigned char* name, int len);

private:
    WKSAXDelegator* m_pDelegator;
};

// Walks a parsed document for a WKSAXParser.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    XmlSaxHander() : m_pParser(nullptr) {}
    ~XmlSaxHander() override {}

    void setSAXParser(WKSAXParser* parser) { m_pParser = parser; }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;

private:
    WKSAXParser* m_pParser;
};

}  // namespace wick
