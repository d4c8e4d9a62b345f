#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/files/HostFiles.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/TextureTestEnv.h"
#include "engine/platform/WKImage.h"
#include "engine/sprites/WKSprite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDeflate.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;
using namespace texturetest;

namespace {

// A fresh cache over a private resource root.
class TextureCache : public FilesTestEnv {
protected:
    void SetUp() override {
        FilesTestEnv::SetUp();
        WKTextureCache::purgeSharedTextureCache();
    }
    void TearDown() override {
        WKTextureCache::purgeSharedTextureCache();
        FilesTestEnv::TearDown();
    }
    static WKTextureCache* cache() { return WKTextureCache::sharedTextureCache(); }

    // A 2 x 2 PNG of one colour (0xRRGGBBAA) at a path under the root.
    void putPNG(const std::string& name, uint32_t colour = 0x336699FF) {
        const Bytes png = encodePNG(wktest::rgbaBytes(std::vector<uint32_t>(4, colour)), 2, 2);
        put(m_root + name, std::string(png.begin(), png.end()));
    }
};

// File utilities over a resource root that count the searches for relative
// names (a full path needs none) and the files read, installed as the shared
// instance until the next purge.
class CountingFileUtils : public WKFileUtils {
public:
    static CountingFileUtils* install(const std::string& root) {
        purgeFileUtils();
        CountingFileUtils* utils = new CountingFileUtils();
        utils->m_strDefaultResRootPath = root;
        utils->init();
        s_sharedFileUtils = utils;
        return utils;
    }

    std::string getWritablePath() override { return std::string(); }
    bool isFileExist(const std::string& path) override { return HostFiles::isRegularFile(path); }
    std::string fullPathForFilename(const char* name) override {
        if (name && !isAbsolutePath(name)) {
            ++searches;
        }
        return WKFileUtils::fullPathForFilename(name);
    }
    unsigned char* getFileData(const char* name, const char* mode, unsigned long* size) override {
        ++reads;
        return WKFileUtils::getFileData(name, mode, size);
    }

    int searches = 0;
    int reads = 0;
};

// A PVR (version 2) file of 2 x 2 RGBA8888 texels, every byte 0x40.
std::string tinyPVR() {
    std::string pvr;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) pvr += static_cast<char>(v >> (8 * i));
    };
    for (uint32_t v : {52u, 2u, 2u, 0u, 0x12u, 16u, 32u, 0u, 0u, 0u, 0xFFu}) u32(v);
    pvr += "PVR!";
    u32(1);
    pvr += std::string(16, '\x40');
    return pvr;
}

WKImage* whiteImage(int w, int h) {
    WKImage* image = new WKImage();
    const Bytes rgba(static_cast<size_t>(w) * h * 4, 0xFF);
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<int>(rgba.size()), w, h, 8));
    return image;
}

}  // namespace

TEST_F(TextureCache, OneTexturePerFullPath) {
    WK_REQUIRE_GL(host);
    putPNG("a.png", 0x336699FF);
    WKTexture2D* byName = cache()->addImage("a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache()->addImage("a.png"), byName);
    EXPECT_EQ(cache()->addImage((m_root + "a.png").c_str()), byName);
    EXPECT_EQ(cache()->textureForKey("a.png"), byName);
    EXPECT_EQ(cache()->textureForKey((m_root + "a.png").c_str()), byName);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_EQ(byName->retainCount(), 1u);  // the cache's reference only
    EXPECT_EQ(drawTexture(host, byName, 2, 2)[0], 0x336699FFu);

    // Removed while someone still holds it: it lives on, and the next request
    // loads a second copy.
    byName->retain();
    cache()->removeTextureForKey("a.png");
    EXPECT_EQ(cache()->textureForKey("a.png"), nullptr);
    EXPECT_EQ(byName->retainCount(), 1u);
    WKTexture2D* again = cache()->addImage("a.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, byName);
    EXPECT_NE(again->getName(), byName->getName());
    byName->release();
}

// The loader is chosen by how the name ends, letters compared without case.
TEST_F(TextureCache, LoaderIsChosenByTheEndOfTheName) {
    WK_REQUIRE_GL(host);
    putPNG("Sprites.PNG");
    HostPaths::makeDirectories(m_root + "dir.pvr/");
    putPNG("dir.pvr/x.png");  // a PNG in a folder whose name has ".pvr"
    putPNG("photo.pkm");      // a PNG, but ".pkm" never loads
    putPNG("picture.dat");    // no known extension: the decoder sniffs it
    const Bytes rgb(4 * 4 * 3, 0x80);
    const Bytes jpeg = encodeJPEG(rgb, 4, 4);
    put(m_root + "photo.JPEG", std::string(jpeg.begin(), jpeg.end()));
    put(m_root + "garbage.png", "not a picture");

    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {{"Sprites.PNG", true},  {"dir.pvr/x.png", true},  {"photo.pkm", false},
                          {"picture.dat", true},  {"photo.JPEG", true},     {"garbage.png", false},
                          {"missing.png", false}, {"", false}};
    for (const Case& c : cases) {
        WKTexture2D* texture = cache()->addImage(c.name);
        EXPECT_EQ(texture != nullptr, c.loads) << c.name;
        EXPECT_EQ(cache()->textureForKey(c.name) != nullptr, c.loads) << c.name;
    }
    EXPECT_EQ(cache()->getTextureCount(), 4u);
    EXPECT_TRUE(cache()->addImage("Sprites.PNG")->hasPremultipliedAlpha());
    EXPECT_FALSE(cache()->addImage("photo.JPEG")->hasPremultipliedAlpha());
    EXPECT_EQ(cache()->addImage(nullptr), nullptr);
    EXPECT_EQ(cache()->addETCImage("photo.pkm"), nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 4u);
}

// A folder's name says nothing about the images in it, whatever extension
// it carries: each image is decoded as its own name says.
TEST_F(TextureCache, FolderNamesDecideNothing) {
    WK_REQUIRE_GL(host);
    for (const char* folder : {"a.pvr/", "a.pkm/", "a.webp/", "a.png/", "a.ccz/", "a.pvr.gz/"}) {
        HostPaths::makeDirectories(m_root + folder);
    }
    putPNG("a.pvr/x.png", 0x336699FF);
    putPNG("a.pkm/x.png", 0x336699FF);
    putPNG("a.webp/x", 0x336699FF);  // no extension: recognised by its bytes
    // A WebP named so is taken with straight alpha; in a ".png" folder too.
    const Bytes webp = wktest::encodeWebP(wktest::rgbaBytes(std::vector<uint32_t>(4, 0xFF000080)), 2, 2);
    put(m_root + "a.png/x.webp", std::string(webp.begin(), webp.end()));
    // A plain PVR file is no CCZ or gzip container for its folder's name.
    const std::string pvr = tinyPVR();
    put(m_root + "a.ccz/t.pvr", pvr);
    put(m_root + "a.pvr.gz/t.pvr", pvr);

    for (const char* name : {"a.pvr/x.png", "a.pkm/x.png", "a.webp/x"}) {
        WKTexture2D* texture = cache()->addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_TRUE(texture->hasPremultipliedAlpha()) << name;
        EXPECT_EQ(drawTexture(host, texture, 2, 2)[0], 0x336699FFu) << name;
    }
    WKTexture2D* webpTexture = cache()->addImage("a.png/x.webp");
    ASSERT_NE(webpTexture, nullptr);
    EXPECT_FALSE(webpTexture->hasPremultipliedAlpha());
    for (const char* name : {"a.ccz/t.pvr", "a.pvr.gz/t.pvr"}) {
        WKTexture2D* texture = cache()->addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(drawTexture(host, texture, 2, 2)[0], 0x40404040u) << name;
    }
}

// Each request searches for its name once; the file is read once, by the
// first request, whichever loader takes it; later requests read nothing.
TEST_F(TextureCache, NameIsSearchedOnceAndItsFileReadOnce) {
    WK_REQUIRE_GL(host);
    putPNG("a.png");
    putPNG("dir.pvr/b.png");
    const Bytes webp = wktest::encodeWebP(wktest::rgbaBytes(std::vector<uint32_t>(4, 0x336699FF)), 2, 2);
    put(m_root + "c.webp", std::string(webp.begin(), webp.end()));
    const std::string pvr = tinyPVR();
    put(m_root + "d.pvr", pvr);
    put(m_root + "e.pvr.gz", wktest::deflated(pvr, 31));

    for (const char* name : {"a.png", "dir.pvr/b.png", "c.webp", "d.pvr", "e.pvr.gz"}) {
        CountingFileUtils* files = CountingFileUtils::install(m_root);
        WKTexture2D* texture = cache()->addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(files->searches, 1) << name;
        EXPECT_EQ(files->reads, 1) << name;
        EXPECT_EQ(cache()->addImage(name), texture) << name;
        EXPECT_EQ(files->searches, 2) << name;
        EXPECT_EQ(files->reads, 1) << name;
    }
    EXPECT_EQ(cache()->getTextureCount(), 5u);
}

TEST_F(TextureCache, PvrFilesLoadThroughTheCache) {
    WK_REQUIRE_GL(host);
    const std::string pvr = tinyPVR();
    put(m_root + "tiles.pvr", pvr);

    WKTexture2D* texture = cache()->addImage("tiles.pvr");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache()->addPVRImage("tiles.pvr"), texture);
    EXPECT_EQ(cache()->textureForKey((m_root + "tiles.pvr").c_str()), texture);
    EXPECT_EQ(texture->retainCount(), 1u);
    EXPECT_EQ(drawTexture(host, texture, 2, 2)[0], 0x40404040u);
}

// A failed load stores nothing, so the next request tries again.
TEST_F(TextureCache, FailedLoadIsTriedAgain) {
    WK_REQUIRE_GL(host);
    EXPECT_EQ(cache()->addImage("later.png"), nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    putPNG("later.png");
    EXPECT_NE(cache()->addImage("later.png"), nullptr);
}

// An image that cannot be loaded is said in exactly one log line, naming the
// file and why, however deep the reason was found (a decoder's included).
TEST_F(TextureCache, AFileThatCannotBeLoadedIsLoggedOnceWithItsReason) {
    WK_REQUIRE_GL(host);
    put(m_root + "empty.png", "");
    put(m_root + "words.png", "not a picture at all");
    const Bytes jpeg = wktest::encodeJPEG(Bytes(16 * 16 * 3, 0x80), 16, 16);
    put(m_root + "cut.jpg", std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    HostPaths::makeDirectories(m_root + "folder.png/");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"no/such.png", "nothing is at"},
        {"empty.png", "the file is empty"},
        {"words.png", "not a PNG, JPEG, TIFF or WebP picture"},
        {"cut.jpg", "JPEG data refused"},
        {"folder.png", "folder.png\": it is a folder, not a regular file"},
        {"no/such.pvr", "nothing is at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The call a program makes first.
            LogCapture log;
            EXPECT_EQ(WKSprite::createWithFile(c.name), nullptr);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        }
        // A caller with a line of its own hears nothing, and has the reason.
        LogCapture log;
        EXPECT_EQ(cache()->addImageQuietly(c.name), nullptr);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_NE(cache()->lastRefusal().find(c.reason), std::string::npos) << cache()->lastRefusal();
    }
}

// An image the file utilities do not find is nothing at its path in the
// resource folder, whatever the folder the program runs in holds under its
// bare name (here a folder).
TEST_F(TextureCache, AMissingImageIsNoSuchFileWhateverTheWorkingFolderHolds) {
    WK_REQUIRE_GL(host);
    TempDir elsewhere;
    for (const char* name : {"ghost.png", "ghost.pvr"}) {
        ASSERT_EQ(mkdir(elsewhere.file(name).c_str(), 0755), 0);
    }
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    LogCapture log;
    EXPECT_EQ(cache()->addImage("ghost.png"), nullptr);
    EXPECT_EQ(cache()->addImage("ghost.pvr"), nullptr);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(log.countExactly("WKTextureCache: cannot load the image \"ghost.png\": nothing is at \"" + m_root +
                               "ghost.png\""),
              1);
    // A compressed texture is loaded by what the lookup gave: the name as
    // asked for, which nothing found.
    EXPECT_EQ(log.countExactly("WKTextureCache: cannot load the image \"ghost.pvr\": nothing is at \"" + m_root +
                               "ghost.pvr\""),
              1);
    EXPECT_EQ(log.lines().size(), 2u);
}

// A picture deep in folders is named by as much of its path as a line
// shows (240 bytes), its file's name always among it.
TEST_F(TextureCache, AMissingImageDeepInFoldersIsNamedWithItsFileName) {
    WK_REQUIRE_GL(host);
    std::string deep;
    for (int i = 0; i < 30; ++i) {
        deep += "folder" + std::to_string(i) + "/";
    }
    const std::string asked = deep + "mainMenuBackground.png";
    LogCapture log;
    EXPECT_EQ(cache()->addImage(asked.c_str()), nullptr);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The name as asked for and the path looked at, each ending in the file's name.
    EXPECT_NE(lines[0].find("folder29/mainMenuBackground.png\": nothing is at \"..."), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 24), "/mainMenuBackground.png\"") << lines[0];
    EXPECT_EQ(lines[0].find("(2"), std::string::npos) << lines[0];  // not cut with a length
}

TEST_F(TextureCache, RemoveUnusedKeepsWhatOthersHold) {
    WK_REQUIRE_GL(host);
    putPNG("kept.png");
    putPNG("dropped.png");
    putPNG("other.png");
    WKTexture2D* kept = cache()->addImage("kept.png");
    WKTexture2D* dropped = cache()->addImage("dropped.png");
    ASSERT_NE(cache()->addImage("other.png"), nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    kept->retain();  // as a sprite would
    const unsigned int droppedName = dropped->getName();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_EQ(cache()->textureForKey("kept.png"), kept);
    EXPECT_EQ(cache()->textureForKey("dropped.png"), nullptr);
    EXPECT_FALSE(glIsTexture(droppedName));

    cache()->removeTexture(kept);
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    cache()->removeTextureForKey(nullptr);
    cache()->removeTexture(nullptr);
    EXPECT_EQ(cache()->textureForKey(nullptr), nullptr);
}

TEST_F(TextureCache, ImagesAddedUnderAKeyAreShared) {
    WK_REQUIRE_GL(host);
    WKImage* image = whiteImage(2, 2);
    WKTexture2D* first = cache()->addImageWithKey(image, "wk_2x2_white_image");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getName(), 0u);
    // The second request does not touch the image at all.
    EXPECT_EQ(cache()->addImageWithKey(nullptr, "wk_2x2_white_image"), first);
    EXPECT_EQ(cache()->textureForKey("wk_2x2_white_image"), first);
    EXPECT_EQ(first->retainCount(), 1u);

    // Without a key each call makes a texture the caller owns.
    WKTexture2D* mine = cache()->addImageWithKey(image, nullptr);
    WKTexture2D* mine2 = cache()->addImageWithKey(image, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, mine2);
    EXPECT_NE(mine, first);
    EXPECT_EQ(mine->retainCount(), 1u);
    EXPECT_EQ(mine->autoreleaseCount(), 0u);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    mine->release();
    mine2->release();
    image->release();
}

// An image GL cannot take gives an empty texture for the call, never stored,
// so the key stays free for a later good image.
TEST_F(TextureCache, ImageThatCannotBeUploadedIsNotStored) {
    WK_REQUIRE_GL(host);
    WKTexture2D* empty = cache()->addImageWithKey(nullptr, "fallback");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), 0u);
    EXPECT_EQ(cache()->textureForKey("fallback"), nullptr);
    WKImage* image = whiteImage(2, 2);
    WKTexture2D* good = cache()->addImageWithKey(image, "fallback");
    ASSERT_NE(good, nullptr);
    EXPECT_NE(good->getName(), 0u);
    EXPECT_EQ(cache()->textureForKey("fallback"), good);
    image->release();
}

TEST_F(TextureCache, PurgeReleasesTheCacheButNotTexturesHeldElsewhere) {
    WK_REQUIRE_GL(host);
    putPNG("held.png");
    putPNG("loose.png");
    WKTextureCache* before = cache();
    WKTexture2D* held = before->addImage("held.png");
    WKTexture2D* loose = before->addImage("loose.png");
    ASSERT_NE(held, nullptr);
    ASSERT_NE(loose, nullptr);
    const unsigned int looseName = loose->getName();
    held->retain();

    WKTextureCache::purgeSharedTextureCache();
    EXPECT_FALSE(glIsTexture(looseName));
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_TRUE(glIsTexture(held->getName()));
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    EXPECT_EQ(cache()->textureForKey("held.png"), nullptr);
    WKTexture2D* reloaded = cache()->addImage("held.png");
    EXPECT_NE(reloaded, held);
    held->release();
    WKTextureCache::purgeSharedTextureCache();
    WKTextureCache::purgeSharedTextureCache();  // twice is harmless
}

// An image's name comes from data (a GUI or tile map file): its refusal
// shows it quoted, so a name cannot forge a log line of its own or drive
// the terminal.
TEST_F(TextureCache, AnImageNameFromDataCannotForgeALogLine) {
    WK_REQUIRE_GL(host);
    LogCapture log;
    EXPECT_EQ(cache()->addImage("a\nWick: forged line\x1b[2J\"; refused.png"), nullptr);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Wick: WKTextureCache: cannot load the image \"a\\x0AWick: forged line\\x1B[2J\\\"; "
                        "refused.png\": nothing is at \"" + m_root + "a\\x0AWick: forged line\\x1B[2J\\\"; refused.png\"");
}
