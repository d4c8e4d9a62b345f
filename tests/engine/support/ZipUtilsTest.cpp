/*
 * Builds small compressed, encoded and archived inputs in memory or under m_root, feeds them to
 * the decoders and compares the result with the source text. Two fixtures split the work: one for
 * the inflaters, the gzip and CCZ file readers and base64, the other for entries of zip archives.
 * Failure has to show in the output arguments as well as in the return value, so many tests
 * preload those with values a decoder must overwrite. Buffers from the memory inflaters,
 * base64Decode and getFileDataFromZip are released with delete[], those from inflateGZipData,
 * inflateGZipFile and inflateCCZFile with free. The inflate ceiling is shared static state, which
 * the first fixture puts back after each test.
 */
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FilesTestEnv.h"
#include "engine/files/WKFileUtils.h"
#include "tests/support/TestDeflate.h"
#include "engine/files/ZipFileUtils.h"
#include "engine/support/ZipUtils.h"
#include "engine/support/base64.h"

using namespace wick;

namespace {

class ZipUtilsTest : public FilesTestEnv {
protected:
    void TearDown() override {
        // Some tests lower the ceiling to 64 KiB or 1 KiB. Left so, it would make later tests with
        // larger data fail, depending on the order they run in.
        ZipUtils::setInflateCeiling(ZipUtils::kDefaultInflateCeiling);
        FilesTestEnv::TearDown();
    }
};

// Compressible but not trivial: text with a counter in it.
std::string sample(size_t size) {
    std::string s;
    for (unsigned i = 0; s.size() < size; ++i) {
        // 7919 and 10007 share no factor, so the number does not repeat within the first 10007
        // lines: 0, 7919, 5831 and so on.
        s += "line " + std::to_string(i * 7919u % 10007u) + " of the sample\n";
    }
    // The loop stops at or past the size, so the last line is cut to make the length exact.
    s.resize(size);
    return s;
}

// Turns a result into one string: "<failed>" when the output pointer comes back null, otherwise
// the bytes. An empty stream that inflates well gives "", so a caller can tell it from a failure.
std::string inflated(const std::string& in, int hint) {
    // A non-null start value shows whether a failing call really sets the pointer to null; one
    // left untouched would be taken for a buffer below.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    unsigned int n = ZipUtils::inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(in.data()),
                                                     static_cast<unsigned int>(in.size()), &out, hint);
    if (!out) {
        EXPECT_EQ(n, 0u);
        return "<failed>";
    }
    std::string result(reinterpret_cast<char*>(out), n);
    delete[] out;
    return result;
}

// Builds a container: a 16-byte header (signature 4, type 2, version 2, reserved 4, length 4),
// then a zlib stream of the payload. The length is the caller's claim and is not checked against
// the payload, so tests can state a wrong one. The signature must have at least four characters.
std::string ccz(const std::string& payload, unsigned type, unsigned version, unsigned length,
                const char* signature = "CCZ!", unsigned reserved = 0) {
    std::string h(signature, 4);
    // Numbers go high byte first, and the cast to char keeps the low eight bits. A length of 5000,
    // 0x1388, becomes 00 00 13 88.
    auto be16 = [&](unsigned v) { h += char(v >> 8); h += char(v); };
    auto be32 = [&](unsigned v) { be16(v >> 16); be16(v & 0xFFFF); };
    be16(type);
    be16(version);
    be32(reserved);
    be32(length);
    return h + wktest::deflated(payload, 15);
}

TEST_F(ZipUtilsTest, MemoryInflateOfBothWrappersAndHints) {
    std::string data = sample(300000);
    // The second argument picks the wrapper as zlib's window bits do: 15 gives a zlib stream, 31
    // (15 + 16) a gzip one.
    std::string zlibbed = wktest::deflated(data, 15);
    std::string gzipped = wktest::deflated(data, 31);
    EXPECT_EQ(inflated(zlibbed, 262144), data);
    EXPECT_EQ(inflated(gzipped, 262144), data);

    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::inflateMemory(reinterpret_cast<const unsigned char*>(gzipped.data()),
                                      static_cast<unsigned>(gzipped.size()), &out), data.size());
    delete[] out;

    // Three times the hint: the buffer grows twice and the length is exact.
    std::string triple = sample(3000);
    EXPECT_EQ(inflated(wktest::deflated(triple, 15), 1000), triple);
    // The hint is only a first guess at the size: zero, negative, tiny, exact and huge values must
    // all give the same bytes.
    for (int hint : {0, -5, 1, 3000, 1 << 30}) {
        EXPECT_EQ(inflated(wktest::deflated(triple, 15), hint), triple) << hint;
    }
    // No output is still a success, so the buffer must be non-null with length 0.
    EXPECT_EQ(inflated(wktest::deflated("", 15), 0), "");
}

TEST_F(ZipUtilsTest, BrokenStreamsFailWithoutHanging) {
    std::string data = sample(100000);
    std::string zlibbed = wktest::deflated(data, 15);
    std::string gzipped = wktest::deflated(data, 31);
    // The cuts leave nothing, part of the zlib header, the header alone, half the stream, and all
    // but the last checksum byte. They are measured on the zlib stream; gzip's wrapper is longer,
    // 18 bytes against 6, so the last cut takes more than one byte off the gzip data.
    for (size_t cut : {size_t(0), size_t(1), size_t(2), zlibbed.size() / 2, zlibbed.size() - 1}) {
        EXPECT_EQ(inflated(zlibbed.substr(0, cut), 1024), "<failed>") << cut;
        EXPECT_EQ(inflated(gzipped.substr(0, cut), 1024), "<failed>") << cut;
    }
    std::string flipped = zlibbed;
    // The length stays the same, so the damage has to be noticed while decoding or by the checksum
    // at the end.
    flipped[flipped.size() / 2] ^= 0x55;
    EXPECT_EQ(inflated(flipped, 1024), "<failed>");
    EXPECT_EQ(inflated("not compressed at all", 1024), "<failed>");
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // A null input fails even with a length of 10 given, and still clears the output pointer.
    EXPECT_EQ(ZipUtils::inflateMemory(nullptr, 10, &out), 0u);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ZipUtilsTest, CeilingStopsABomb) {
    // Set before any inflating: 1 MiB of zeros is 16 times this limit, though its compressed form
    // is under 2 KiB.
    ZipUtils::setInflateCeiling(64 * 1024);
    std::string zeros(1 << 20, '\0');
    std::string bomb = wktest::deflated(zeros, 31);
    EXPECT_LT(bomb.size(), 2048u);
    EXPECT_EQ(inflated(bomb, 1024), "<failed>");
    // A hint far above the ceiling must not lift it.
    EXPECT_EQ(inflated(bomb, 1 << 30), "<failed>");
    // The limit is inclusive: 65536 bytes pass when the ceiling is 65536.
    std::string exact(64 * 1024, 'z');
    EXPECT_EQ(inflated(wktest::deflated(exact, 15), 1024), exact);

    put(m_root + "bomb.gz", bomb);
    put(m_root + "exact.gz", wktest::deflated(exact, 31));
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipFileUtils::inflateGZipFile((m_root + "bomb.gz").c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ZipFileUtils::inflateGZipFile((m_root + "exact.gz").c_str(), &out), 64 * 1024);
    std::free(out);

    put(m_root + "bomb.ccz", ccz(zeros, 0, 2, static_cast<unsigned>(zeros.size())));
    // Here out still holds the pointer just freed, so the null check below also proves that the
    // call replaced it. CCZ files are asked for by bare name, gzip files by full path.
    EXPECT_EQ(ZipFileUtils::inflateCCZFile("bomb.ccz", &out), -1);
    EXPECT_EQ(out, nullptr);
}

// A body whose size the file states is inflated into at most that size: a
// stream holding more is refused at the first byte past it, and told apart
// from a broken one.
TEST_F(ZipUtilsTest, ABodyIsInflatedIntoItsStatedSizeAtMost) {
    const std::string data = sample(5000);
    const std::string zlibbed = wktest::deflated(data, 15);
    const std::string gzipped = wktest::deflated(data, 31);
    // 16 MiB of zeros in about 16 KB.
    const std::string bomb = wktest::deflated(std::string(16u << 20, '\0'), 15);
    std::string broken = zlibbed;
    broken[broken.size() / 2] ^= 0x55;
    const unsigned int n = static_cast<unsigned int>(data.size());
    struct Case {
        const char* what;
        // Some rows bind this reference to a temporary. Brace initialisation of an aggregate keeps
        // that temporary alive as long as the array; a constructor added to Case would leave the
        // reference dangling.
        const std::string& stream;
        unsigned int most;
        std::string expected;  // "<failed>" for a refusal
        // True only when the stream holds more than the stated size. Damaged or cut data fails
        // with false.
        bool past;
    } cases[] = {
        {"exactly its size", zlibbed, n, data, false},
        {"gzip, exactly its size", gzipped, n, data, false},
        {"less than stated", zlibbed, n + 100, data, false},
        {"one byte past", zlibbed, n - 1, "<failed>", true},
        {"gzip, one byte past", gzipped, n - 1, "<failed>", true},
        {"a bomb stated as 4 bytes", bomb, 4, "<failed>", true},
        {"stated as nothing", zlibbed, 0, "<failed>", true},
        {"nothing stated as nothing", wktest::deflated("", 15), 0, "", false},
        {"broken", broken, n, "<failed>", false},
        {"cut short", zlibbed.substr(0, zlibbed.size() / 2), n, "<failed>", false},
    };
    for (const Case& c : cases) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails in both directions.
        bool past = !c.past;
        const unsigned int length = ZipUtils::inflateMemoryAtMost(
            reinterpret_cast<const unsigned char*>(c.stream.data()), static_cast<unsigned int>(c.stream.size()), &out,
            c.most, &past);
        EXPECT_EQ(past, c.past) << c.what;
        if (c.expected == "<failed>") {
            EXPECT_EQ(length, 0u) << c.what;
            EXPECT_EQ(out, nullptr) << c.what;
        } else {
            ASSERT_NE(out, nullptr) << c.what;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.expected) << c.what;
        }
        // Refused rows arrive here with null, for which delete[] does nothing.
        delete[] out;
    }
    // Past the ceiling is a plain failure: the stated size was not passed.
    ZipUtils::setInflateCeiling(1024);
    unsigned char* out = nullptr;
    bool past = true;
    EXPECT_EQ(ZipUtils::inflateMemoryAtMost(reinterpret_cast<const unsigned char*>(zlibbed.data()),
                                            static_cast<unsigned int>(zlibbed.size()), &out, n, &past),
              0u);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(past);

    // The size a gzip member states: its trailer's last four bytes.
    unsigned int stated = 0;
    EXPECT_TRUE(ZipUtils::gzipStatedSize(reinterpret_cast<const unsigned char*>(gzipped.data()),
                                         static_cast<unsigned int>(gzipped.size()), &stated));
    EXPECT_EQ(stated, n);
    // None of these states a size: a zlib stream has no gzip signature, and 17 bytes are one short
    // of gzip's fixed header and trailer, 10 + 8.
    for (const std::string& other : {zlibbed, gzipped.substr(0, 17), std::string()}) {
        EXPECT_FALSE(ZipUtils::gzipStatedSize(reinterpret_cast<const unsigned char*>(other.data()),
                                              static_cast<unsigned int>(other.size()), &stated));
    }
}

TEST_F(ZipUtilsTest, GZipFiles) {
    struct Case {
        std::string name;
        std::string contents;
        int expected;
    };
    std::string exact = sample(524288);  // fills the first read exactly
    std::string big = sample(1700000);   // needs the buffer to grow twice
    std::string gz = wktest::deflated(big, 31);
    std::string badCrc = gz;
    // The trailer is four checksum bytes and then four size bytes, so the sixth byte from the end
    // lies in the checksum and the size stays right.
    badCrc[badCrc.size() - 6] ^= 1;
    const Case cases[] = {
        {"exact.gz", wktest::deflated(exact, 31), 524288},
        {"big.gz", gz, static_cast<int>(big.size())},
        {"empty.gz", wktest::deflated("", 31), 0},
        {"cut.gz", gz.substr(0, gz.size() / 2), -1},
        {"cut-trailer.gz", gz.substr(0, gz.size() - 4), -1},
        {"badcrc.gz", badCrc, -1},
    };
    for (const Case& c : cases) {
        put(m_root + c.name, c.contents);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int n = ZipFileUtils::inflateGZipFile((m_root + c.name).c_str(), &out);
        EXPECT_EQ(n, c.expected) << c.name;
        if (c.expected >= 0) {
            ASSERT_NE(out, nullptr);
            // The mix of string and literal makes the conditional yield a temporary copy, which
            // this const reference keeps alive to the end of the block. For the empty file the
            // comparison covers zero bytes, and the non-null buffer is what counts.
            const std::string& want = c.name == "exact.gz" ? exact : c.name == "big.gz" ? big : "";
            EXPECT_EQ(std::memcmp(out, want.data(), want.size()), 0) << c.name;
        } else {
            EXPECT_EQ(out, nullptr) << c.name;
        }
        std::free(out);
    }
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the reader
    // has to refuse it without blocking.
    ASSERT_EQ(mkfifo((m_root + "pipe.gz").c_str(), 0600), 0);
    unsigned char* out = nullptr;
    for (const std::string& path : {m_root + "missing.gz", m_root, m_root + "pipe.gz"}) {
        EXPECT_EQ(ZipFileUtils::inflateGZipFile(path.c_str(), &out), -1) << path;
        EXPECT_EQ(out, nullptr);
    }
}

// Gzip data is taken as gzip's file reader takes it: members one after the
// other, trailing bytes after a member ignored, data without the signature
// handed back unchanged.
TEST_F(ZipUtilsTest, GZipDataReadsLikeAGZipFile) {
    const std::string a = sample(3000);
    const std::string b = sample(70000);
    const std::string gzA = wktest::deflated(a, 31);
    const std::string gzB = wktest::deflated(b, 31);
    struct Case {
        const char* what;
        std::string data;
        // A member that starts but is cut short fails the whole call, even after a good first one;
        // a lone signature byte there counts as trailing data. Empty input succeeds with a
        // non-null buffer.
        std::string expected;  // "<failed>" for -1
    } cases[] = {
        {"two members", gzA + gzB, a + b},
        {"trailing bytes", gzA + "not gzip", a},
        {"a lone signature byte after a member", gzA + "\x1f", a},
        {"plain data", "plain text", "plain text"},
        {"one byte", "\x1f", "\x1f"},
        {"nothing", "", ""},
        {"a cut second member", gzA + gzB.substr(0, gzB.size() / 2), "<failed>"},
    };
    for (const Case& c : cases) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        const int n = ZipUtils::inflateGZipData(reinterpret_cast<const unsigned char*>(c.data.data()),
                                                static_cast<unsigned int>(c.data.size()), &out);
        if (c.expected == "<failed>") {
            EXPECT_EQ(n, -1) << c.what;
            EXPECT_EQ(out, nullptr) << c.what;
        } else {
            ASSERT_NE(out, nullptr) << c.what;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.expected) << c.what;
        }
        std::free(out);
    }
}

TEST_F(ZipUtilsTest, CCZContainers) {
    std::string payload = sample(5000);
    unsigned n = static_cast<unsigned>(payload.size());
    struct Case {
        const char* name;
        std::string contents;
        int expected;
    };
    // Also the source of the cut files: its first 16 bytes are a full header with no stream, its
    // first 15 not even a header.
    std::string good = ccz(payload, 0, 2, n);
    const Case cases[] = {
        {"v0.ccz", ccz(payload, 0, 0, n), static_cast<int>(n)},
        {"v2.ccz", good, static_cast<int>(n)},
        {"reserved.ccz", ccz(payload, 0, 1, n, "CCZ!", 0xDEADBEEF), static_cast<int>(n)},
        {"v3.ccz", ccz(payload, 0, 3, n), -1},
        {"type1.ccz", ccz(payload, 1, 2, n), -1},
        {"ciphered.ccz", ccz(payload, 0, 2, n, "CCZp"), -1},
        {"other.ccz", ccz(payload, 0, 2, n, "PKZ!"), -1},
        {"longer.ccz", ccz(payload, 0, 2, n + 1), -1},
        {"shorter.ccz", ccz(payload, 0, 2, n - 1), -1},
        {"cut.ccz", good.substr(0, good.size() - 10), -1},
        {"header-only.ccz", good.substr(0, 16), -1},
        {"short.ccz", good.substr(0, 15), -1},
        {"empty.ccz", "", -1},
    };
    // Versions 0 to 2 and type 0 are accepted and the reserved field is ignored. The stated length
    // must match exactly: both 5001 and 4999 fail for 5000 bytes, whereas inflateMemoryAtMost
    // accepts a stream shorter than stated.
    for (const Case& c : cases) {
        put(m_root + c.name, c.contents);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipFileUtils::inflateCCZFile(c.name, &out), c.expected) << c.name;
        if (c.expected >= 0) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), payload);
        } else {
            EXPECT_EQ(out, nullptr) << c.name;
        }
        std::free(out);
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipFileUtils::inflateCCZFile("missing.ccz", &out), -1);
}

TEST_F(ZipUtilsTest, Base64) {
    struct Case {
        // A string with its own length, so that a row can hold a zero byte, which the decoder
        // skips as it does blanks and line breaks.
        std::string in;
        int length;  // -1: a decoding error
        std::string out;
    };
    const Case cases[] = {
        {"TWFu", 3, "Man"},
        {"TWE=", 2, "Ma"},
        {"TQ==", 1, "M"},
        {" T W\nF\r\nu\t", 3, "Man"},
        {"TW\n E=", 2, "Ma"},
        {"T\nQ = =", 1, "M"},
        {"TWE", 0, ""},
        {"TQ==TWFu", 1, "M"},
        {std::string("TW\0Fu", 5), 3, "Man"},
        {"", 0, ""},
        {"====", 0, ""},
        {"T=", -1, ""},
        {"TWFuT=", -1, ""},
        {"SGVsbG8sIHdvcmxkIQ==", 13, "Hello, world!"},
        {"+/+/", 3, "\xfb\xff\xbf"},
    };
    // Three symbols carry 18 bits, so "TWE=" gives two bytes; one symbol carries 6, too few for a
    // byte, so "T=" is an error, even after a good group. A last group with neither four symbols
    // nor padding is dropped, and decoding ends at the first padding: "TQ==TWFu" gives just "M".
    for (const Case& c : cases) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int n = base64Decode(reinterpret_cast<const unsigned char*>(c.in.data()),
                             static_cast<unsigned>(c.in.size()), &out);
        if (c.length < 0) {
            // The length is 0 for an error and for empty output alike; only the null pointer tells
            // them apart.
            EXPECT_EQ(n, 0) << c.in;
            EXPECT_EQ(out, nullptr) << c.in;
            continue;
        }
        ASSERT_NE(out, nullptr) << c.in;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.out) << c.in;
        delete[] out;
    }
    unsigned char buf[8];
    // A start value that no row could produce, so the 2 below must have been written by the call.
    unsigned int len = 99;
    EXPECT_EQ(base64DecodeInto(reinterpret_cast<const unsigned char*>("T="), 2, buf, &len), 1);
    EXPECT_EQ(base64DecodeInto(reinterpret_cast<const unsigned char*>("TWE="), 4, buf, &len), 0);
    EXPECT_EQ(len, 2u);
}

// Zip archives made with minizip's writer; entries found by exact name.
class FilesZipEntryTest : public FilesTestEnv {
protected:
    // Writes the entries in order and returns the archive's full path. Method 0 stores the bytes
    // as they are, Z_DEFLATED compresses them. The checks are EXPECT because gtest's ASSERT needs
    // a function returning void.
    std::string makeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                        int method) {
        std::string path = m_root + name;
        zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(zf, nullptr);
        for (const auto& e : entries) {
            zip_fileinfo info;
            std::memset(&info, 0, sizeof(info));
            EXPECT_EQ(zipOpenNewFileInZip(zf, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          method, method ? Z_DEFAULT_COMPRESSION : 0), ZIP_OK);
            EXPECT_EQ(zipWriteInFileInZip(zf, e.second.data(), static_cast<unsigned>(e.second.size())), ZIP_OK);
            zipCloseFileInZip(zf);
        }
        // Closing writes the central directory, without which the archive cannot be read.
        zipClose(zf, nullptr);
        return path;
    }
    // Overwrites four bytes in place, low byte first as zip headers keep them: 20 becomes 14 00 00
    // 00. The caller must make sure that at + 4 lies within the string.
    static void patch32(std::string& bytes, size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    }
    std::string read(const std::string& zip, const char* entry) {
        // Any non-zero start value serves: a failed read must set the size to 0. An empty entry
        // comes back as "", distinct from "<null>".
        unsigned long size = 77;
        unsigned char* data = fu()->getFileDataFromZip(zip.c_str(), entry, &size);
        if (!data) {
            EXPECT_EQ(size, 0u);
            return "<null>";
        }
        std::string out(reinterpret_cast<char*>(data), size);
        delete[] data;
        return out;
    }
};

TEST_F(FilesZipEntryTest, EntriesAreReadWholeOrNotAtAll) {
    std::string text = sample(20000);
    std::string zip = makeZip("a.zip", {{"dir/Text.txt", text}, {"empty", ""}}, Z_DEFLATED);
    EXPECT_EQ(read(zip, "dir/Text.txt"), text);
    EXPECT_EQ(read(zip, "empty"), "");
    EXPECT_EQ(read(zip, "dir/text.txt"), "<null>");  // letter case matters
    EXPECT_EQ(read(zip, "missing"), "<null>");
    EXPECT_EQ(read(m_root + "missing.zip", "dir/Text.txt"), "<null>");
    EXPECT_EQ(read(m_root, "dir/Text.txt"), "<null>");
    EXPECT_EQ(read("", "x"), "<null>");
    unsigned long size = 5;
    EXPECT_EQ(fu()->getFileDataFromZip(nullptr, "x", &size), nullptr);
    EXPECT_EQ(fu()->getFileDataFromZip(zip.c_str(), nullptr, &size), nullptr);

    // A stored entry whose headers claim more bytes than it holds.
    std::string stored = slurp(makeZip("stored.zip", {{"s.bin", "0123456789"}}, 0));
    std::string longer = stored;
    size_t local = longer.find("PK\x03\x04");
    size_t central = longer.find("PK\x01\x02");
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // Offsets 22 and 24 are the uncompressed size in the local and the central header. Both get 20
    // so that they agree with each other, while the compressed size still says 10.
    patch32(longer, local + 22, 20);
    patch32(longer, central + 24, 20);
    put(m_root + "longer.zip", longer);
    EXPECT_EQ(read(m_root + "stored.zip", "s.bin"), "0123456789");
    EXPECT_EQ(read(m_root + "longer.zip", "s.bin"), "<null>");

    // A damaged byte fails the checksum.
    std::string damaged = stored;
    // Turns the digit 3 into X. Both sizes stay true, so the stored checksum is all that
    // disagrees.
    damaged[damaged.find("0123456789") + 3] = 'X';
    put(m_root + "damaged.zip", damaged);
    EXPECT_EQ(read(m_root + "damaged.zip", "s.bin"), "<null>");
}

}  // namespace
