#pragma once

namespace wick {
namespace extension {

// Numbers stored as text in binary editor files, read the way the C
// library's atoi and atof read them (leading white space skipped, the
// longest numeric prefix taken, 0 when there is none) but without their
// undefined corners: an integer beyond the 32-bit range saturates instead of
// overflowing, and a float that is not finite as a float ("nan", "inf",
// "1e999", "1e300") reads as 0. A null text reads as 0. Shared by every
// reader of binary editor files.
class TextNumber {
public:
    static int toInt(const char* text);
    static float toFloat(const char* text);
};

}  // namespace extension
}  // namespace wick
