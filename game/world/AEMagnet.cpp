#include "game/world/AEMagnet.h"

AEMagnet::AEMagnet() : frameIndex(0) {}

AEMagnet::~AEMagnet() {}

void AEMagnet::initWithPosition(const wick::WKPoint& position) {}
void AEMagnet::nextFrame() {}
