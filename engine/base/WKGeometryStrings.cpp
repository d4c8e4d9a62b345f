#include "engine/base/WKGeometryStrings.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace wick {

namespace {

// Accepts "...{a,b}..." where the first "{" precedes the first "}", the text
// between them holds no "{" and splits at its commas into exactly two
// non-empty pieces. On success strs holds the two pieces; otherwise it is
// left empty.
bool splitBracedPair(const std::string& content, std::vector<std::string>& strs) {
    strs.clear();
    if (content.empty()) {
        return false;
    }

    const size_t left = content.find('{');
    const size_t right = content.find('}');
    if (left == std::string::npos || right == std::string::npos || right < left) {
        return false;
    }

    const std::string inner = content.substr(left + 1, right - left - 1);
    if (inner.empty() || inner.find('{') != std::string::npos) {
        return false;
    }

    size_t start = 0;
    for (;;) {
        const size_t comma = inner.find(',', start);
        if (comma == std::string::npos) {
            strs.push_back(inner.substr(start));
            break;
        }
        strs.push_back(inner.substr(start, comma - start));
        start = comma + 1;
    }

    if (strs.size() != 2 || strs[0].empty() || strs[1].empty()) {
        strs.clear();
        return false;
    }
    return true;
}

// The two numbers of a braced pair as splitBracedPair accepts it; false, with
// the numbers untouched, for any other text.
bool readBracedPair(const std::string& content, float& first, float& second) {
    std::vector<std::string> strs;
    if (!splitBracedPair(content, strs)) {
        return false;
    }
    first = static_cast<float>(atof(strs[0].c_str()));
    second = static_cast<float>(atof(strs[1].c_str()));
    return true;
}

}  // namespace

WKPoint WKPointFromString(const char* pszContent) {
    float x = 0.0f, y = 0.0f;
    if (pszContent == nullptr || !readBracedPair(pszContent, x, y)) {
        return WKPointZero;
    }
    return WKPoint(x, y);
}

WKSize WKSizeFromString(const char* pszContent) {
    float width = 0.0f, height = 0.0f;
    if (pszContent == nullptr || !readBracedPair(pszContent, width, height)) {
        return WKSizeZero;
    }
    return WKSize(width, height);
}

WKRect WKRectFromString(const char* pszContent) {
    if (pszContent == nullptr) {
        return WKRectZero;
    }
    const std::string content(pszContent);

    // The rectangle's text runs from the first "{" to the third "}".
    const size_t left = content.find('{');
    if (left == std::string::npos) {
        return WKRectZero;
    }
    size_t right = std::string::npos;
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        right = content.find('}', from);
        if (right == std::string::npos) {
            return WKRectZero;
        }
        from = right + 1;
    }
    const std::string body =
        right > left ? content.substr(left + 1, right - left - 1) : content.substr(left + 1);

    // The point part ends at the first comma after its closing brace.
    const size_t pointEnd = body.find('}');
    if (pointEnd == std::string::npos) {
        return WKRectZero;
    }
    const size_t separator = body.find(',', pointEnd);
    if (separator == std::string::npos) {
        return WKRectZero;
    }

    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    if (!readBracedPair(body.substr(0, separator), x, y) ||
        !readBracedPair(body.substr(separator + 1), width, height)) {
        return WKRectZero;
    }
    return WKRect(x, y, width, height);
}

}  // namespace wick
