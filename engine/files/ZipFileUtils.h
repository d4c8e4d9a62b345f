#pragma once

namespace wick {

// The compressed files resources come in, read here and decoded by ZipUtils
// on the bytes. Failures are silent: the output pointer is null and the
// result is -1. Output from malloc (release with free).
class ZipFileUtils {
public:
    // A gzip file at a path used unchanged (see ZipUtils::inflateGZipData).
    // Anything but a readable regular file gives -1.
    static int inflateGZipFile(const char* path, unsigned char** out);

    // A CCZ container (see ZipUtils::inflateCCZData), the name resolved
    // through the file utilities.
    static int inflateCCZFile(const char* filename, unsigned char** out);
};

}  // namespace wick
