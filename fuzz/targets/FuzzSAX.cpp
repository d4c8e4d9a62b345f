// The SAX front end: every event's texts must be readable during the call.
#include <cstring>

#include "engine/files/WKSAXParser.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

namespace {

// Sums every byte the parser hands over, so each name, attribute and run of text is read while its
// callback is still running. One Reader serves both parses in run, so m_sum carries on from the
// first to the second.
class Reader : public WKSAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        m_sum += std::strlen(name);
        // The list holds names and values in turn and ends at a null pointer; a null list reads as
        // no attributes.
        for (const char** a = atts; a && *a; ++a) {
            m_sum += std::strlen(*a);
        }
    }
    void endElement(void*, const char* name) override { m_sum += std::strlen(name); }
    void textHandler(void*, const char* s, int len) override {
        // Text is bounded by len rather than by a NUL, and a len of 0 reads nothing.
        for (int i = 0; i < len; ++i) {
            m_sum += static_cast<unsigned char>(s[i]);
        }
    }
    size_t m_sum = 0;
};

}  // namespace

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    Reader reader;
    {
        WKSAXParser parser;
        parser.init("UTF-8");
        parser.setDelegator(&reader);
        parser.parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    }
    {
        const std::string name = env.put("fuzz.xml", data, size);
        WKSAXParser parser;
        parser.init("UTF-8");
        parser.setDelegator(&reader);
        parser.parse(name.c_str());
    }
    env.drain();
}
