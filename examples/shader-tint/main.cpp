// shader-tint: sprites drawn by a shader of one's own, read from files, with
// a uniform set by name, and the files taken again while it runs.
//
// 500 sprites share the program from tint.vsh and tint.fsh, which multiplies
// each texel by "u_tint". The program checks, frame by frame, what it draws
// (the engine's draw counter and pixels read back) and says each check in a
// line; it ends with status 1 when one failed or did not run:
//
//   frame 3: the 500 sprites, given the program, take one draw call, as
//            they did on the engine's own program, red.
//   frame 5: the right half given a blue "u_tint" of its own: the run
//            breaks there once (two calls), red on the left, blue on the
//            right.
// With --watch (its files are copied to a folder of its own first):
//   frame 8:  tint.fsh is replaced by one that turns the tint's channels;
//   frame 10: the left half shows green.
//   frame 12: tint.fsh is replaced by one with an error on line 3;
//   frame 14: the left half is still green (the log names tint.fsh:3).
//   frame 16: square.png is replaced by a grey square;
//   frame 18: the left half shows the grey picture, tinted green.
//   frame 19: a sprite from a sprite sheet (sheet.plist on halves.png, red
//             on the left, blue on the right), a particle system (fx.plist,
//             red particles) and a bitmap-font label (font.fnt on
//             halves.png) join the scene along the top, each moving slowly
//             by an action;
//   frame 21: they show red;
//   frame 22: sheet.plist moves its frame onto the blue half, font.fnt its
//             "A" onto the blue half and closer together;
//   frame 24: the sprite and the label show blue, the label is narrower,
//             both keep their places and actions;
//   frame 26: fx.plist turns its particles green and doubles their total;
//   frame 34: the particles show green, with the system's clock running on
//             from frame 19 and its place kept;
//   frame 36: the three files are replaced by broken ones;
//   frame 38: all three still show what they showed (the log names each
//             file in one line).
// Without --watch: no file watcher is open (frame 8).
//
//   shader-tint [--headless | --window] [--frames N] [--watch]   (40 frames
//   run all the checks)

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const int kSprites = 500;
int s_checks = 0;
int s_failures = 0;

void check(bool ok, unsigned int frame, const std::string& what) {
    ++s_checks;
    s_failures += ok ? 0 : 1;
    std::printf("frame %u: %s: %s\n", frame, what.c_str(), ok ? "ok" : "FAILED");
    std::fflush(stdout);
}

// Whether the process holds a file watcher: a descriptor that names the
// system's inotify.
bool holdsFileWatcher() {
    DIR* fds = opendir("/proc/self/fd");
    bool found = false;
    while (dirent* entry = fds ? readdir(fds) : nullptr) {
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == "anon_inode:inotify") {
            found = true;
        }
    }
    if (fds) {
        closedir(fds);
    }
    return found;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside the file, then renamed over it: the way an editor saves.
void replaceFile(const std::string& path, const std::string& bytes) {
    const std::string part = path + ".part";
    std::ofstream(part, std::ios::binary) << bytes;
    std::rename(part.c_str(), path.c_str());
}

// The file with each `from` (in pairs: from, to) replaced.
void editFile(const std::string& path, const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string text = readFile(path);
    for (const auto& edit : edits) {
        for (size_t at = text.find(edit.first); at != std::string::npos; at = text.find(edit.first, at)) {
            text.replace(at, edit.first.size(), edit.second);
            at += edit.second.size();
        }
    }
    replaceFile(path, text);
}

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(int x, int y) {
    unsigned char rgba[4] = {};
    wkGLReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2]};
}

bool near(const Pixel& p, int r, int g, int b) {
    return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

std::string describe(const Pixel& p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

class TintScene : public WKScene {
public:
    TintScene(const std::string& folder, bool watching) : m_folder(folder), m_watching(watching) {}

    bool init() override {
        if (!WKScene::init()) {
            return false;
        }
        m_program = WKGLProgram::createWithFiles("tint.vsh", "tint.fsh");
        m_program->setUniform("u_tint", 1.0f, 0.0f, 0.0f, 1.0f);
        WKShaderCache::sharedShaderCache()->addProgram(m_program, "tint");
        for (int i = 0; i < kSprites; ++i) {
            WKSprite* sprite = WKSprite::createWithFile("square.png");
            if (!sprite) {
                return false;
            }
            // Half on the left, half on the right; the first of each half
            // covers the pixel the checks read.
            const bool right = i >= kSprites / 2;
            const int k = i % (kSprites / 2);
            const float x = k == 0 ? 80.0f : 20.0f + static_cast<float>(k % 10) * 12.0f;
            const float y = k == 0 ? 120.0f : 20.0f + static_cast<float>(k / 10) * 8.0f;
            sprite->setPosition(WKPoint(right ? x + 160.0f : x, y));
            sprite->setScale(k == 0 ? 4.0f : 1.0f);
            addChild(sprite);
            (right ? m_right : m_left).push_back(sprite);
        }
        scheduleUpdate();
        return true;
    }

    void update(float) override {
        const unsigned int frame = WKDirector::sharedDirector()->getTotalFrames();
        if (frame == 3) {
            WKGLProgram* tint = WKShaderCache::sharedShaderCache()->programForKey("tint");
            for (WKSprite* sprite : m_left) {
                sprite->setShaderProgram(tint);
            }
            for (WKSprite* sprite : m_right) {
                sprite->setShaderProgram(tint);
            }
        } else if (frame == 4) {
            for (WKSprite* sprite : m_right) {
                sprite->setUniform("u_tint", 0.0f, 0.0f, 1.0f, 1.0f);
            }
        } else if (frame == 8 && !m_watching) {
            check(!holdsFileWatcher(), frame, "no file watcher is open without --watch");
        } else if (frame == 8) {
            check(holdsFileWatcher(), frame, "a file watcher is open with --watch");
            std::string text = readFile(m_folder + "/tint.fsh");
            const std::string from = "* u_tint;";
            text.replace(text.find(from), from.size(), "* u_tint.brga;");
            replaceFile(m_folder + "/tint.fsh", text);
        } else if (frame == 12 && m_watching) {
            replaceFile(m_folder + "/tint.fsh", "uniform vec4 u_tint;\nvoid main() {\n    gl_FragColor = u_tint +;\n}\n");
        } else if (frame == 16 && m_watching) {
            replaceFile(m_folder + "/square.png", readFile(m_folder + "/square-grey.png"));
        } else if (frame == 19 && m_watching) {
            addFileNodes();
        } else if (frame == 22 && m_watching) {
            editFile(m_folder + "/sheet.plist", {{"{{0,0},{8,8}}", "{{8,0},{8,8}}"}});
            editFile(m_folder + "/font.fnt", {{"x=0 y=0", "x=8 y=0"}, {"xadvance=8", "xadvance=6"}});
        } else if (frame == 26 && m_watching) {
            editFile(m_folder + "/fx.plist", {{"Red</key>\n    <real>1<", "Red</key>\n    <real>0<"},
                                              {"Green</key>\n    <real>0<", "Green</key>\n    <real>1<"},
                                              {"<integer>20</integer>", "<integer>40</integer>"}});
        } else if (frame == 36 && m_watching) {
            for (const char* name : {"sheet.plist", "font.fnt", "fx.plist"}) {
                replaceFile(m_folder + "/" + name, "<plist><dict><key>broken");
            }
        }
    }

    // A sprite from a sheet, particles and a label along the top, each
    // moving 3 points in 10 s.
    void addFileNodes() {
        WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
        m_sheetSprite = WKSprite::createWithSpriteFrameName("tile");
        m_particles = WKParticleSystemQuad::create("fx.plist");
        m_label = WKLabelBMFont::createWithString("AA", "font.fnt");
        if (!m_sheetSprite || !m_particles || !m_label) {
            check(false, 19, "sheet.plist, fx.plist and font.fnt read");
            return;
        }
        m_sheetSprite->setScale(2.0f);
        m_label->setScale(2.0f);
        WKNode* const nodes[] = {m_sheetSprite, m_particles, m_label};
        for (int i = 0; i < 3; ++i) {
            WKNode* node = nodes[i];
            node->setPosition(WKPoint(40.0f + 80.0f * static_cast<float>(i), 200.0f));
            node->runAction(WKMoveBy::create(10.0f, WKPoint(3.0f, 0.0f)));
            addChild(node);
        }
    }

    void visit() override {
        const unsigned int before = g_uNumberOfDraws;
        WKScene::visit();
        const unsigned int draws = g_uNumberOfDraws - before;
        const unsigned int frame = WKDirector::sharedDirector()->getTotalFrames();
        const Pixel left = pixelAt(80, 120);
        const Pixel right = pixelAt(240, 120);
        const std::string seen =
            std::to_string(draws) + " draw calls, left " + describe(left) + ", right " + describe(right);
        if (frame == 2) {
            m_defaultDraws = draws;
        } else if (frame == 3) {
            check(draws == m_defaultDraws && draws == 1 && near(left, 255, 0, 0) &&
                      near(right, 255, 0, 0),
                  frame, "500 sprites, one program of their own: " + seen + " (" + std::to_string(m_defaultDraws) +
                             " on the engine's program)");
        } else if (frame == 5) {
            check(draws == 2 && near(left, 255, 0, 0) && near(right, 0, 0, 255), frame,
                  "the right half tinted blue by its own value: " + seen);
        } else if (frame == 10 && m_watching) {
            check(near(left, 0, 255, 0) && near(right, 255, 0, 0), frame, "tint.fsh rewritten: " + seen);
        } else if (frame == 14 && m_watching) {
            check(near(left, 0, 255, 0) && m_program->lastBuildFailed(), frame,
                  "tint.fsh broken, the last good one kept: " + seen);
        } else if (frame == 18 && m_watching) {
            check(near(left, 0, 128, 0), frame, "square.png replaced by a grey one: " + seen);
        } else if (m_label && m_watching) {
            checkFileNodes(frame);
        }
    }

    void checkFileNodes(unsigned int frame) {
        const Pixel sheet = pixelAt(40, 200);
        const Pixel sparks = pixelAt(120, 200);
        const Pixel text = pixelAt(200, 200);
        const std::string seen = "sprite " + describe(sheet) + ", particles " + describe(sparks) + ", label " +
                                 describe(text) + ", label " + std::to_string(m_label->getContentSize().width) +
                                 " wide";
        WKActionManager* actions = WKDirector::sharedDirector()->getActionManager();
        const bool moving = actions->numberOfRunningActionsInTarget(m_sheetSprite) == 1 &&
                            actions->numberOfRunningActionsInTarget(m_label) == 1 &&
                            m_sheetSprite->getPositionX() > 40.0f && m_sheetSprite->getPositionX() < 41.0f &&
                            m_label->getPositionX() > 200.0f && m_label->getPositionX() < 201.0f;
        if (frame == 21) {
            check(near(sheet, 255, 0, 0) && near(sparks, 255, 0, 0) && near(text, 255, 0, 0) &&
                      m_label->getContentSize().width == 16.0f,
                  frame, "sheet.plist, fx.plist and font.fnt drawn: " + seen);
        } else if (frame == 24) {
            check(near(sheet, 0, 0, 255) && near(text, 0, 0, 255) && m_label->getContentSize().width == 14.0f &&
                      moving,
                  frame, "sheet.plist and font.fnt rewritten, the sprite and label moving on: " + seen);
        } else if (frame == 34) {
            // Made at frame 19: a clock started again at 26 would be under 0.14 s.
            check(near(sparks, 0, 255, 0) && m_particles->getTotalParticles() == 40 &&
                      m_particles->getElapsed() > 0.2f && m_particles->getPositionX() > 120.0f,
                  frame, "fx.plist rewritten: " + seen + ", clock " + std::to_string(m_particles->getElapsed()) + " s");
        } else if (frame == 38) {
            check(near(sheet, 0, 0, 255) && near(sparks, 0, 255, 0) && near(text, 0, 0, 255) &&
                      m_label->getContentSize().width == 14.0f && moving,
                  frame, "the three files broken, the last good ones kept: " + seen);
        }
    }

private:
    std::string m_folder;
    bool m_watching;
    WKGLProgram* m_program = nullptr;
    unsigned int m_defaultDraws = 0;
    std::vector<WKSprite*> m_left;
    std::vector<WKSprite*> m_right;
    WKSprite* m_sheetSprite = nullptr;
    WKParticleSystemQuad* m_particles = nullptr;
    WKLabelBMFont* m_label = nullptr;
};

class TintApp : public WKApplication {
public:
    TintApp(const std::string& folder, bool watching) : m_folder(folder), m_watching(watching) {}

    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        director->setOpenGLView(WKEGLView::sharedOpenGLView());
        WKEGLView::sharedOpenGLView()->setDesignResolutionSize(320, 240, kResolutionShowAll);
        // Flat sprites: the 2-D projection, where a run holds 682 quads on
        // every renderer (under the default perspective one, 170 on Mesa's
        // software rasteriser).
        director->setProjection(kWKDirectorProjection2D);
        director->setAnimationInterval(1.0 / 60);
        WKFileUtils::sharedFileUtils()->setSearchPaths(std::vector<std::string>{m_folder});
        TintScene* scene = new TintScene(m_folder, m_watching);
        if (!scene->init()) {
            scene->release();
            return false;
        }
        scene->autorelease();
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    std::string m_folder;
    bool m_watching;
};

const char* const kResources[] = {"tint.vsh",  "tint.fsh",   "square.png", "square-grey.png", "halves.png",
                                  "spark.png", "sheet.plist", "fx.plist",   "font.fnt"};

// The program's files, copied to a folder of its own, which the run may
// rewrite.
std::string copyResources(const std::string& from) {
    char folder[] = "/tmp/shader-tint-XXXXXX";
    if (!mkdtemp(folder)) {
        return std::string();
    }
    for (const char* name : kResources) {
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << readFile(from + "/" + name);
    }
    return folder;
}

void removeCopy(const std::string& folder) {
    for (const char* name : kResources) {
        std::remove((folder + "/" + name).c_str());
    }
    rmdir(folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("shader-tint");
    launcher.options().title = "Shader tint";
    launcher.options().frames = 40;
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    std::string self(argv[0]);
    const std::string folder = copyResources(self.substr(0, self.rfind('/') + 1) + "Resources");
    if (folder.empty()) {
        std::fprintf(stderr, "shader-tint: cannot make a folder for its files\n");
        return 1;
    }
    const bool watching = launcher.options().watchResources;
    int status = 0;
    {
        TintApp app(folder, watching);
        status = launcher.run(app);
        launcher.close();
    }
    removeCopy(folder);
    const int expected = watching ? 10 : 3;
    if (status == 0 && (s_failures != 0 || s_checks != expected)) {
        std::printf("%d of %d checks failed, %d ran\n", s_failures, expected, s_checks);
        status = 1;
    }
    return status;
}
