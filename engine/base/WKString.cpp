/*
 * Holds a counted text, reads numbers from it, and builds new texts from formats, raw bytes and
 * files. The static creators end in create(), which autoreleases the new object, so a caller must
 * retain what it means to keep. File contents pass through createWithData(), which makes a
 * zero-terminated copy for create(). Both formatting entry points share initWithFormatAndValist().
 */
#include "engine/base/WKString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKDataVisitor.h"
#include "engine/files/WKFileUtils.h"

namespace wick {

namespace {
const size_t kMaxStringLen = 1024 * 100;
}

WKString::WKString() {}

WKString::WKString(const char* str) : m_sString(str ? str : "") {}

WKString::WKString(const std::string& str) : m_sString(str) {}

// The base is built afresh rather than copied, so the new object does not take over the source's
// reference count.
WKString::WKString(const WKString& str) : WKObject(), m_sString(str.m_sString) {}

WKString::~WKString() {
    m_sString.clear();
}

WKString& WKString::operator=(const WKString& other) {
    m_sString = other.m_sString;
    return *this;
}

bool WKString::initWithFormatAndValist(const char* format, va_list ap) {
    // Emptied before anything can fail, so a failed allocation leaves no old text behind. The
    // arguments must therefore not point into this object's own text.
    m_sString.clear();
    char* pBuf = static_cast<char*>(std::malloc(kMaxStringLen));
    if (pBuf == nullptr) {
        return false;
    }
    int written = std::vsnprintf(pBuf, kMaxStringLen, format, ap);
    if (written < 0) {
        // An encoding error leaves the buffer's contents unspecified.
        pBuf[0] = '\0';
    }
    m_sString = pBuf;
    std::free(pBuf);
    return true;
}

bool WKString::initWithFormat(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    bool bRet = initWithFormatAndValist(format, ap);
    va_end(ap);
    return bRet;
}

int WKString::intValue() const {
    if (m_sString.empty()) {
        return 0;
    }
    return std::atoi(m_sString.c_str());
}

// Reads the leading digits in base 10: "12px" gives 12 and "abc" gives 0. A minus sign wraps, so
// "-1" gives 4294967295.
unsigned int WKString::uintValue() const {
    if (m_sString.empty()) {
        return 0;
    }
    return static_cast<unsigned int>(std::strtoul(m_sString.c_str(), nullptr, 10));
}

float WKString::floatValue() const {
    if (m_sString.empty()) {
        return 0.0f;
    }
    return static_cast<float>(std::atof(m_sString.c_str()));
}

double WKString::doubleValue() const {
    if (m_sString.empty()) {
        return 0.0;
    }
    return std::atof(m_sString.c_str());
}

bool WKString::boolValue() const {
    if (m_sString.empty()) {
        return false;
    }
    return !(m_sString == "0" || m_sString == "false");
}

const char* WKString::getCString() const {
    return m_sString.c_str();
}

unsigned int WKString::length() const {
    return static_cast<unsigned int>(m_sString.length());
}

// Stops at the first zero byte, while isEqual() compares the whole stored length. NULL compares as
// an empty text.
int WKString::compare(const char* str) const {
    return std::strcmp(getCString(), str ? str : "");
}

// Not autoreleased, unlike the result of create(): the caller owns the copy.
WKObject* WKString::copyWithZone(WKZone*) {
    return new WKString(m_sString);
}

bool WKString::isEqual(const WKObject* pObject) {
    const WKString* pStr = dynamic_cast<const WKString*>(pObject);
    return pStr != nullptr && m_sString == pStr->m_sString;
}

void WKString::acceptVisitor(WKDataVisitor& visitor) {
    visitor.visit(this);
}

WKString* WKString::create(const std::string& str) {
    WKString* pRet = new WKString(str);
    pRet->autorelease();
    return pRet;
}

WKString* WKString::createWithFormat(const char* format, ...) {
    WKString* pRet = WKString::create("");
    va_list ap;
    va_start(ap, format);
    pRet->initWithFormatAndValist(format, ap);
    va_end(ap);
    return pRet;
}

WKString* WKString::createWithData(const unsigned char* pData, unsigned long nLen) {
    if (pData == nullptr) {
        return nullptr;
    }
    if (nLen == static_cast<unsigned long>(-1)) {
        return nullptr;  // length + 1 would wrap to an empty buffer
    }
    // The data need not end in a zero, so one byte is added: 3 bytes take a block of 4, with the
    // terminator at index 3.
    char* pStr = static_cast<char*>(std::malloc(nLen + 1));
    if (pStr == nullptr) {
        return nullptr;
    }
    if (nLen > 0) {
        std::memcpy(pStr, pData, nLen);
    }
    pStr[nLen] = '\0';
    WKString* pRet = WKString::create(pStr);
    std::free(pStr);
    return pRet;
}

WKString* WKString::createWithContentsOfFile(const char* pszFileName) {
    if (pszFileName == nullptr) {
        return nullptr;
    }
    unsigned long size = 0;
    unsigned char* pData = WKFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size);
    if (pData == nullptr) {
        return nullptr;
    }
    WKString* pRet = size > 0 ? createWithData(pData, size) : nullptr;
    // The text has its own copy by now. An empty file comes through here too, so its buffer is
    // also freed.
    delete[] pData;
    return pRet;
}

}  // namespace wick
