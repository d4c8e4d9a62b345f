#include "engine/support/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace wick {

static const unsigned int kMaxCeiling = 1u << 30;
static const unsigned int kDefaultHint = 256 * 1024;
static const unsigned int kSmallestHint = 4096;
static const unsigned int kGZipFirstRead = 512 * 1024;
static unsigned int s_ceiling = ZipUtils::kDefaultInflateCeiling;

void ZipUtils::setInflateCeiling(unsigned int bytes) {
    s_ceiling = std::min(std::max(bytes, 1u), kMaxCeiling);
}

unsigned int ZipUtils::getInflateCeiling() {
    return s_ceiling;
}

int ZipUtils::inflateMemoryWithHintRaw(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out, unsigned int* outLength,
                                       unsigned int outLengthHint, unsigned int limit, bool* pastLimit) {
    *pastLimit = false;
    // Deflate cannot expand data more than about 1032 times, so a hint far
    // beyond what the input can give (a hostile map size) costs no memory.
    unsigned long long most = static_cast<unsigned long long>(inLength) * 1032u + 1024u;
    unsigned int bufferSize = static_cast<unsigned int>(
        std::min<unsigned long long>(std::min(std::max(outLengthHint, 1u), limit), most));
    *out = new (std::nothrow) unsigned char[bufferSize];
    if (!*out) {
        return Z_MEM_ERROR;
    }

    z_stream d;
    std::memset(&d, 0, sizeof(d));
    d.next_in = const_cast<Bytef*>(in);
    d.avail_in = inLength;
    d.next_out = *out;
    d.avail_out = bufferSize;

    // 15 + 32: a zlib or a gzip wrapper, told apart by the header.
    int err = inflateInit2(&d, 15 + 32);
    if (err != Z_OK) {
        return err;
    }
    for (;;) {
        err = inflate(&d, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            break;
        }
        if (err == Z_NEED_DICT) {
            err = Z_DATA_ERROR;
        }
        if (err != Z_OK && err != Z_BUF_ERROR) {
            inflateEnd(&d);
            return err;
        }
        if (d.avail_out > 0) {
            // Room left, yet no end marker: the whole input was given, so
            // the stream is cut short.
            if (d.avail_in == 0 || err == Z_BUF_ERROR) {
                inflateEnd(&d);
                return Z_DATA_ERROR;
            }
            continue;
        }
        if (bufferSize >= limit) {
            // Full at the limit and not ended: one byte more tells a stream
            // that ends here from one that goes on past it.
            unsigned char probe = 0;
            d.next_out = &probe;
            d.avail_out = 1;
            err = inflate(&d, Z_NO_FLUSH);
            inflateEnd(&d);
            if (d.avail_out == 0) {
                *pastLimit = true;
                return Z_MEM_ERROR;
            }
            if (err != Z_STREAM_END) {
                return err == Z_OK || err == Z_BUF_ERROR ? Z_DATA_ERROR : err;
            }
            *outLength = bufferSize;
            return Z_OK;
        }
        unsigned int newSize = static_cast<unsigned int>(
            std::min<unsigned long long>(2ull * bufferSize, limit));
        unsigned char* grown = new (std::nothrow) unsigned char[newSize];
        if (!grown) {
            inflateEnd(&d);
            return Z_MEM_ERROR;
        }
        std::memcpy(grown, *out, bufferSize);
        delete[] *out;
        *out = grown;
        d.next_out = grown + bufferSize;
        d.avail_out = newSize - bufferSize;
        bufferSize = newSize;
    }
    *outLength = bufferSize - d.avail_out;
    return inflateEnd(&d);
}

unsigned int ZipUtils::inflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                             unsigned char** out, int outLengthHint) {
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!in) {
        return 0;
    }
    unsigned int hint = outLengthHint > 0 ? static_cast<unsigned int>(outLengthHint) : kSmallestHint;
    unsigned int outLength = 0;
    bool past = false;
    int err = inflateMemoryWithHintRaw(in, inLength, out, &outLength, hint, s_ceiling, &past);
    if (err != Z_OK) {
        delete[] *out;
        *out = nullptr;
        return 0;
    }
    return outLength;
}

unsigned int ZipUtils::inflateMemoryAtMost(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                           unsigned int most, bool* pastMost) {
    if (pastMost) {
        *pastMost = false;
    }
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!in) {
        return 0;
    }
    // The stated size is the whole buffer: the stream is never inflated
    // past it, whatever it holds.
    const unsigned int limit = std::max(std::min(most, s_ceiling), 1u);
    unsigned int outLength = 0;
    bool past = false;
    int err = inflateMemoryWithHintRaw(in, inLength, out, &outLength, limit, limit, &past);
    if (err == Z_OK && outLength > most) {
        // A stated size of 0 still needs a one-byte buffer.
        err = Z_MEM_ERROR;
        past = true;
    }
    if (err != Z_OK) {
        delete[] *out;
        *out = nullptr;
        if (pastMost) {
            *pastMost = past && limit == std::max(most, 1u);
        }
        return 0;
    }
    return outLength;
}

bool ZipUtils::gzipStatedSize(const unsigned char* in, unsigned int inLength, unsigned int* size) {
    // The smallest member: a 10-byte header and an 8-byte trailer.
    if (!in || inLength < 18 || in[0] != 0x1f || in[1] != 0x8b) {
        return false;
    }
    const unsigned char* trailer = in + inLength - 4;
    if (size) {
        *size = static_cast<unsigned int>(trailer[0]) | static_cast<unsigned int>(trailer[1]) << 8 |
                static_cast<unsigned int>(trailer[2]) << 16 | static_cast<unsigned int>(trailer[3]) << 24;
    }
    return true;
}

unsigned int ZipUtils::inflateMemory(const unsigned char* in, unsigned int inLength,
                                     unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, static_cast<int>(kDefaultHint));
}

namespace {

// The two signature bytes every gzip member starts with.
bool isGZip(const unsigned char* in, unsigned int inLength) {
    return inLength > 1 && in[0] == 0x1f && in[1] == 0x8b;
}

}  // namespace

int ZipUtils::inflateGZipData(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!in && inLength > 0) {
        return -1;
    }
    if (!isGZip(in, inLength)) {
        // As gzip's own file reader does, data without the signature is
        // taken as it is.
        if (inLength > s_ceiling) {
            return -1;
        }
        unsigned char* copy = static_cast<unsigned char*>(std::malloc(inLength > 0 ? inLength : 1));
        if (!copy) {
            return -1;
        }
        if (inLength > 0) {
            std::memcpy(copy, in, inLength);
        }
        *out = copy;
        return static_cast<int>(inLength);
    }

    z_stream d;
    std::memset(&d, 0, sizeof(d));
    d.next_in = const_cast<Bytef*>(in);
    d.avail_in = inLength;
    if (inflateInit2(&d, 15 + 16) != Z_OK) {
        return -1;
    }
    // One byte past the ceiling is room enough to tell that the output is
    // too big.
    const unsigned long long limit = static_cast<unsigned long long>(s_ceiling) + 1;
    unsigned long long capacity = std::min<unsigned long long>(kGZipFirstRead, limit);
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    unsigned long long total = 0;
    bool ok = false;
    while (buffer) {
        d.next_out = buffer + total;
        d.avail_out = static_cast<uInt>(capacity - total);
        const int err = inflate(&d, Z_NO_FLUSH);
        total = capacity - d.avail_out;
        if (err == Z_STREAM_END) {
            // Members may follow one another; anything else after a member
            // is ignored, as gzip's reader does.
            if (isGZip(d.next_in, d.avail_in) && inflateReset(&d) == Z_OK) {
                continue;
            }
            ok = true;
            break;
        }
        if (err != Z_OK && err != Z_BUF_ERROR) {
            break;  // corrupt data, a bad checksum, or a dictionary gzip cannot give
        }
        if (d.avail_out > 0) {
            if (d.avail_in == 0) {
                break;  // the input ends before the member does: cut short
            }
            continue;
        }
        if (capacity >= limit) {
            break;  // past the ceiling
        }
        const unsigned long long grownCapacity = std::min<unsigned long long>(2ull * capacity, limit);
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, grownCapacity));
        if (!grown) {
            break;
        }
        buffer = grown;
        capacity = grownCapacity;
    }
    inflateEnd(&d);
    if (!ok || total > s_ceiling) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return static_cast<int>(total);
}

static unsigned int readBigEndian32(const unsigned char* p) {
    return (static_cast<unsigned int>(p[0]) << 24) | (static_cast<unsigned int>(p[1]) << 16) |
           (static_cast<unsigned int>(p[2]) << 8) | static_cast<unsigned int>(p[3]);
}

static unsigned int readBigEndian16(const unsigned char* p) {
    return (static_cast<unsigned int>(p[0]) << 8) | static_cast<unsigned int>(p[1]);
}

int ZipUtils::inflateCCZData(const unsigned char* data, unsigned long dataLength, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!data || dataLength < 16) {
        return -1;
    }
    unsigned int type = readBigEndian16(data + 4);
    unsigned int version = readBigEndian16(data + 6);
    unsigned int length = readBigEndian32(data + 12);
    if (std::memcmp(data, "CCZ!", 4) != 0 || type != 0 || version > 2 || length > s_ceiling) {
        return -1;
    }
    // Deflate expands at most 1032 times: a header that claims more than the
    // payload can give is refused before its length is allocated.
    if (length > (static_cast<unsigned long long>(dataLength) - 16) * 1032u) {
        return -1;
    }
    unsigned char* block = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (!block) {
        return -1;
    }
    uLongf destLength = length;
    int err = uncompress(block, &destLength, data + 16, dataLength - 16);
    // A payload that stops short of the header's length is as wrong as one
    // that runs past it.
    if (err != Z_OK || destLength != length) {
        std::free(block);
        return -1;
    }
    *out = block;
    return static_cast<int>(length);
}

}  // namespace wick
