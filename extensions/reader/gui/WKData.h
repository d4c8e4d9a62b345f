#pragma once

#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

// An owned copy of a block of bytes: the GUI reader copies a file's bytes
// into one before parsing them, so the parser never sees the caller's buffer.
class WKData : public WKObject {
public:
    // Copies exactly size bytes; later changes to the source do not reach
    // the copy.
    WKData(const unsigned char* bytes, unsigned long size);
    ~WKData() override;

    WKData(const WKData&) = delete;
    WKData& operator=(const WKData&) = delete;

    unsigned char* getBytes() const { return m_bytes; }
    unsigned long getSize() const { return m_size; }

private:
    unsigned char* m_bytes;
    unsigned long m_size;
};

}  // namespace extension
}  // namespace wick
