/*
 * Makes and edits the values of a fixture tree. The factories fix a value's type and its text
 * together, and add() and set() grow containers by storing copies, so later changes to the
 * argument do not reach the tree. Both return the value itself, which allows chained calls.
 */
#include "tools/editor-fixtures/FixtureValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace editorfixtures {

FixtureValue FixtureValue::boolean(bool value) {
    FixtureValue v;
    v.m_type = value ? kTrue : kFalse;
    v.m_text = value ? "1" : "0";
    return v;
}

FixtureValue FixtureValue::number(double value) {
    // Whole numbers as integers, so that readers of integer keys take them
    // (JSON "2e+01" is no integer, and atoi reads it as 2).
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15) {
        return integer(static_cast<long long>(value));
    }
    char text[64];
    // Tries ever more digits until the text reads back as the same double: 0.1 stops at one digit,
    // 0.125 at three. 17 digits are enough for any finite double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return numberText(text);
}

FixtureValue FixtureValue::integer(long long value) {
    return numberText(std::to_string(value));
}

FixtureValue FixtureValue::numberText(const std::string& text) {
    FixtureValue v;
    v.m_type = kNumber;
    v.m_text = text;
    return v;
}

FixtureValue FixtureValue::string(const std::string& text) {
    FixtureValue v;
    v.m_type = kString;
    v.m_text = text;
    return v;
}

FixtureValue FixtureValue::array() {
    FixtureValue v;
    v.m_type = kArray;
    return v;
}

FixtureValue FixtureValue::object() {
    FixtureValue v;
    v.m_type = kObject;
    return v;
}

FixtureValue& FixtureValue::add(const FixtureValue& element) {
    if (m_type != kArray) {
        throw std::logic_error("add on a value that is no array");
    }
    m_elements.push_back(element);
    return *this;
}

FixtureValue& FixtureValue::set(const std::string& key, const FixtureValue& value) {
    if (m_type != kObject) {
        throw std::logic_error("set on a value that is no object");
    }
    m_members.emplace_back(key, value);
    return *this;
}

// With duplicate names the first one set wins. The pointer refers into the member list, so a later
// set() or erase() can invalidate it.
const FixtureValue* FixtureValue::find(const std::string& key) const {
    for (const auto& member : m_members) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

FixtureValue& FixtureValue::erase(const std::string& key) {
    // Runs from the back, so that a removal shifts only members already looked at and adjacent
    // duplicates are not skipped.
    for (size_t i = m_members.size(); i-- > 0;) {
        if (m_members[i].first == key) {
            m_members.erase(m_members.begin() + static_cast<long>(i));
        }
    }
    return *this;
}

FixtureValue num(double value) {
    return FixtureValue::number(value);
}

FixtureValue str(const std::string& text) {
    return FixtureValue::string(text);
}

}  // namespace editorfixtures
