#pragma once

#include <cstdarg>
#include <string>

#include "engine/base/WKObject.h"

namespace wick {

// A reference-counted text. Property-list values arrive as strings, so the
// numeric and boolean conversions below are how readers get numbers back.
class WKString : public WKObject {
public:
    WKString();
    WKString(const char* str);
    WKString(const std::string& str);
    WKString(const WKString& str);
    ~WKString() override;

    WKString& operator=(const WKString& other);

    // Replaces the text with the formatted result (cut to 102399 bytes);
    // false only when the work buffer cannot be had, leaving the text empty.
    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Conversions: an empty text gives 0 / false.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false" exactly; true for any other text.
    bool boolValue() const;

    const char* getCString() const;
    unsigned int length() const;
    int compare(const char* str) const;

    WKObject* copyWithZone(WKZone* pZone) override;
    bool isEqual(const WKObject* pObject) override;
    void acceptVisitor(WKDataVisitor& visitor) override;

    static WKString* create(const std::string& str);
    static WKString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The text ends at the first zero byte of the data; NULL data gives NULL.
    static WKString* createWithData(const unsigned char* pData, unsigned long nLen);
    // The whole file as text; NULL when it cannot be read or is empty.
    static WKString* createWithContentsOfFile(const char* pszFileName);

    std::string m_sString;

private:
    bool initWithFormatAndValist(const char* format, va_list ap) __attribute__((format(printf, 2, 0)));
};

}  // namespace wick
