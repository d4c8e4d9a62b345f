/*
 * Reads a compressed file whole into a temporary buffer, has ZipUtils decode it into *out, then
 * frees the buffer, so the caller owns only the decoded output.
 */
#include "engine/files/ZipFileUtils.h"

#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/support/ZipUtils.h"

namespace wick {

int ZipFileUtils::inflateGZipFile(const char* path, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    unsigned long size = 0;
    unsigned char* data = path ? HostFiles::readRegularFile(path, &size) : nullptr;
    if (!data) {
        return -1;
    }
    int length = -1;
    // The decoder takes a 32-bit length, so a longer file gives -1: cast, 4294967297 bytes would
    // pass as 1.
    if (size <= 0xFFFFFFFFul) {
        length = ZipUtils::inflateGZipData(data, static_cast<unsigned int>(size), out);
    }
    delete[] data;
    return length;
}

int ZipFileUtils::inflateCCZFile(const char* filename, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!filename) {
        return -1;
    }
    unsigned long size = 0;
    unsigned char* data = WKFileUtils::sharedFileUtils()->getFileData(filename, "rb", &size);
    const int length = ZipUtils::inflateCCZData(data, size, out);
    delete[] data;
    return length;
}

}  // namespace wick
