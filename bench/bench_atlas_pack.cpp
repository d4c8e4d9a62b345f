// Finding places for pictures in atlas pages, as the texture cache does
// when a game loads them: the shelf packer of each page tried in turn, a new
// page when none has room. Run under callgrind by bench_atlas_pack.py, which
// counts the instructions of place() and free() alone (per picture).
//
//     bench_atlas_pack [--n 10000] [--churn 0]
//
// --n pictures are placed, of sizes a game's art has (mostly 16 to 64
// pixels a side, some up to 256, each with the page's border); then --churn
// times one picture is freed and another placed. --shelves-of-before 1
// places them as pages did before their packer (fixed 2048 pages, shelves
// as tall as their first cell scanned in full for each picture, nothing
// freed), for comparison.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/textures/WKAtlasPage.h"
#include "engine/textures/WKShelfPacker.h"

using wick::WKAtlasPage;
using wick::WKShelfPacker;

namespace {

struct Picture {
    unsigned int page, x, y, w, h;
};

struct Pages {
    std::vector<std::unique_ptr<WKShelfPacker>> packers;
};

unsigned int side(std::mt19937& random) {
    const unsigned int roll = random() % 100;
    const unsigned int border = 2 * WKAtlasPage::kBorder;
    if (roll < 70) {
        return 16 + random() % 49 + border;
    }
    if (roll < 95) {
        return 4 + random() % 12 + border;
    }
    return 65 + random() % 192 + border;
}

// A page's way: its room first, then growing.
bool placeIn(WKShelfPacker& packer, Picture* p) {
    while (!packer.place(p->w, p->h, &p->x, &p->y)) {
        if (!packer.grow()) {
            return false;
        }
    }
    return true;
}

// Not inlined: callgrind counts these two by name.
__attribute__((noinline)) bool placePicture(Pages& pages, Picture* p) {
    for (unsigned int i = 0; i < pages.packers.size(); ++i) {
        if (placeIn(*pages.packers[i], p)) {
            p->page = i;
            return true;
        }
    }
    pages.packers.emplace_back(new WKShelfPacker(WKAtlasPage::kFirstSide, WKAtlasPage::kSide));
    p->page = static_cast<unsigned int>(pages.packers.size() - 1);
    return placeIn(*pages.packers.back(), p);
}

// Pages as they were: every shelf of every page looked at for each picture.
struct ShelvesOfBefore {
    struct Shelf {
        unsigned int y, height, used;
    };
    struct Page {
        std::vector<Shelf> shelves;
        unsigned int end = 0;
    };
    std::vector<Page> pages;

    static bool fit(Page& page, unsigned int width, unsigned int height) {
        const unsigned int side = WKAtlasPage::kSide;
        Shelf* best = nullptr;
        for (Shelf& shelf : page.shelves) {
            if (shelf.height >= height && shelf.height * 2 <= height * 3 && side - shelf.used >= width &&
                (!best || shelf.height < best->height)) {
                best = &shelf;
            }
        }
        if (!best) {
            if (side - page.end < height) {
                return false;
            }
            page.shelves.push_back(Shelf{page.end, height, 0});
            page.end += height;
            best = &page.shelves.back();
        }
        best->used += width;
        return true;
    }
};

__attribute__((noinline)) bool placePictureAsBefore(ShelvesOfBefore& before, Picture* p) {
    for (ShelvesOfBefore::Page& page : before.pages) {
        if (ShelvesOfBefore::fit(page, p->w, p->h)) {
            return true;
        }
    }
    before.pages.emplace_back();
    return ShelvesOfBefore::fit(before.pages.back(), p->w, p->h);
}

__attribute__((noinline)) void freePicture(Pages& pages, const Picture& p) {
    pages.packers[p.page]->free(p.x, p.y, p.w, p.h);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long n = 10000;
    unsigned long churn = 0;
    bool asBefore = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--n") == 0) {
            n = std::strtoul(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--churn") == 0) {
            churn = std::strtoul(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--shelves-of-before") == 0) {
            asBefore = std::strcmp(argv[i + 1], "1") == 0;
        }
    }
    std::mt19937 random(1);
    if (asBefore) {
        ShelvesOfBefore before;
        for (unsigned long i = 0; i < n; ++i) {
            const unsigned int w = side(random);
            Picture p{0, 0, 0, w, side(random)};
            placePictureAsBefore(before, &p);
        }
        std::printf("pictures %lu pages %zu texels %zu\n", n, before.pages.size(),
                    before.pages.size() * WKAtlasPage::kSide * WKAtlasPage::kSide);
        return 0;
    }
    Pages pages;
    std::vector<Picture> pictures;
    for (unsigned long i = 0; i < n; ++i) {
        const unsigned int w = side(random);
        Picture p{0, 0, 0, w, side(random)};
        if (placePicture(pages, &p)) {
            pictures.push_back(p);
        }
    }
    for (unsigned long i = 0; i < churn && !pictures.empty(); ++i) {
        const size_t at = random() % pictures.size();
        freePicture(pages, pictures[at]);
        const unsigned int w = side(random);
        Picture p{0, 0, 0, w, side(random)};
        if (placePicture(pages, &p)) {
            pictures[at] = p;
        }
    }
    size_t texels = 0;
    for (const auto& packer : pages.packers) {
        texels += static_cast<size_t>(packer->getSide()) * packer->getSide();
    }
    size_t held = 0;
    for (const Picture& p : pictures) {
        held += static_cast<size_t>(p.w) * p.h;
    }
    std::printf("pictures %zu pages %zu texels %zu, %.0f%% of them held\n", pictures.size(), pages.packers.size(),
                texels, texels ? 100.0 * static_cast<double>(held) / static_cast<double>(texels) : 0.0);
    return 0;
}
