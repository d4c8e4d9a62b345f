// Writes the seed corpus of every fuzz target, each file made here by the
// real encoders (libpng, libjpeg, libwebp, libtiff, libsndfile, minizip,
// zlib), by the editor-file writers of tools/editor-fixtures (GUI files,
// armature exports, component entries, binary editor files) or written out
// as text; the run scripts' seeds are besides the repository's own scripts,
// read from its tree: no sample file comes from anywhere else.
//
//   wick_fuzz_make_seeds OUT_DIR      -> OUT_DIR/<target>/<seed>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <minizip/zip.h>
#include <sndfile.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include "engine/files/WKUserDefaultFile.h"
#include "fuzz/FuzzImages.h"
#include "tools/editor-fixtures/AnimationSection.h"
#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/ComponentEntries.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/GuiSample.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using wkfuzz::Bytes;

namespace {

// The output folder, from argv[1]. Main sets it before calling a seed function, because save
// builds its paths from it and tiff, zipArchive and sound keep their scratch files directly inside
// it.
std::string g_out;

// Copies the string by its length and not up to a terminator, so a NUL inside s is kept; the seeds
// that part two texts by a NUL byte rest on this.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes one seed as OUT_DIR/target/name, replacing a file of that name from an earlier run. Seeds
// saved earlier under other names stay where they are. False means that the file could not be
// opened or that closing it failed.
bool save(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::string dir = g_out + "/" + target;
    // mkdir makes a single level, so the parent comes first. The results are not looked at: on a
    // second run both folders exist and mkdir fails harmlessly, while a folder that really could
    // not be made shows up as a failing fopen below.
    mkdir(g_out.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) {
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes what stdio still buffers, so a write error that shows up this late is told
    // through the result.
    return std::fclose(f) == 0;
}

// Puts a selector byte before a seed, for the targets whose first input byte chooses the type,
// form or kind to read. The rest follows unchanged, so prefixed(1, png) is the byte 01 and then
// the whole PNG.
Bytes prefixed(uint8_t first, const Bytes& rest) {
    // Count and value in parentheses: one byte that holds first.
    Bytes out(1, first);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Reads back what tiff, zipArchive and sound wrote to their scratch files. A file that cannot be
// opened gives an empty result, the same as an empty file. Call it after the writer has closed the
// file, since the encoders complete their output on closing.
Bytes slurp(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return out;
    }
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
        out.insert(out.end(), buf, buf + n);
    }
    std::fclose(f);
    return out;
}

// windowBits 15: zlib, 31: gzip.
Bytes deflated(const Bytes& data, int windowBits) {
    // Compresses everything with a single deflate call. This works because the output buffer is
    // made large enough beforehand, so Z_FINISH needs no loop that hands over more room.
    z_stream s;
    // The zeroed struct also leaves the allocator pointers null, which tells zlib to use its own
    // allocator; deflateInit2 reads them.
    std::memset(&s, 0, sizeof(s));
    // Adding 16 to the window bits asks zlib for a gzip wrapper, hence 31 = 15 + 16 for the same
    // 32 KB window.
    deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound has to come after deflateInit2, as it takes the stream's settings and wrapper
    // into account. The 32 bytes are extra room on top of that bound.
    Bytes out(deflateBound(&s, data.size()) + 32);
    // zlib declares next_in without const unless told otherwise; deflate only reads from it.
    s.next_in = const_cast<unsigned char*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes really written. Left as
    // it was, the seed would end in zero bytes that are no part of the stream.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Wraps data as a CCZ file: the four magic letters, twelve header bytes, then a zlib stream from
// offset 16 on.
Bytes ccz(const Bytes& data) {
    Bytes out = text("CCZ!");
    const uint32_t n = static_cast<uint32_t>(data.size());
    // The last four header bytes are the size before compression, high byte first, unlike the
    // little-endian words of the PVR writers. The 314-byte payload of inflateSeeds, 0x13A, is
    // written as 00 00 01 3A.
    const unsigned char header[] = {0, 0, 0, 2, 0, 0, 0, 0, static_cast<unsigned char>(n >> 24),
                                    static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 8),
                                    static_cast<unsigned char>(n)};
    out.insert(out.end(), header, header + sizeof(header));
    const Bytes z = deflated(data, 15);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

// Encodes three bytes at a time as four characters, with no line breaks. A last group of one or
// two bytes is filled with zero bits and padded with '='; empty data gives an empty string.
std::string base64(const Bytes& data) {
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        // The group sits in the low 24 bits, first byte on top, and is read out six bits at a
        // time. For the single byte 0x41, v is 0x410000: the top two sextets are both 16, 'Q', and
        // the two missing bytes become '=', so the result is "QQ==".
        uint32_t v = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < data.size()) v |= data[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += i + 1 < data.size() ? kAlphabet[v >> 6 & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// Makes a test picture as 0xRRGGBBAA texels in row order, the form rgbaBytes and encodePNG take.
// Red changes by column and green by row, blue is fixed at 0x80, so swapped axes or channels would
// show.
std::vector<uint32_t> pattern(int w, int h, bool alpha) {
    std::vector<uint32_t> texels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With alpha on, opacity climbs from 0 in the left column to 255 in the right one: a
            // width of 4 gives 0, 85, 170, 255. The inner test keeps a picture one texel wide from
            // dividing by zero; its alpha is 0.
            const uint32_t a = alpha ? static_cast<uint32_t>((x * 255) / (w > 1 ? w - 1 : 1)) : 255u;
            // Red and green are masked to a byte before the shift, so they wrap and do not spill
            // into the next channel: column 7 gives 280, stored as 24.
            texels[static_cast<size_t>(y) * w + x] =
                (static_cast<uint32_t>(x * 40) & 0xFF) << 24 | (static_cast<uint32_t>(y * 60) & 0xFF) << 16 |
                0x8000u | a;
        }
    }
    return texels;
}

// Encodes a generated gradient in memory with libjpeg, with 1 component for gray and 3 for RGB.
// The library's standard error handler is used, which prints a message and exits the process, so
// no call here has a failure branch.
Bytes jpeg(int w, int h, int components, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    // As mem starts null, libjpeg allocates the buffer itself and enlarges it as needed. The
    // pointer and size are final only after jpeg_finish_compress, and the buffer is the caller's
    // to free.
    jpeg_mem_dest(&c, &mem, &memSize);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    // The component count and colour space must be set before jpeg_set_defaults, which derives the
    // colour space of the file and the sampling from them.
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 75, TRUE);
    // Comes after the defaults, since they would put back a plain sequential scan.
    if (progressive) {
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * components);
    // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own.
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 7 + c.next_scanline * 13);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    // The bytes are copied out before the buffer is freed. Destroying the compressor does not free
    // it, as it came from jpeg_mem_dest.
    Bytes out(mem, mem + memSize);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

// Encodes through a scratch file in the output folder and reads it back. The scratch name is
// fixed, which holds because the calls run one after another and each removes its file. The result
// is empty when the file cannot be opened for writing.
Bytes tiff(int w, int h, int samples, uint16_t compression) {
    const std::string path = g_out + "/.seed.tif";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) {
        return Bytes();
    }
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Three or four samples are written as RGB, fewer as gray with 0 for black.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // Two rows to a strip split even these tiny pictures into several strips: a height of 5 makes
    // three of them, with 2, 2 and 1 rows.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 2);
    // RGB accounts for three samples only, so the fourth has to be declared as an extra one, here
    // alpha that is not multiplied into the colours.
    if (samples == 4) {
        uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<unsigned char> row(static_cast<size_t>(w) * samples);
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 9 + y * 31);
        TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0);
    }
    // Closing writes the last strip and the directory that describes the image, so the file must
    // not be read before this.
    TIFFClose(t);
    Bytes out = slurp(path);
    std::remove(path.c_str());
    return out;
}

// Encodes the pattern with its alpha ramp, losslessly or at quality 80. The stride is w * 4, as
// the rows are packed without gaps. On failure libwebp returns 0 and out stays null, which gives
// empty bytes.
Bytes webp(int w, int h, bool lossless) {
    const Bytes rgba = wkfuzz::rgbaBytes(pattern(w, h, true));
    uint8_t* out = nullptr;
    size_t n = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out)
                        : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 80, &out);
    Bytes bytes(out, out + n);
    // The buffer comes from libwebp's allocator and so goes back through WebPFree.
    WebPFree(out);
    return bytes;
}

// Appends v low byte first whatever the byte order of the machine: 52 becomes 34 00 00 00. The PVR
// headers and the tile numbers of the TMX layers are written with it.
void le32(Bytes* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Builds a version 2 PVR file: thirteen 32-bit words of header, 52 bytes, then the pixels. The
// caller must give a bpp that fits the type, since nothing here checks one against the other.
Bytes pvr2(uint32_t w, uint32_t h, uint32_t type, uint32_t bpp, bool mipmaps) {
    // The pixels are made before the header because the header states their total size.
    Bytes pixels;
    uint32_t lw = w, lh = h;
    // Runs once without mipmaps. With them each side is halved, but not below 1, until both are 1:
    // at 16 bits per pixel an 8 x 4 picture gets levels of 8 x 4, 4 x 2 and 2 x 1, which is 64 +
    // 16 + 4 = 84 bytes.
    do {
        for (uint32_t i = 0; i < lw * lh * bpp / 8; ++i) pixels.push_back(static_cast<unsigned char>(i * 5 + lw));
        lw = lw > 1 ? lw / 2 : 1;
        lh = lh > 1 ? lh / 2 : 1;
    } while (mipmaps && (lw > 1 || lh > 1));
    Bytes out;
    le32(&out, 52);
    // Height comes before width, here and in the version 3 header. With the sides swapped, a
    // picture that is not square would be described wrongly.
    le32(&out, h);
    le32(&out, w);
    le32(&out, mipmaps ? 1 : 0);
    le32(&out, type);
    le32(&out, static_cast<uint32_t>(pixels.size()));
    le32(&out, bpp);
    le32(&out, 0xFF);
    le32(&out, 0xFF00);
    le32(&out, 0xFF0000);
    le32(&out, 0xFF000000u);
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    le32(&out, 1);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Builds a version 3 PVR file: again 52 bytes of header, then mipmapCount levels, largest first.
// The count includes the full-size level, so 1 means no smaller ones.
Bytes pvr3(uint32_t w, uint32_t h, uint64_t format, uint32_t bpp, uint32_t mipmapCount) {
    Bytes out;
    // Written low byte first, this is the letters PVR and a byte 3.
    le32(&out, 0x03525650);
    le32(&out, 2);
    // The 64-bit format goes out as its low word and then its high word. 0x0808080861626772
    // becomes 72 67 62 61 08 08 08 08: the channel letters "rgba", then eight bits for each. A
    // format whose high word is 0, such as 3, is a number from the list of compressed formats.
    le32(&out, static_cast<uint32_t>(format));
    le32(&out, static_cast<uint32_t>(format >> 32));
    le32(&out, 0);
    le32(&out, 0);
    le32(&out, h);
    le32(&out, w);
    le32(&out, 1);
    le32(&out, 1);
    le32(&out, 1);
    le32(&out, mipmapCount);
    le32(&out, 0);
    uint32_t lw = w, lh = h;
    for (uint32_t m = 0; m < mipmapCount; ++m) {
        // Below 8 bits per pixel the data is in compressed blocks, and a level takes at least 32
        // bytes. An 8 x 8 level at 4 bits is exactly 32; a 4 x 4 one would come to 8 and is raised
        // to 32. Uncompressed levels have no such minimum.
        const uint32_t bytes = bpp >= 8 ? lw * lh * bpp / 8 : std::max<uint32_t>(lw * lh * bpp / 8, 32);
        for (uint32_t i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(i * 3 + m));
        lw = lw > 1 ? lw / 2 : 1;
        lh = lh > 1 ? lh / 2 : 1;
    }
    return out;
}

// Makes an archive with minizip through a scratch file. Level 0 stores the entries as they are,
// other levels deflate them. The result is empty when the archive cannot be created.
Bytes zipArchive(int level) {
    const std::string path = g_out + "/.seed.zip";
    zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!z) {
        return Bytes();
    }
    struct Entry {
        const char* name;
        std::string data;
    };
    // A text entry, a binary one inside a folder and one with no bytes at all. The binary string
    // is given its length of 6, because it begins with a NUL and would otherwise be empty.
    const Entry entries[] = {{"a.txt", "hello from the archive\nhello again\n"},
                             {"dir/b.bin", std::string("\x00\x01\x02\x03\xff\xfe", 6) + std::string(200, 'b')},
                             {"empty", ""}};
    for (const Entry& e : entries) {
        // The zeroed info leaves date and attributes at 0, so the entries do not carry the time of
        // the run.
        zip_fileinfo info;
        std::memset(&info, 0, sizeof(info));
        // The method has to agree with the level: 0 is the zip method for stored data and goes
        // with level 0.
        zipOpenNewFileInZip(z, e.name, &info, nullptr, 0, nullptr, 0, nullptr, level ? Z_DEFLATED : 0, level);
        zipWriteInFileInZip(z, e.data.data(), static_cast<unsigned>(e.data.size()));
        zipCloseFileInZip(z);
    }
    // Writes the central directory at the end of the archive; without it the file could not be
    // opened as a zip.
    zipClose(z, nullptr);
    Bytes out = slurp(path);
    std::remove(path.c_str());
    return out;
}

// Encodes a made-up signal at 8000 Hz with libsndfile through a scratch file. The format joins a
// container and a sample coding, such as WAV and 16-bit PCM. When the library does not take the
// combination, sf_open fails and the result is empty.
Bytes sound(int format, int channels, int frames) {
    const std::string path = g_out + "/.seed.snd";
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.samplerate = 8000;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        return Bytes();
    }
    std::vector<short> samples(static_cast<size_t>(frames) * channels);
    // A sawtooth that stays between -10000 and 9999 and so fits a short: sample 21 is 19677 -
    // 10000 = 9677, and sample 22 wraps to 614 - 10000 = -9386. Stereo channels take turns in it.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i * 937) % 20000 - 10000);
    // Counts frames and not single samples, which is why the buffer holds frames * channels
    // values: 40 stereo frames read 80 shorts.
    sf_writef_short(f, samples.data(), frames);
    sf_close(f);
    Bytes out = slurp(path);
    std::remove(path.c_str());
    return out;
}

// Puts the XML header and the plist element around body. The body goes in as it is, so callers
// escape markup characters themselves, as plistSeeds does with "&amp;".
std::string plistDoc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// The first seed brings the value types together in one dictionary, with an entity, an exponent,
// an empty dictionary inside an array and two levels of nesting. The others have something else at
// the top: an array, an empty dictionary and a bare string with a two-byte UTF-8 character.
void plistSeeds() {
    save("plist", "dict.plist",
         text(plistDoc("<dict><key>name</key><string>wick &amp; co</string><key>count</key><integer>42</integer>"
                       "<key>ratio</key><real>-1.5e3</real><key>on</key><true/><key>off</key><false/>"
                       "<key>list</key><array><string>a</string><integer>1</integer><dict/></array>"
                       "<key>nested</key><dict><key>deep</key><dict><key>x</key><string>{1,2}</string></dict>"
                       "</dict><key>blob</key><data>SGVsbG8=</data><key>when</key><date>2026-01-01T00:00:00Z</date>"
                       "</dict>")));
    save("plist", "array.plist",
         text(plistDoc("<array><string>one</string><array><string>two</string></array><dict><key>k</key>"
                       "<string>v</string></dict></array>")));
    save("plist", "empty.plist", text(plistDoc("<dict/>")));
    save("plist", "string.plist", text(plistDoc("<string>top \xC3\xA4</string>")));
}

void saxSeeds() {
    // One document with both kinds of quotes, named and numeric entities, a CDATA section that
    // holds markup characters, a comment and nested elements.
    save("sax", "doc.xml",
         text("<?xml version=\"1.0\"?>\n<root a=\"1\" b='two'>text &lt;&amp;&gt; <child x=\"&#65;\"/>"
              "<![CDATA[raw <text>]]><!-- comment --><deep><deeper>z</deeper></deep></root>"));
    // Two elements side by side with no common root, which XML does not allow, so a parser also
    // meets a document that is not well-formed.
    save("sax", "flat.xml", text("<a/><b>two roots</b>"));
}

// One seed for each of three frame layouts, marked by the format number in the metadata: 2 and 3
// write rectangles as strings under different key names, 0 writes single numbers. The texture they
// name is the 64 x 64 sheet.png of putSheetImages.
void spriteSheetSeeds() {
    const std::string meta2 =
        "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
        "<string>sheet.png</string></dict>";
    save("spritesheet", "format2.plist",
         text(plistDoc("<dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
                       "<string>{{0,0},{16,16}}</string><key>offset</key><string>{1,-1}</string><key>rotated</key>"
                       "<false/><key>sourceColorRect</key><string>{{0,0},{16,16}}</string><key>sourceSize</key>"
                       "<string>{18,18}</string></dict><key>rotated.png</key><dict><key>frame</key>"
                       "<string>{{16,0},{8,24}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>"
                       "<true/><key>sourceSize</key><string>{24,8}</string></dict></dict>" +
                       meta2 + "</dict>")));
    save("spritesheet", "format3.plist",
         text(plistDoc("<dict><key>frames</key><dict><key>hero_01.png</key><dict><key>aliases</key><array>"
                       "<string>b.png</string></array><key>spriteOffset</key><string>{0,0}</string>"
                       "<key>spriteSize</key><string>{20,20}</string><key>spriteSourceSize</key>"
                       "<string>{20,20}</string><key>textureRect</key><string>{{30,30},{20,20}}</string>"
                       "<key>textureRotated</key><false/></dict></dict><key>metadata</key><dict><key>format</key>"
                       "<integer>3</integer><key>textureFileName</key><string>sheet.png</string></dict></dict>")));
    // The metadata names no texture here, so a reader has to do without textureFileName.
    save("spritesheet", "format0.plist",
         text(plistDoc("<dict><key>frames</key><dict><key>a.png</key><dict><key>x</key><real>2</real><key>y</key>"
                       "<real>3</real><key>width</key><real>10</real><key>height</key><real>12</real>"
                       "<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real><key>originalWidth</key>"
                       "<integer>10</integer><key>originalHeight</key><integer>12</integer></dict></dict>"
                       "<key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict>")));
}

// A full font description with kerning, and one cut down to the common, page and char lines.
void fntSeeds() {
    std::string fnt =
        "info face=\"Wick\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
        "padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=16 base=13 scaleW=64 scaleH=32 pages=1 packed=0\n"
        "page id=0 file=\"font.png\"\nchars count=6\n";
    // The letters are space, A, b, U+00E4, T and w. Both kerning pairs below, 65 with 98 and 84
    // with 119, use ids from this list, and its length must match "chars count=6" and the loop.
    const char* const ids[] = {"32", "65", "98", "228", "84", "119"};
    for (int i = 0; i < 6; ++i) {
        // Glyphs stand 9 texels apart and are 8 wide, so the last one covers x 45 to 53 and stays
        // inside the 64-texel width of font.png.
        fnt += std::string("char id=") + ids[i] + " x=" + std::to_string(i * 9) +
               " y=0 width=8 height=12 xoffset=0 yoffset=1 xadvance=9 page=0 chnl=15\n";
    }
    fnt += "kernings count=2\nkerning first=65 second=98 amount=-1\nkerning first=84 second=119 amount=-2\n";
    save("fnt", "font.fnt", text(fnt));
    save("fnt", "minimal.fnt",
         text("common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"font.png\"\n"
              "char id=120 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n"));
}

// Builds a particle file with the given emitter type. The texture argument is ready-made plist
// markup, keys included, so a caller can name an image file or embed the image. The settings for
// both emitter types are written whichever is chosen, and numbers go out as real elements, whole
// ones too.
std::string particleKeys(int emitterType, const std::string& texture) {
    std::string body = "<dict>";
    struct KV {
        const char* key;
        const char* value;
    };
    const KV reals[] = {{"angle", "90"}, {"angleVariance", "20"}, {"duration", "-1"}, {"maxParticles", "40"},
                        {"particleLifespan", "1.5"}, {"particleLifespanVariance", "0.5"}, {"speed", "60"},
                        {"speedVariance", "10"}, {"gravityx", "0"}, {"gravityy", "-30"},
                        {"sourcePositionx", "32"}, {"sourcePositiony", "32"}, {"sourcePositionVariancex", "4"},
                        {"sourcePositionVariancey", "4"}, {"startParticleSize", "8"},
                        {"startParticleSizeVariance", "2"}, {"finishParticleSize", "-1"},
                        {"finishParticleSizeVariance", "0"}, {"startColorRed", "1"}, {"startColorGreen", "0.5"},
                        {"startColorBlue", "0.1"}, {"startColorAlpha", "1"}, {"finishColorRed", "0.2"},
                        {"finishColorGreen", "0.2"}, {"finishColorBlue", "0.2"}, {"finishColorAlpha", "0"},
                        {"startColorVarianceRed", "0.1"}, {"finishColorVarianceAlpha", "0.1"},
                        {"radialAcceleration", "5"}, {"tangentialAcceleration", "3"}, {"rotationStart", "0"},
                        {"rotationEnd", "360"}, {"rotatePerSecond", "45"}, {"maxRadius", "40"},
                        {"minRadius", "2"}, {"maxRadiusVariance", "5"}, {"blendFuncSource", "770"},
                        {"blendFuncDestination", "771"}};
    for (const KV& kv : reals) {
        body += std::string("<key>") + kv.key + "</key><real>" + kv.value + "</real>";
    }
    body += "<key>emitterType</key><real>" + std::to_string(emitterType) + "</real>";
    body += "<key>rotationIsDir</key><true/>";
    body += texture + "</dict>";
    return plistDoc(body);
}

void particleSeeds() {
    save("particles", "gravity.plist",
         text(particleKeys(0, "<key>textureFileName</key><string>fire.png</string>")));
    save("particles", "radius.plist", text(particleKeys(1, "<key>textureFileName</key><string>fire.png</string>")));
    // The embedded image goes through three steps: PNG, then gzip, then base64 into the string, so
    // a reader has to undo them in reverse. Its name, embedded.png, is not among the images
    // putSheetImages writes.
    const Bytes png = wkfuzz::encodePNG(pattern(4, 4, true), 4, 4);
    save("particles", "embedded.plist",
         text(particleKeys(0, "<key>textureFileName</key><string>embedded.png</string><key>textureImageData</key>"
                              "<string>" + base64(deflated(png, 31)) + "</string>")));
}

// Wraps layer markup in a map of 4 x 3 tiles, 8 texels each. The one tileset starts at gid 1 and
// cuts the 32 x 32 tiles.png into 16 tiles, so gids 1 to 16 are its own and 0 is an empty cell.
std::string tmxDoc(const std::string& layers, const std::string& orientation = "orthogonal") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"4\" height=\"3\" tilewidth=\"8\" tileheight=\"8\">"
           "<properties><property name=\"name\" value=\"test\"/></properties>"
           "<tileset firstgid=\"1\" name=\"ts\" tilewidth=\"8\" tileheight=\"8\" spacing=\"0\" margin=\"0\">"
           "<image source=\"tiles.png\" width=\"32\" height=\"32\"/><tile id=\"1\"><properties>"
           "<property name=\"solid\" value=\"1\"/></properties></tile></tileset>" +
           layers + "</map>";
}

// The binary form of layer data: one little-endian word for each cell. Values run from 0 to 16 and
// start again, so they stay in the tileset's range. Cell 5 also has the top bit set, TMX's mark
// for a tile flipped horizontally, and is written as 05 00 00 80.
Bytes gids(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) le32(&out, static_cast<uint32_t>(i % 17) | (i == 5 ? 0x80000000u : 0u));
    return out;
}

// The same small map in five encodings of the layer data: CSV, base64 with zlib, with gzip and
// with neither, and one XML element per tile. The seeds also vary the orientation, and one layer
// is hidden.
void tmxSeeds() {
    const std::string objects =
        "<objectgroup name=\"objects\"><object name=\"start\" type=\"spawn\" x=\"8\" y=\"8\" width=\"8\" "
        "height=\"8\"><properties><property name=\"hp\" value=\"3\"/></properties></object>"
        "<object x=\"0\" y=\"0\"><polygon points=\"0,0 8,0 8,8\"/></object>"
        "<object x=\"1\" y=\"1\"><polyline points=\"0,0 4,4\"/></object></objectgroup>";
    save("tmx", "csv.tmx",
         text(tmxDoc("<layer name=\"ground\" width=\"4\" height=\"3\" opacity=\"0.5\"><properties><property "
                     "name=\"cc_vertexz\" value=\"automatic\"/></properties><data encoding=\"csv\">"
                     "1,2,3,4,5,6,7,8,9,10,11,12</data></layer>" + objects)));
    // 12 gids, because the layer has 4 x 3 cells; the byte count after unpacking is 48.
    save("tmx", "zlib.tmx",
         text(tmxDoc("<layer name=\"ground\" width=\"4\" height=\"3\"><data encoding=\"base64\" "
                     "compression=\"zlib\">" + base64(deflated(gids(12), 15)) + "</data></layer>")));
    save("tmx", "gzip.tmx",
         text(tmxDoc("<layer name=\"ground\" width=\"4\" height=\"3\" visible=\"0\"><data encoding=\"base64\" "
                     "compression=\"gzip\">" + base64(deflated(gids(12), 31)) + "</data></layer>",
                     "isometric")));
    save("tmx", "plain.tmx",
         text(tmxDoc("<layer name=\"ground\" width=\"4\" height=\"3\"><data encoding=\"base64\">" +
                     base64(gids(12)) + "</data></layer>", "hexagonal")));
    // This layer is 2 x 1, smaller than the 4 x 3 map around it, and has as many tile elements as
    // cells.
    save("tmx", "xml.tmx",
         text(tmxDoc("<layer name=\"ground\" width=\"2\" height=\"1\"><data><tile gid=\"1\"/><tile gid=\"3\"/>"
                     "</data></layer>")));
}

void imageSeeds() {
    // The first byte picks the type the caller names: 0 JPEG, 1 PNG, 2 TIFF,
    // 3 WebP, 4 raw data (sides from its upper bits), 5 unknown.
    save("image", "png-rgba", prefixed(1, wkfuzz::encodePNG(pattern(8, 6, true), 8, 6)));
    // A real PNG under the type byte for unknown, so the reader has to find the format from the
    // data.
    save("image", "png-unknown", prefixed(5, wkfuzz::encodePNG(pattern(5, 3, false), 5, 3)));
    // 9 x 7 does not fill whole 8 x 8 blocks, so the decoder has to crop at the edges; the gray
    // picture below, 16 x 8, fits them exactly.
    save("image", "jpeg-rgb", prefixed(0, jpeg(9, 7, 3, false)));
    save("image", "jpeg-gray", prefixed(0, jpeg(16, 8, 1, false)));
    save("image", "jpeg-progressive", prefixed(0, jpeg(12, 10, 3, true)));
    // The TIFF seeds pair 1, 3 and 4 samples with different compressions, so the strip decoders
    // and the pixel layouts are both covered.
    save("image", "tiff-rgba-lzw", prefixed(2, tiff(6, 5, 4, COMPRESSION_LZW)));
    save("image", "tiff-rgb-deflate", prefixed(2, tiff(7, 3, 3, COMPRESSION_ADOBE_DEFLATE)));
    save("image", "tiff-gray-packbits", prefixed(2, tiff(5, 4, 1, COMPRESSION_PACKBITS)));
    save("image", "tiff-rgb-none", prefixed(2, tiff(3, 3, 3, COMPRESSION_NONE)));
    save("image", "webp-lossy", prefixed(3, webp(10, 6, false)));
    save("image", "webp-lossless", prefixed(3, webp(6, 10, true)));
    // Raw data 2 x 2: the sides are 1 + (bits 3-5) and 1 + (bits 5-7).
    save("image", "raw-2x2", prefixed(4 | (1 << 3) | (1 << 5), Bytes(16, 0xC0)));
}

// Covers both header versions, mipmap chains, a compressed format and the two wrappers, CCZ and
// gzip. In each call the bits per pixel must suit the format beside it, as the writers take both
// on trust.
void pvrSeeds() {
    save("pvr", "v2-rgba8888.pvr", pvr2(4, 4, 0x12, 32, false));
    save("pvr", "v2-rgba4444-mips.pvr", pvr2(8, 4, 0x10, 16, true));
    save("pvr", "v2-a8.pvr", pvr2(4, 2, 0x1B, 8, false));
    // Three levels for 4 x 4 texels, 4 x 4, 2 x 2 and 1 x 1, hence 64 + 16 + 4 bytes after the
    // header.
    save("pvr", "v3-rgba8888.pvr", pvr3(4, 4, 0x0808080861626772ULL, 32, 3));
    save("pvr", "v3-rgb565.pvr", pvr3(2, 4, 0x0005060500626772ULL, 16, 1));
    // 8 x 8 at 4 bits is 32 bytes, just the minimum for a level, so no padding is added.
    save("pvr", "v3-pvrtc4.pvr", pvr3(8, 8, 3, 4, 1));
    save("pvr", "v3-la88.pvr.ccz", ccz(pvr3(4, 4, 0x000008080000616CULL, 16, 1)));
    // 48 bytes of pixels, 4 x 4 at 24 bits, and the 52-byte header make 100 bytes before gzip.
    save("pvr", "v2-rgb888.pvr.gz", deflated(pvr2(4, 4, 0x15, 24, false), 31));
}

void zipSeeds() {
    save("zip", "deflated.zip", zipArchive(6));
    save("zip", "stored.zip", zipArchive(0));
}

void inflateSeeds() {
    // The long run of one letter shrinks to very little, so the unpacked 314 bytes are many times
    // the packed size.
    const Bytes payload = text(std::string("inflate me ") + std::string(300, 'x') + "end");
    save("inflate", "zlib", deflated(payload, 15));
    save("inflate", "gzip", deflated(payload, 31));
    // gzip allows several members one after another in a file, each with its own header and
    // checksum. A reader that goes on after the first one gets "first second"; one that stops
    // there gets only "first ".
    Bytes twoMembers = deflated(text("first "), 31);
    const Bytes second = deflated(text("second"), 31);
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    save("inflate", "gzip-two-members", twoMembers);
    save("inflate", "ccz", ccz(payload));
    // Has none of the headers above, so a reader has to recognise that there is nothing to unpack.
    save("inflate", "plain", text("not compressed at all"));
}

void textSeeds() {
    // Decodes to "Hello, wick!" and, after a line break inside the encoded text, "ABC".
    save("text", "base64", text("SGVsbG8sIHdpY2sh\nQUJD"));
    // A single byte, 'A', with the longest padding base64 has.
    save("text", "base64-pad", text("QQ=="));
    // Characters of one, two, three and four bytes in turn, then plain ones again.
    save("text", "utf8", text("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80 z"));
    // Three sequences that UTF-8 forbids: an encoded surrogate (U+D800), an overlong form of '/',
    // and a value just past U+10FFFF.
    save("text", "utf8-bad", text("\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80"));
    save("text", "rect", text("{{1.5,-2},{30,40}}"));
    save("text", "point", text("{ 3 , 4 }"));
}

// Text set and laid out: size, box and style bytes, then the text.
void shapingSeeds() {
    save("shaping", "latin-kerned", text(std::string("\x17\x00\x00") + "AVATAR office Wave"));
    save("shaping", "wrapped-words", text(std::string("\x0b\x50\x02") + "a wonderful day in the park"));
    // The text runs left to right, then in Arabic, then with digits and Latin letters, then in
    // Hebrew, so the line changes direction several times.
    save("shaping", "mixed-directions",
         text(std::string("\x17\x00\x00") + "abc \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 123 def \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"));
    save("shaping", "japanese-wrapped",
         text(std::string("\x13\x60\x00") +
              "\xe4\xbb\x8a\xe6\x97\xa5\xe3\x81\xaf\xe3\x81\x84\xe3\x81\x84\xe5\xa4\xa9\xe6\xb0\x97\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82"));
    save("shaping", "devanagari-fallback", text(std::string("\x1f\x00\x01") + "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\x82"));
    save("shaping", "marks-outline-shadow", text(std::string("\x1f\x00\x6c") + "e\xcc\x81\xcc\x82\xcc\x83x\nline two"));
    // The text is a pair of regional indicators that make a flag, the noncharacter U+FFFF, a
    // regional indicator without a partner, and U+10FFFF, the last code point.
    save("shaping", "flags-and-noncharacters",
         text(std::string("\x10\x00\x00") + "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xef\xbf\xbf\xf0\x9f\x87\xaf\xf4\x8f\xbf\xbf"));
    // Broken UTF-8 between plain letters: two stray continuation bytes, a three-byte sequence cut
    // after two, an encoded surrogate, and a four-byte one cut at the end of the text. The literal
    // is split into pieces because a hex escape takes as many hex digits as follow: "\x80b" in one
    // piece would swallow the letter b.
    save("shaping", "ill-formed", text(std::string("\x10\x20\x00") + "a\x80\x80" "b\xe2\x82" "c\xed\xa0\x80" "d\xf0\x9f\x98"));
}

void userDefaultSeeds() {
    // The first byte: bit 0 the rest is the store file, bit 1 the legacy XML.
    wick::WKUserDefaultFile::Values values;
    // One value of each type used here, with a string that holds a percent sign, spaces and a line
    // break. The store is written by the engine's own serialize, so the seed follows any change to
    // the format.
    values["best"] = wick::WKUserDefaultValue::makeInteger(1200);
    values["sound"] = wick::WKUserDefaultValue::makeBool(true);
    values["name"] = wick::WKUserDefaultValue::makeString("wick %and spaces\n");
    save("userdefault", "store", prefixed(1, text(wick::WKUserDefaultFile::serialize(values))));
    // The same names in the older XML form, where values are bare text without a type. The coins
    // entry holds a letter where a number might be expected.
    save("userdefault", "legacy",
         prefixed(2, text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot><best>12</best>"
                          "<sound>true</sound><name>old</name><coins>x</coins></userDefaultRoot>")));
}

// The extension of a seed is only a name; the format argument decides what is encoded. The codings
// range from plain samples to Vorbis, FLAC and ADPCM.
void audioSeeds() {
    save("audio", "pcm16-mono.wav", sound(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 64));
    save("audio", "pcm8-stereo.wav", sound(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 40));
    // 800 frames are a tenth of a second at 8000 Hz.
    save("audio", "vorbis.ogg", sound(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 800));
    save("audio", "flac.flac", sound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 100));
    // IMA ADPCM in whole blocks, one block and a part, and less than one.
    save("audio", "adpcm-stereo.wav", sound(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 1200));
    save("audio", "adpcm-mono-short.wav", sound(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 40));
}


using editorfixtures::AnimationSection;
using editorfixtures::ArmatureSample;
using editorfixtures::ComponentEntries;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::GuiSample;
using editorfixtures::JsonTextWriter;

Bytes csb(const FixtureValue& tree, bool compressed) { return CsbWriter::write(tree, compressed); }

// A label and a text field of the current generation with the keys their
// readers take, smaller than the sample.
FixtureValue labelDocument(GuiSample::Form form) {
    // Builds the tree once and lets form choose the JSON or the binary layout at the end, so
    // guiSeeds can save the same two widgets both ways.
    GuiSample::Widget root;
    root.className = "Panel";
    root.name = "root";
    root.width = 64;
    root.height = 64;
    GuiSample::Widget label;
    label.className = "Label";
    label.name = "label";
    label.tag = 2;
    label.actionTag = 20;
    label.x = 32;
    label.y = 32;
    label.options.set("text", editorfixtures::str("wick"))
        .set("fontSize", editorfixtures::num(12))
        .set("fontName", editorfixtures::str(""))
        .set("areaWidth", editorfixtures::num(40))
        .set("areaHeight", editorfixtures::num(20))
        .set("hAlignment", editorfixtures::num(1))
        .set("vAlignment", editorfixtures::num(1))
        .set("touchScaleEnable", FixtureValue::boolean(true));
    // push_back copies the widget, so its options have to be complete before this; later changes
    // to label would not reach the tree.
    root.children.push_back(label);
    GuiSample::Widget field;
    field.className = "TextField";
    field.name = "field";
    field.tag = 3;
    field.options.set("placeHolder", editorfixtures::str("name"))
        .set("text", editorfixtures::str("x"))
        .set("fontSize", editorfixtures::num(10))
        .set("maxLengthEnable", FixtureValue::boolean(true))
        .set("maxLength", editorfixtures::num(8))
        .set("passwordEnable", FixtureValue::boolean(false));
    root.children.push_back(field);
    return GuiSample::document(root, form);
}

// Feeds two targets, the JSON reader and the binary one. The binary sample is saved both stored
// and compressed, so the unpacking step is reached as well as the tree reader.
void guiSeeds() {
    save("gui_json", "sample-1.2.0.0.json", text(GuiSample::jsonText()));
    save("gui_json", "older-generation.json", text(GuiSample::olderJsonText()));
    save("gui_json", "label-and-field.json", text(JsonTextWriter::write(labelDocument(GuiSample::kJson))));
    save("gui_binary", "sample-stored.csb", GuiSample::binaryBytes());
    save("gui_binary", "sample-compressed.csb", csb(GuiSample::document(GuiSample::kBinary), true));
    save("gui_binary", "label-and-field.csb", csb(labelDocument(GuiSample::kBinary), false));
}

void armatureSeeds() {
    save("armature", "hero-1.0.xml", text(ArmatureSample::exportXml(1.0).document()));
    save("armature", "hero-2.0.xml", text(ArmatureSample::exportXml(2.0).document()));
    // For each version one tree is written twice, as JSON and as an uncompressed binary file, so
    // both seeds describe the same armature. The version's text goes into the name and keeps the
    // files apart.
    for (double version : {0.2, 0.5, 1.1}) {
        const FixtureValue tree = ArmatureSample::exportTree(version);
        const std::string stem = "hero-" + FixtureValue::number(version).text();
        save("armature", stem + ".ExportJson", text(JsonTextWriter::write(tree)));
        save("armature", stem + "-stored.csb", csb(tree, false));
    }
    save("armature", "hero-1.1-compressed.csb", csb(ArmatureSample::exportTree(1.1), true));
}

// Fills in what the render entries share: the kind, the name "render" and the fixed 1 after the
// file data. Mind the order: type comes before plist here, so that plist can be left out, while
// fileData takes the plist first.
FixtureValue renderEntry(const std::string& className, const std::string& path, int type,
                         const std::string& plist = "", const std::string& action = "") {
    return ComponentEntries::entry(ComponentEntries::kRender, className, "render",
                                   ComponentEntries::fileData(path, plist, type), 1, action);
}

void componentSeeds() {
    // The first byte: the component (0 render, 1 audio, 2 attribute,
    // 3 controller) plus 4 for the binary form.
    struct Seed {
        const char* name;
        // The selector's low two bits, 0 to 3. It must stay below 4, because 4 is the bit that
        // marks the binary form, and it has to fit the component the entry describes.
        int kind;
        FixtureValue entry;
    };
    // The entries name files by path and do not hold them; the paths are read relative to whatever
    // root the target sets up, so a renamed fixture file has to be renamed here too.
    const Seed seeds[] = {
        {"render-sprite", 0, renderEntry("WKSprite", "comp/sprite.png", 0)},
        {"render-frame", 0, renderEntry("WKSprite", "dot.png", 1, "comp/sheet.plist")},
        {"render-tilemap", 0, renderEntry("WKTMXTiledMap", "comp/map.tmx", 0)},
        {"render-particles", 0, renderEntry("WKParticleSystemQuad", "comp/fire.plist", 0)},
        {"render-armature-json", 0, renderEntry("WKArmature", "pose.ExportJson", 0, "", "pose")},
        {"render-armature-binary", 0, renderEntry("WKArmature", "pose.csb", 0)},
        {"render-gui", 0, renderEntry("GUIComponent", "gui/sample_gui.json", 0)},
        {"audio-effect", 1,
         ComponentEntries::entry(ComponentEntries::kAudio, "WKComAudio", "click",
                                 ComponentEntries::fileData("comp/click.wav", "", 0), 0)},
        {"audio-music", 1,
         ComponentEntries::entry(ComponentEntries::kAudio, "WKComAudio", "music",
                                 ComponentEntries::fileData("comp/music.wav", "", 0), 1)},
        {"attribute", 2,
         ComponentEntries::entry(ComponentEntries::kAttribute, "WKComAttribute", "attributes",
                                 ComponentEntries::fileData("comp/attributes.json", "", 0))},
        {"controller", 3,
         ComponentEntries::entry(ComponentEntries::kAttribute, "WKComController", "controller",
                                 ComponentEntries::fileData("", "", 0))},
    };
    // Each entry is saved twice. The JSON seed is the entry alone; the binary one wraps it in a
    // scene first. For the controller, kind 3, the first bytes are 3 and 3 | 4 = 7.
    for (const Seed& seed : seeds) {
        save("components", std::string(seed.name) + ".json",
             prefixed(static_cast<uint8_t>(seed.kind), text(JsonTextWriter::write(seed.entry))));
        save("components", std::string(seed.name) + ".csb",
             prefixed(static_cast<uint8_t>(seed.kind | 4), csb(ComponentEntries::scene({seed.entry}), false)));
    }
}

void actionSeeds() {
    // The first byte: 0 the section as JSON, 1 a binary file holding it.
    const std::vector<AnimationSection::Animation> animations = GuiSample::animations();
    // The same animations in both forms: the section alone as JSON behind a 0, and a whole
    // document around it as a binary file behind a 1.
    save("actions", "section.json",
         prefixed(0, text(JsonTextWriter::write(AnimationSection::section(animations, AnimationSection::kJson)))));
    save("actions", "section.csb",
         prefixed(1, csb(AnimationSection::document(animations, AnimationSection::kBinary), false)));
    // Every kind of frame on one track, with easing.
    AnimationSection::Animation all;
    all.name = "all";
    all.loop = true;
    all.unitTime = 0.1;
    AnimationSection::Track track;
    track.actionTag = 20;
    // Three key frames with ids 0, 5 and 10. Position, scale, rotation, opacity and colour are set
    // on each, so no kind of frame is left out.
    for (int i = 0; i < 3; ++i) {
        AnimationSection::Frame frame;
        frame.frameId = i * 5;
        // The tween types come out as 0, 26 and 2. Only the middle frame carries parameters, the
        // four numbers set below for type 26.
        frame.tweenType = i == 1 ? 26 : i;
        if (i == 1) {
            frame.tweenParameters = {0.1, 0.2, 0.3, 0.4};
        }
        frame.position = std::make_pair(10.0 * i, 5.0);
        frame.scale = std::make_pair(1.0 + i, 1.0);
        frame.rotation = 30.0 * i;
        // Stays in a byte's range: 255, 195, 135. The green part of the colour does too, with 0,
        // 100 and 200.
        frame.opacity = 255 - 60 * i;
        frame.color = std::array<int, 3>{{255, 100 * i, 40}};
        track.frames.push_back(frame);
    }
    all.tracks.push_back(track);
    save("actions", "every-kind.json",
         prefixed(0, text(JsonTextWriter::write(AnimationSection::section({all}, AnimationSection::kJson)))));
    save("actions", "every-kind.csb",
         prefixed(1, csb(AnimationSection::document({all}, AnimationSection::kBinary), false)));
}

// Whole editor files for the target that reads the binary container itself: GUI and armature
// trees, stored and compressed, and a small tree of mixed values.
void editorBinarySeeds() {
    save("editor_binary", "gui.csb", GuiSample::binaryBytes());
    save("editor_binary", "armature-stored.csb", csb(ArmatureSample::exportTree(1.1), false));
    save("editor_binary", "armature-compressed.csb", csb(ArmatureSample::exportTree(0.5), true));
    FixtureValue values = FixtureValue::object();
    FixtureValue list = FixtureValue::array();
    list.add(editorfixtures::num(1.5)).add(editorfixtures::str("two")).add(FixtureValue::boolean(true))
        .add(FixtureValue::null()).add(FixtureValue::object().set("k", editorfixtures::str("v")));
    // The text "null" stands beside the real null of the list, so a reader that tells them apart
    // by their letters alone would mix them up. The number is given as text, with its sign and
    // exponent.
    values.set("list", list).set("text", editorfixtures::str("null")).set("n", FixtureValue::numberText("-12e3"));
    save("editor_binary", "values.csb", csb(values, false));
}

void jsonHelperSeeds() {
    save("json_helper", "gui.json", text(GuiSample::jsonText()));
    save("json_helper", "armature.json", text(JsonTextWriter::write(ArmatureSample::exportTree(1.1))));
    // Holds values at the edges of conversion: the largest 32-bit integer, one below the smallest,
    // and 1e40, which is beyond the range of a float. The key "i" appears twice at the top, first
    // as 2147483647 and last as 3, and an array mixes types.
    save("json_helper", "types.json",
         text("{\"i\":2147483647,\"big\":1e40,\"neg\":-2147483649,\"f\":-0.5,\"t\":true,\"n\":null,"
              "\"s\":\"text\",\"a\":[1,\"x\",{\"d\":1},[2]],\"o\":{\"i\":1},\"i\":3}"));
    // An array at the top where the other seeds have an object, with empty and deeply nested
    // arrays inside.
    save("json_helper", "array.json", text("[{\"a\":[]},null,\"s\",[[[]]]]"));
}

// The whole file at the path, or nothing.
Bytes fileBytes(const std::string& path) {
    // Stays empty when the file cannot be opened. The callers test for that to report a missing
    // file, and an existing file without content looks the same to them.
    Bytes bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
            bytes.insert(bytes.end(), buf, buf + n);
        }
        std::fclose(f);
    }
    return bytes;
}

void scriptSeeds() {
    // The demo the run script plays where there is no display.
    const Bytes demo = fileBytes(std::string(WICK_FUZZ_SOURCE_DIR) + "/scripts/demo.script");
    // A missing demo is reported but does not stop the run; the other scripts here are written out
    // as text and do not depend on the source tree.
    if (demo.empty()) {
        std::fprintf(stderr, "wick_fuzz_make_seeds: no scripts/demo.script under %s\n", WICK_FUZZ_SOURCE_DIR);
    }
    save("script", "demo.script", demo);
    // The scripts the game's tests play: keys through the menus and a
    // run, a pad, the mouse and the wheel, a size and full screen, and
    // one of every command.
    save("script", "keys.script",
         text("# the menus by keys\n1.5 key return\n2.6 key right\n2.8 key right\n3.2 key return\n"
              "4.5 key return\n6.0 key down space\n6.3 key up space\n6.6 key x\n7.0 key escape\n"
              "7.4 key space\n7.8 key escape\n14.5 key return\n22.5 key escape\n"));
    // Connects a pad, presses and releases a button 16 ms apart, about one frame at 60 per second,
    // moves an axis and disconnects the pad again, with touch taps in between.
    save("script", "pad.script",
         text("0.5 pad connect 0\n1.0 dump menu\n1.5 tap 0.422 0.609\n4.2 tap 0.78 0.79\n5.5 tap 0.5 0.5\n"
              "7.1 pad down 0 a\n7.116 pad up 0 a\n7.3 dump after\n8 pad axis 0 leftx -0.5\n"
              "9 pad disconnect 0\n"));
    save("script", "mouse.script",
         text("0.9 dump before\n1.0 mouse move 0.422 0.609\n1.5 mouse down left 0.422 0.609\n"
              "1.55 mouse up left 0.422 0.609\n2.6 wheel 0 -1\n3.0 wheel 0 1\n3.2 mouse down right 0 0\n"
              "3.3 mouse up right 1 1\n"));
    save("script", "size.script",
         text("0.5 resize 1136 900\n1.0 screenshot tall\n1.2 key f11\n2 screenshot full\n"));
    // Several commands share the same time, so their order in the file matters. The typed text
    // holds a two-byte character, an escaped quote and an escaped backslash with a comment after
    // it, and one time is written with an exponent, 1e1.
    save("script", "every-command.script",
         text("0 down 3 0.1 0.2\n0 move 3 0.2 0.2\n0 up 3 0.5 1\n0.1 key ctrl+shift+s\n"
              "0.2 key down rshift\n0.2 key up rshift\n0.3 text \"h\xC3\xA9 \\\" \\\\\" # typed\n"
              "0.4 resign\n0.4 activate\n0.4 background\n0.4 foreground\n0.5 resize 640 480\n"
              "0.6 dump d\n0.6 screenshot s.png\n1e1 tap 1 0\n35791394 quit\n"));
    // A window's script: taps into a run, then dumps and jumps.
    std::string window = "1.5 tap 0.422 0.609\n6 tap 0.78 0.79\n10 tap 0.5 0.5\n";
    // Counts in half seconds, from 10.5 to 15. Each step adds a dump and, 0.2 seconds later, a
    // jump: 21 gives "10.5 dump r21" and "10.7 key space", 22 gives "11 dump r22" and "11.2 key
    // space". The times keep rising through the script.
    for (int half = 21; half <= 30; ++half) {
        window += std::to_string(half / 2) + (half % 2 ? ".5" : "") + " dump r" + std::to_string(half) + "\n";
        window += std::to_string(half / 2) + (half % 2 ? ".7" : ".2") + " key space\n";
    }
    save("script", "window.script", text(window));
}

// Atlas packing: bytes the target reads as steps (place, free, grow).
void atlasPackSeeds() {
    save("atlas_pack", "places", Bytes{16, 128, 0, 20, 30, 1, 5, 5, 0, 90, 12, 2, 0, 4, 0x83, 0, 40, 40, 1, 3, 3});
    save("atlas_pack", "grow-and-free", Bytes{8, 64, 0, 60, 60, 0x83, 0, 60, 60, 2, 0, 2, 0, 0x83, 1, 7, 9, 3, 0, 0, 9, 9});
    // Braces make this two bytes, 32 and 255; with parentheses it would be 32 bytes of 255.
    Bytes many{32, 255};
    // 120 steps of three bytes after the two leading ones, 362 bytes in all. Every third step
    // starts with 2, the others with 0 or 1. The casts let the operands wrap at 256, so i = 37
    // gives 259, stored as 3, and the values spread over the whole byte range.
    for (int i = 0; i < 120; ++i) {
        many.push_back(static_cast<uint8_t>(i % 3 == 2 ? 2 : i % 2));
        many.push_back(static_cast<uint8_t>(i * 7));
        many.push_back(static_cast<uint8_t>(i * 13));
    }
    save("atlas_pack", "churn", many);
}

// Shader files: a fragment file of one's own (first byte even), and a
// vertex and a fragment file parted by a NUL byte (first byte odd).
void shaderSeeds() {
    // A complete fragment shader whose varyings match the ones the vertex shader below writes. The
    // precision line is only for GL ES, where fragment shaders have no default precision for
    // floats.
    const std::string fragment =
        "#ifdef GL_ES\nprecision lowp float;\n#endif\nvarying vec4 v_fragmentColor;\nvarying vec2 v_texCoord;\n"
        "uniform sampler2D WK_Texture0;\nuniform float u_time;\nvoid main() {\n"
        "    vec4 c = texture2D(WK_Texture0, v_texCoord) * v_fragmentColor;\n"
        "    gl_FragColor = vec4(c.rgb * (0.5 + 0.5 * sin(u_time)), c.a);\n}\n";
    const std::string vertex =
        "attribute vec4 a_position;\nattribute vec2 a_texCoord;\nattribute vec4 a_color;\n"
        "uniform mat4 WK_PMatrix;\nuniform mat4 WK_MVMatrix;\nvarying vec4 v_fragmentColor;\n"
        "varying vec2 v_texCoord;\nvoid main() {\n    gl_Position = WK_PMatrix * WK_MVMatrix * a_position;\n"
        "    v_fragmentColor = a_color;\n    v_texCoord = a_texCoord;\n}\n";
    // The leading NUL is built with std::string(1, '\0'), as a literal that starts with one would
    // convert to an empty string. Its value 0 is even and so selects the lone fragment file.
    save("shader", "fragment", text(std::string(1, '\0') + fragment));
    // The byte 1 is odd and selects two files. The NUL between them marks where the vertex shader
    // ends, so neither text may contain one itself.
    save("shader", "both", text(std::string(1, '\1') + vertex + std::string(1, '\0') + fragment));
    // The statement on the shader's second line has no semicolon. That is the point of this seed:
    // compiling fails and the error report runs.
    save("shader", "error-line", text(std::string(1, '\0') + "void main() {\n  gl_FragColor = vec4(1.0)\n}\n"));
}

// actions.txt: the game's own file, and a player's over it (parted by a
// NUL byte).
void inputActionsSeeds() {
    const Bytes game = fileBytes(std::string(WICK_FUZZ_SOURCE_DIR) + "/app/actions.txt");
    // As with the demo script, a missing file is only reported and the seeds below are still
    // written.
    if (game.empty()) {
        std::fprintf(stderr, "wick_fuzz_make_seeds: no app/actions.txt under %s\n", WICK_FUZZ_SOURCE_DIR);
    }
    save("input_actions", "game", game);
    // Before the NUL stands the game's part, after it the player's, which binds jump again. The
    // misspelt action, key and button names in the second part belong to the seed; corrected, they
    // would no longer be unknown names.
    save("input_actions", "player",
         text("jump: key space, key up, pad a\nleft: key left, pad dpleft, pad leftx-\nright: pad leftx+\n"
              "# the player's\n" + std::string(1, '\0') + "jump: key j\njunp: key k\nleft: key spcae, mouse rigth\n"));
    // One kind of mistake after another: no colon, an empty binding between two commas, a key and
    // an action given twice, a misspelt trigger, and an axis without the + or - that the seeds
    // above give it.
    save("input_actions", "mistakes",
         text("jump key space\nfire: key x,, key x\nfire: pad lefttriger\nsteer: pad leftx\nthrottle: pad leftx+\n"));
}

}  // namespace

// Calls with values (fuzz/FuzzValues.h): an operation byte, then each
// value as the four bytes of a float.
struct Calls {
    // What the chain has built so far. The calls return a reference to the same object, so the
    // bytes can be read off the end of the chain and passed to save before the temporary goes
    // away.
    Bytes bytes;
    // Adds an operation byte. Nothing checks how many numbers follow it: with one too few, the
    // reader would take the next operation byte as part of a float and everything after it would
    // shift.
    Calls& op(uint8_t code) {
        bytes.push_back(code);
        return *this;
    }
    // Copies the float's bits as they lie in memory, the counterpart of Values::number, so NaN and
    // the infinities survive unchanged. On a little-endian machine 100 is 00 00 C8 42.
    Calls& number(float value) {
        uint8_t b[4];
        std::memcpy(b, &value, 4);
        bytes.insert(bytes.end(), b, b + 4);
        return *this;
    }
};

void cameraSeeds() {
    const float nan = std::nanf("");
    const float inf = HUGE_VALF;
    // 0 zoom, 1 position, 2 offset, 3 turn, 4 smoothing, 5 dead zone,
    // 6 limits, 7 no limits, 8 shake, 9 stop, 10 follow, 11-13 a layer's
    // factor, repeat and scroll, 14 a frame.
    save("camera", "follow-limits.bin",
         Calls().op(1).number(100).number(100).op(6).number(0).number(0).number(500).number(300).op(4).number(0.2f)
             .op(5).number(-20).number(-20).number(40).number(40).op(10).number(400).number(120).op(14).op(14)
             .op(14).bytes);
    // Zoom, layer factor, repeat, scroll, offset and turn are all set before the first frame, so
    // the two frames are drawn with them combined.
    save("camera", "zoom-parallax.bin",
         Calls().op(0).number(0.5f).op(11).number(2).number(2).op(12).number(16).number(16).op(13).number(3)
             .number(4).op(2).number(64).number(0).op(3).number(30).op(14).op(14).bytes);
    // Shakes with an enormous value and then an infinite one, with frames after each, then stops
    // and draws once more, so that the state after stopping is seen too.
    save("camera", "shake.bin",
         Calls().op(8).number(8).number(0.5f).number(1e30f).op(14).op(14).op(8).number(8).number(1).number(inf)
             .op(14).op(9).op(14).bytes);
    // Gives NaN, zero and negative values to zoom, position, smoothing, limits, the followed point
    // and the layer. The frames at the end matter: they make the camera work with whatever it kept
    // of these.
    save("camera", "bad-values.bin",
         Calls().op(0).number(nan).op(0).number(0).op(1).number(nan).number(1).op(4).number(-1).op(6).number(nan)
             .number(0).number(1).number(1).op(10).number(nan).number(nan).op(11).number(nan).number(1).op(12)
             .number(-5).number(0).op(14).op(14).bytes);
}

// The operation numbers end at 23 and fit in the low five bits, which leaves the high bits free
// for choosing a sound or a bus. Frames stand between the calls so that changes are carried out
// and not just stored.
void mixerSeeds() {
    const float nan = std::nanf("");
    // 0 play, 1 play at, 2 play following, 3 music, 4-8 volume, decibels,
    // pitch, pan, fade, 9 a filter, 10-17 the buses, master and distances,
    // 18-19 place and follow, 20 pause or resume, 21 stop, 22 the camera,
    // 23 a frame (the high bits choose the sound and the bus).
    save("mixer", "play-and-shape.bin",
         Calls().op(0).number(1).number(1).number(0).op(23).op(5).number(-12).op(8).number(0).number(0.1f)
             .op(23).op(23).op(9).number(200).number(1000).op(23).bytes);
    // Setting 0x80 keeps the operation and changes only the choice in the high bits: 13 | 0x80 is
    // operation 13 again. The seed uses operations 0, 3, 12 and 13 this way.
    save("mixer", "buses.bin",
         Calls().op(0 | 0x80).number(1).number(1).number(0.5f).op(14).number(1).op(15).number(0.5f).op(13 | 0x80)
             .op(23).op(13).op(10).number(0.5f).op(12 | 0x80).op(23).op(3 | 0x80).op(23).op(16).number(0.3f)
             .op(23).bytes);
    // Places the camera and sounds around it, sets the distances, then moves the camera between
    // frames, so the positions are worked out anew while the sounds play.
    save("mixer", "placed.bin",
         Calls().op(22).number(1000).number(500).number(2).op(1).number(1064).number(500).op(2).number(900)
             .number(400).op(17).number(10).number(1000).number(2).op(23).op(22).number(1100).number(500)
             .number(1).op(23).op(19).op(23).bytes);
    // Each call before the closing frame gets at least one NaN, and two of them a negative number
    // as well.
    save("mixer", "bad-values.bin",
         Calls().op(0).number(nan).number(nan).number(nan).op(4).number(nan).op(5).number(nan).op(8).number(nan)
             .number(nan).op(9).number(nan).number(-1).op(17).number(nan).number(-1).number(nan).op(22)
             .number(nan).number(nan).number(nan).op(23).bytes);
}

// Takes the output folder as its only argument and returns 2 for any other count. The folder's
// parent must exist, since mkdir makes one level.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    // Made here and not left to save, because arguments are evaluated before the call: tiff,
    // zipArchive and sound write their scratch files into the folder before save gets to run.
    mkdir(g_out.c_str(), 0755);
    // The order of these calls is free: no seed function reads what another wrote, and the scratch
    // files are removed as soon as they are read back. A new seed function takes effect only once
    // it is called here.
    plistSeeds();
    saxSeeds();
    spriteSheetSeeds();
    fntSeeds();
    particleSeeds();
    tmxSeeds();
    imageSeeds();
    pvrSeeds();
    zipSeeds();
    inflateSeeds();
    textSeeds();
    userDefaultSeeds();
    audioSeeds();
    guiSeeds();
    armatureSeeds();
    componentSeeds();
    actionSeeds();
    editorBinarySeeds();
    jsonHelperSeeds();
    scriptSeeds();
    shapingSeeds();
    cameraSeeds();
    mixerSeeds();
    atlasPackSeeds();
    shaderSeeds();
    inputActionsSeeds();
    return 0;
}
