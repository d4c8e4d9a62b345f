/*
 * Damages small valid inputs at random and feeds them to the property list, SAX, inflate, base64,
 * zip and user default readers. Each test first builds its valid samples, then loops: mutate()
 * makes a damaged copy, which reaches the reader from memory or through a file rewritten each
 * round. A damaged copy may be rejected or may still be readable, so no test demands a rejection;
 * the inflate and zip checks require instead that the returned pointer and length agree.
 */
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "tests/support/FilesTestEnv.h"
#include "engine/files/WKPropertyList.h"
#include "engine/files/WKSAXParser.h"
#include "engine/files/WKUserDefault.h"
#include "engine/files/ZipFileUtils.h"
#include "engine/support/ZipUtils.h"
#include "engine/support/base64.h"

using namespace wick;

namespace {

// Every reader is fed cut and scrambled copies of a valid input; the
// sanitizers catch any out-of-bounds access, leak or undefined behaviour.
class FilesMalformedInputTest : public FilesTestEnv {
protected:
    // Applies one of four kinds of damage to a copy: cut the tail, overwrite bytes, repeat a
    // stretch or erase one. The result can be empty and can also equal the input, for instance
    // when the cut keeps the full length, so callers must accept a successful read.
    std::string mutate(const std::string& valid) {
        std::string s = valid;
        switch (m_rng() % 4) {
            case 0:
                s.resize(m_rng() % (s.size() + 1));
                break;
            case 1:
                // The same position may be drawn twice, so one to eight is an upper limit on the
                // bytes changed.
                for (int n = 1 + m_rng() % 8; n > 0 && !s.empty(); --n) {
                    s[m_rng() % s.size()] = static_cast<char>(m_rng());
                }
                break;
            case 2:
                if (!s.empty()) {
                    size_t at = m_rng() % s.size();
                    // Doubles up to 63 bytes in place: "abcdef" with at 2 and length 3 becomes
                    // "abcdecdef".
                    s.insert(at, s.substr(at, m_rng() % 64));
                }
                break;
            default:
                if (!s.empty()) {
                    s.erase(m_rng() % s.size(), 1 + m_rng() % 16);
                }
                break;
        }
        return s;
    }
    // The window bits choose the wrapper: 15 gives a zlib stream, 31 (15 + 16) a gzip one.
    static std::string zlibbed(const std::string& data, int windowBits) {
        z_stream z = {};
        deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
        // Room for the worst case lets a single deflate() call with Z_FINISH complete the stream;
        // total_out then trims the rest.
        std::string out(deflateBound(&z, data.size()) + 32, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    // The fixed seed and a new fixture for each test give every test the same starting sequence,
    // so a failure can be repeated.
    std::mt19937 m_rng{12345};
    static const int kRounds = 200;
};

// Reads what the parser hands over, so that a bad pointer or a missing terminator is touched while
// the sanitizers watch; sum only gives the reads a use.
class Silent : public WKSAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        // The attribute list ends with a null pointer, and names and values are read alike.
        for (const char** a = atts; *a; ++a) {
            sum += std::strlen(*a);
        }
        sum += std::strlen(name);
    }
    void endElement(void*, const char* name) override { sum += std::strlen(name); }
    void textHandler(void*, const char* s, int len) override { sum += s[0] + len; }
    size_t sum = 0;
};

TEST_F(FilesMalformedInputTest, PropertyListsAndSAX) {
    std::string plist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key>"
        "<dict><key>frame</key><string>{{0,0},{8,8}}</string><key>rotated</key><false/>"
        "<key>n</key><integer>12</integer><key>r</key><real>0.25</real></dict></dict>"
        "<key>list</key><array><string>x &amp; y</string><array/><dict/></array></dict></plist>";
    for (int i = 0; i < kRounds; ++i) {
        std::string bad = mutate(plist);
        WKObject* object = WKPropertyList::newObjectWithData(bad.data(), bad.size());
        if (object) {
            object->release();
        }
        Silent sink;
        WKSAXParser parser;
        parser.setDelegator(&sink);
        // The parser reports success even for damaged text.
        EXPECT_TRUE(parser.parse(bad.data(), static_cast<unsigned int>(bad.size())));
    }
}

TEST_F(FilesMalformedInputTest, CompressedDataAndBase64) {
    std::string data;
    for (int i = 0; i < 4000; ++i) {
        data += static_cast<char>('a' + i % 7 + (i / 300));
    }
    std::string streams[] = {zlibbed(data, 15), zlibbed(data, 31)};
    // The explicit length keeps the zero bytes. The last four, 0x00000fa0, are 4000, the size of
    // data.
    std::string cczHeader("CCZ!\0\0\0\2\0\0\0\0\0\0\x0f\xa0", 16);
    unsigned char* out = nullptr;
    for (int i = 0; i < kRounds; ++i) {
        std::string bad = mutate(streams[i % 2]);
        unsigned int n = ZipUtils::inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(bad.data()),
                                                         static_cast<unsigned int>(bad.size()), &out, 256);
        // Fails only for a null buffer with a nonzero length; an empty result with a buffer
        // passes.
        EXPECT_EQ(n == 0 && !out, !out);
        delete[] out;

        put(m_root + "x.gz", bad);
        int m = ZipFileUtils::inflateGZipFile((m_root + "x.gz").c_str(), &out);
        // out still holds the pointer freed before, so a failing reader must set it to null to
        // pass.
        EXPECT_EQ(m < 0, out == nullptr);
        // The two file readers' buffers go back with free(), the memory inflater's and the base64
        // decoder's with delete[].
        std::free(out);

        put(m_root + "x.ccz", mutate(cczHeader + streams[0]));
        m = ZipFileUtils::inflateCCZFile("x.ccz", &out);
        EXPECT_EQ(m < 0, out == nullptr);
        std::free(out);

        std::string text = mutate("SGVsbG8s\nIHdvcmxk\r\nIQ==");
        int k = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<unsigned int>(text.size()), &out);
        EXPECT_LE(k, static_cast<int>(text.size()));
        delete[] out;
    }
}

TEST_F(FilesMalformedInputTest, ZipEntries) {
    std::string path = m_root + "valid.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    const std::string text(3000, 'w');
    // Method 0 stores the text uncompressed, so both ways of reading an entry are covered.
    for (int method : {Z_DEFLATED, 0}) {
        zip_fileinfo info = {};
        ASSERT_EQ(zipOpenNewFileInZip(zf, method ? "deflated.txt" : "stored.txt", &info, nullptr, 0, nullptr, 0,
                                      nullptr, method, method ? Z_DEFAULT_COMPRESSION : 0), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, text.data(), static_cast<unsigned>(text.size())), ZIP_OK);
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, so the archive is read back only afterwards.
    zipClose(zf, nullptr);
    std::string valid = slurp(path);
    for (int i = 0; i < kRounds; ++i) {
        put(m_root + "x.zip", mutate(valid));
        for (const char* entry : {"deflated.txt", "stored.txt"}) {
            // A nonzero start shows whether a failed read sets the size to 0.
            unsigned long size = 9;
            unsigned char* data = fu()->getFileDataFromZip((m_root + "x.zip").c_str(), entry, &size);
            // Whatever comes back is the whole entry.
            EXPECT_EQ(data ? size : 0ul, data ? text.size() : size) << entry;
            if (data) {
                // A changed byte in the stored entry leaves its length right; only this comparison
                // would notice it.
                EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), text);
            }
            delete[] data;
        }
    }
}

TEST_F(FilesMalformedInputTest, LegacyDefaults) {
    std::string xml =
        "<?xml version=\"1.0\"?><userDefaultRoot><a>1</a><b>true</b><c>text &lt;x&gt;</c>"
        "<d></d><e><f>2</f></e></userDefaultRoot>";
    for (int i = 0; i < kRounds / 5; ++i) {
        put(m_cache + WKUserDefault::kLegacyFileName, mutate(xml));
        WKUserDefault* ud = WKUserDefault::sharedUserDefault();
        // These results are ignored, since the damage may have changed any value; the calls only
        // have to survive.
        ud->getIntegerForKey("a", 0);
        ud->getBoolForKey("b", false);
        ud->getStringForKey("c", "");
        ud->getIntegerForKey("e", 0);
        ud->setIntegerForKey("d", i);
        // A value just set must read back, whatever the damaged file held for that key.
        EXPECT_EQ(ud->getIntegerForKey("d"), i);
    }
}

}  // namespace
