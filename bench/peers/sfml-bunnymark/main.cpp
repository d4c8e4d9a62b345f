// The engine's bunnymark (bench/bunnymark.cpp) in SFML, for the comparison
// in bench/README.md: the same bunny image, the same simulation (a
// Park-Miller generator, seed 12345), the same 1136 x 640 window, no
// vertical sync, no depth or stencil. Each bunny is an sf::Sprite drawn by
// RenderWindow::draw, as an SFML program draws sprites.
//
//   c++ -O2 -o sfml-bunnymark main.cpp -lsfml-graphics -lsfml-window -lsfml-system -lGL
//   sfml-bunnymark --n N [--warmup W] [--k K] [--textures T] [--atlas]
//
// --textures T: T images of the bunny's size (blue 90 + 37 x t, as the
// engine's), given to the bunnies in turn so every bunny's neighbour in the
// draw order has another image: each a texture of its own, or with --atlas
// all T side by side in one texture (each sprite showing its part). W
// warm-up frames (default 60), then K frames (default 300), then one line:
//   engine=sfml mode=straight n=N k=K textures=T atlas=0|1 total_s=T mean_ms=F fps=R
// Under callgrind (--instr-atstart=no) only the K frames and their raster
// work are counted, as for the engine's bunnymark.
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

const int kWidth = 1136;
const int kHeight = 640;
const int kBunnyW = 26;
const int kBunnyH = 37;

struct Bunny {
    float x, y, vx, vy;
};

unsigned long long s_seed = 12345;
double random01() {
    s_seed = s_seed * 16807 % 2147483647;
    return static_cast<double>(s_seed) / 2147483647.0;
}

void step(std::vector<Bunny>& bunnies) {
    const float right = kWidth - kBunnyW;
    const float floor = kHeight - kBunnyH;
    for (Bunny& b : bunnies) {
        b.x += b.vx;
        b.y += b.vy;
        b.vy += 0.5f;
        if (b.x > right) {
            b.vx = -b.vx;
            b.x = right;
        } else if (b.x < 0) {
            b.vx = -b.vx;
            b.x = 0;
        }
        if (b.y > floor) {
            b.vy *= -0.85f;
            b.y = floor;
            if (random01() > 0.5) b.vy -= static_cast<float>(random01() * 6);
        } else if (b.y < 0) {
            b.vy = 0;
            b.y = 0;
        }
    }
}

// T bunnies side by side, straight alpha, a transparent 2-pixel border.
sf::Image bunnyImage(int images, int first) {
    sf::Image image;
    image.create(static_cast<unsigned>(kBunnyW * images), kBunnyH);
    for (int y = 0; y < kBunnyH; ++y) {
        for (int x = 0; x < kBunnyW * images; ++x) {
            const int bx = x % kBunnyW;
            const bool inside = bx >= 2 && bx < kBunnyW - 2 && y >= 2 && y < kBunnyH - 2;
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                           sf::Color(static_cast<sf::Uint8>(200 + bx), static_cast<sf::Uint8>(120 + y * 2),
                                     static_cast<sf::Uint8>(90 + 37 * (first + x / kBunnyW)), inside ? 255 : 0));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    int n = 1000, warmup = 60, k = 300, textures = 1;
    bool atlas = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--atlas")) {
            atlas = true;
            continue;
        }
        if (i + 1 >= argc) return 2;
        const int v = std::atoi(argv[++i]);
        if (!std::strcmp(a, "--n")) n = v;
        else if (!std::strcmp(a, "--warmup")) warmup = v;
        else if (!std::strcmp(a, "--k")) k = v;
        else if (!std::strcmp(a, "--textures")) textures = v;
        else return 2;
    }
    if (n <= 0 || k <= 0 || warmup < 0 || textures <= 0 || textures > 64) {
        std::fprintf(stderr, "usage: sfml-bunnymark --n N [--warmup W] [--k K] [--textures T] [--atlas]\n");
        return 2;
    }

    sf::ContextSettings settings(0, 0, 0);
    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "bunnymark (SFML)", sf::Style::Titlebar | sf::Style::Close,
                            settings);
    window.setVerticalSyncEnabled(false);

    std::vector<sf::Texture> images(static_cast<size_t>(atlas ? 1 : textures));
    for (size_t t = 0; t < images.size(); ++t) {
        images[t].loadFromImage(bunnyImage(atlas ? textures : 1, static_cast<int>(t)));
        images[t].setSmooth(false);
    }

    std::vector<Bunny> bunnies(static_cast<size_t>(n));
    std::vector<sf::Sprite> sprites(static_cast<size_t>(n));
    for (size_t i = 0; i < bunnies.size(); ++i) {
        Bunny& b = bunnies[i];
        b.x = static_cast<float>(random01() * (kWidth - kBunnyW));
        b.y = static_cast<float>(random01() * (kHeight - kBunnyH));
        b.vx = static_cast<float>(random01() * 10 - 5);
        b.vy = static_cast<float>(random01() * 10 - 5);
        const int image = static_cast<int>(i % static_cast<size_t>(textures));
        if (atlas) {
            sprites[i].setTexture(images[0]);
            sprites[i].setTextureRect(sf::IntRect(kBunnyW * image, 0, kBunnyW, kBunnyH));
        } else {
            sprites[i].setTexture(images[static_cast<size_t>(image)]);
        }
    }

    std::chrono::steady_clock::time_point started;
    for (int frame = 0; frame < warmup + k; ++frame) {
        if (frame == warmup) {
            glFinish();
            CALLGRIND_START_INSTRUMENTATION;
            started = std::chrono::steady_clock::now();
        }
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed) return 0;
        }
        step(bunnies);
        window.clear(sf::Color::Black);
        for (size_t i = 0; i < bunnies.size(); ++i) {
            sprites[i].setPosition(bunnies[i].x, bunnies[i].y);
            window.draw(sprites[i]);
        }
        window.display();
    }
    glFinish();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("engine=sfml mode=straight n=%d k=%d textures=%d atlas=%d total_s=%.4f mean_ms=%.4f fps=%.2f\n", n, k,
                textures, atlas ? 1 : 0, total, total * 1000.0 / k, k / total);
    return 0;
}
