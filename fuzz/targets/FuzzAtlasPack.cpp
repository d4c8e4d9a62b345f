// Atlas packing: the shelf packer of the atlas pages driven by the input's
// bytes (place, free, free what was never placed, grow), with every place
// checked against the others: none may lie outside the square or over
// another, a free must say true exactly for a place it gave, and the count
// must stay right. A breach aborts, which the fuzzer reports as a crash.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/textures/WKShelfPacker.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

namespace {

struct Placed {
    unsigned int x, y, w, h;
};

void fail(const char* what) {
    std::fprintf(stderr, "wickfuzz: atlas packing: %s\n", what);
    std::abort();
}

void check(const WKShelfPacker& packer, const std::vector<Placed>& placed) {
    const unsigned int side = packer.getSide();
    std::vector<unsigned char> grid(static_cast<size_t>(side) * side, 0);
    for (const Placed& p : placed) {
        if (p.x + p.w > side || p.y + p.h > side) {
            fail("a place lies outside the square");
        }
        for (unsigned int y = p.y; y < p.y + p.h; ++y) {
            for (unsigned int x = p.x; x < p.x + p.w; ++x) {
                if (grid[static_cast<size_t>(y) * side + x]++) {
                    fail("two places overlap");
                }
            }
        }
    }
    if (packer.placedCount() != placed.size()) {
        fail("the count of places is wrong");
    }
}

}  // namespace

void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Input in(data, size);
    // Up to 512 a side, so each check is cheap.
    WKShelfPacker packer(1 + in.byte() % 128, 1 + (in.byte() * 4u) % 512);
    std::vector<Placed> placed;
    unsigned int steps = 0;
    while (in.size() > 0) {
        const uint8_t op = in.byte();
        switch (op % 4) {
            case 0:
            case 1: {
                Placed p{0, 0, 1u + in.byte() % 96u, 1u + in.byte() % 96u};
                if (op & 0x80) {
                    p.w = 1u + in.byte() * 2u;
                }
                if (packer.place(p.w, p.h, &p.x, &p.y)) {
                    placed.push_back(p);
                }
                break;
            }
            case 2: {
                if (placed.empty()) {
                    break;
                }
                const size_t at = in.byte() % placed.size();
                const Placed p = placed[at];
                if (!packer.free(p.x, p.y, p.w, p.h)) {
                    fail("a place it gave is not freed");
                }
                placed[at] = placed.back();
                placed.pop_back();
                break;
            }
            default: {
                if (op & 0x80) {
                    packer.grow();
                    break;
                }
                // Something that was perhaps never placed: freed only when
                // it names a place exactly (its height at most the shelf's).
                const unsigned int x = in.byte() * 2u, y = in.byte() * 2u, w = in.byte() % 97u,
                                   h = in.byte() % 97u;
                size_t match = placed.size();
                for (size_t i = 0; i < placed.size(); ++i) {
                    if (placed[i].x == x && placed[i].y == y && placed[i].w == w) {
                        match = i;
                    }
                }
                if (packer.free(x, y, w, h)) {
                    if (match == placed.size()) {
                        fail("a place never given was freed");
                    }
                    placed[match] = placed.back();
                    placed.pop_back();
                }
                break;
            }
        }
        if (++steps % 32 == 0) {
            check(packer, placed);
        }
    }
    check(packer, placed);
}
