#pragma once

// A font file every test machine has: scripts/setup installs it
// (fonts-dejavu-core). A test whose expected pixels hold for one face only
// names the face by this file, since the answer fontconfig gives for a
// family name ("Helvetica", the default sans) depends on the fonts a
// machine happens to have.
namespace wktest {

constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A CFF font whose kerning lives only in its GPOS table (fonts-urw-base35).
constexpr const char* kNimbusSansFile = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

}  // namespace wktest
