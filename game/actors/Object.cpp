#include "game/actors/Object.h"

#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"

Object::Object() : sprite(nullptr), animationTable(nullptr), animationActions(nullptr) {}

bool Object::init() {
    return true;
}

void Object::onExit() {}

void Object::loadAnimations(wick::WKString* actorName) {}

void Object::runAnimation(wick::WKString* name) {}

void Object::runAnimation(const char* name) {}

void Object::runAnimationOnNode(wick::WKString* name, wick::WKNode* target) {}

void Object::stopAnimationsOnNode(wick::WKNode* target) {}

void Object::animationEnded() {}

void Object::onAnimationFinished(wick::WKNode* sprite) {}

float Object::getAnimationDuration(wick::WKString* name) {
    return -1.0f;
}

float Object::getAnimationDuration(const char* name) {
    return -1.0f;
}
