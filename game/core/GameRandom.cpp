#include "game/core/GameRandom.h"

uint32_t GameRandom::next() {
    return 0;
}

void GameRandom::seed(uint32_t seedValue) {}

uint32_t GameRandom::seedFromSystem() {
    return 0;
}

uint32_t GameRandom::currentSeed() {
    return 0;
}

void GameRandom::setSource(Source source) {}
