#pragma once

namespace wick {

// Decoders of compressed resource data, all on bytes in memory: inflate
// (zlib or gzip wrapper, recognised from the header), gzip data as gzip's
// file reader takes it, and the engine's CCZ container. Reading the files
// they come in is the file layer's (ZipFileUtils). Failures are silent: the
// output pointer is null and the result is 0 or -1.
//
// Every decoder refuses output larger than the inflate ceiling (256 MiB
// unless changed), so a small hostile input cannot exhaust memory.
class ZipUtils {
public:
    // Output from new[] (release with delete[]); 0 and null on any failure,
    // including a stream that ends before its end marker.
    static unsigned int inflateMemory(const unsigned char* in, unsigned int inLength,
                                      unsigned char** out);
    // hint: the expected output size, the first buffer's size. A hint of zero
    // or less starts from a small positive size.
    static unsigned int inflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                              unsigned char** out, int outLengthHint);
    // For a body whose size the file states: inflated into at most `most`
    // bytes (and never past the ceiling), the buffer no larger than that.
    // A stream holding more is refused at the first byte past it, with
    // *pastMost (when given) set so that the caller can say so; a stream
    // ending within `most` is handed back whole. Output from new[].
    static unsigned int inflateMemoryAtMost(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                            unsigned int most, bool* pastMost = nullptr);
    // The size a single gzip member states in its trailer (its last four
    // bytes, little-endian); false for data that is not gzip.
    static bool gzipStatedSize(const unsigned char* in, unsigned int inLength, unsigned int* size);

    // The contents of a gzip file: one or more gzip members one after the
    // other, anything after the last member ignored; data that does not
    // start with the gzip signature is handed back as it is. Output from
    // malloc (release with free), non-null even when empty; -1 and null on
    // failure, including a truncated member or a bad checksum.
    static int inflateGZipData(const unsigned char* in, unsigned int inLength, unsigned char** out);

    // The contents of a CCZ container ("CCZ!", zlib, version at most 2).
    // Output from malloc; -1 and null on failure, including a payload that
    // does not inflate to exactly the header's length. The enciphered "CCZp"
    // variant is refused.
    static int inflateCCZData(const unsigned char* data, unsigned long dataLength, unsigned char** out);

    // The largest output any decoder here hands out, in bytes (at least 1,
    // at most 1 GiB).
    static void setInflateCeiling(unsigned int bytes);
    static unsigned int getInflateCeiling();

    static const unsigned int kDefaultInflateCeiling = 256u * 1024u * 1024u;

private:
    // The zlib status of the inflate loop; *out is set even on failure.
    // Output past `limit` bytes is Z_MEM_ERROR with *pastLimit set.
    static int inflateMemoryWithHintRaw(const unsigned char* in, unsigned int inLength,
                                        unsigned char** out, unsigned int* outLength,
                                        unsigned int outLengthHint, unsigned int limit, bool* pastLimit);
};

}  // namespace wick
