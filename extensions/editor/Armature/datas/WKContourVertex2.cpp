/*
 * Stores the two coordinates it is given, unchanged, in a reference-counted object.
 */
#include "extensions/editor/Armature/datas/WKContourVertex2.h"

namespace wick {
namespace extension {

WKContourVertex2::WKContourVertex2(float xx, float yy) : x(xx), y(yy) {}

WKContourVertex2::~WKContourVertex2() = default;

}  // namespace extension
}  // namespace wick
