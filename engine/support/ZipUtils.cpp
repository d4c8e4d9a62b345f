#include "engine/support/ZipUtils.h"

#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/HostFiles.h"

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
                                       unsigned int outLengthHint) {
    // Deflate cannot expand data more than about 1032 times, so a hint far
    // beyond what the input can give (a hostile map size) costs no memory.
    unsigned long long most = static_cast<unsigned long long>(inLength) * 1032u + 1024u;
    unsigned int bufferSize = static_cast<unsigned int>(
        std::min<unsigned long long>(std::min(std::max(outLengthHint, 1u), s_ceiling), most));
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
        if (bufferSize >= s_ceiling) {
            inflateEnd(&d);
            return Z_MEM_ERROR;
        }
        unsigned int newSize = static_cast<unsigned int>(
            std::min<unsigned long long>(2ull * bufferSize, s_ceiling));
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
    int err = inflateMemoryWithHintRaw(in, inLength, out, &outLength, hint);
    if (err != Z_OK) {
        delete[] *out;
        *out = nullptr;
        return 0;
    }
    return outLength;
}

unsigned int ZipUtils::inflateMemory(const unsigned char* in, unsigned int inLength,
                                     unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, static_cast<int>(kDefaultHint));
}

int ZipUtils::inflateGZipFile(const char* path, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    int fd = HostFiles::openRegularFile(path);
    if (fd < 0) {
        return -1;
    }
    gzFile file = gzdopen(fd, "rb");
    if (!file) {
        close(fd);
        return -1;
    }

    unsigned int ask = std::min(kGZipFirstRead, s_ceiling);
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(ask));
    if (!buffer) {
        gzclose(file);
        return -1;
    }
    unsigned int total = 0;
    bool ok = true;
    for (;;) {
        int n = gzread(file, buffer + total, ask);
        if (n < 0) {
            ok = false;
            break;
        }
        total += static_cast<unsigned int>(n);
        if (static_cast<unsigned int>(n) < ask) {
            break;
        }
        if (total >= s_ceiling) {
            // Full at the ceiling: any further byte means the file is too big.
            unsigned char probe;
            ok = gzread(file, &probe, 1) == 0;
            break;
        }
        ask = static_cast<unsigned int>(std::min<unsigned long long>(2ull * ask, s_ceiling - total));
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, total + ask));
        if (!grown) {
            ok = false;
            break;
        }
        buffer = grown;
    }
    if (ok) {
        // zlib hands back what it could decode from a cut or corrupt file
        // and keeps the error for gzerror.
        int status = Z_OK;
        gzerror(file, &status);
        ok = status == Z_OK;
    }
    gzclose(file);
    if (!ok) {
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

int ZipUtils::inflateCCZFile(const char* filename, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!filename) {
        return -1;
    }
    unsigned long fileLength = 0;
    unsigned char* data = WKFileUtils::sharedFileUtils()->getFileData(filename, "rb", &fileLength);
    if (!data || fileLength < 16) {
        delete[] data;
        return -1;
    }
    unsigned int type = readBigEndian16(data + 4);
    unsigned int version = readBigEndian16(data + 6);
    unsigned int length = readBigEndian32(data + 12);
    if (std::memcmp(data, "CCZ!", 4) != 0 || type != 0 || version > 2 || length > s_ceiling) {
        delete[] data;
        return -1;
    }
    unsigned char* block = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (!block) {
        delete[] data;
        return -1;
    }
    uLongf destLength = length;
    int err = uncompress(block, &destLength, data + 16, fileLength - 16);
    delete[] data;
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
