/*
 * Owns one heap copy of a byte block, zero-filled when the source is null; a zero size leaves the
 * pointer null, which delete[] accepts.
 */
#include "extensions/reader/gui/WKData.h"

#include <cstring>

namespace wick {
namespace extension {

WKData::WKData(const unsigned char* bytes, unsigned long size)
    : m_bytes(nullptr), m_size(size) {
    if (size > 0) {
        m_bytes = new unsigned char[size];
        if (bytes) {
            std::memcpy(m_bytes, bytes, size);
        } else {
            std::memset(m_bytes, 0, size);
        }
    }
}

WKData::~WKData() { delete[] m_bytes; }

}  // namespace extension
}  // namespace wick
