#pragma once

// A font file every test machine has: scripts/setup installs it
// (fonts-dejavu-core). A test whose expected pixels hold for one face only
// names the face by this file, since the answer fontconfig gives for a
// family name ("Helvetica", the default sans) depends on the fonts a
// machine happens to have.
namespace wktest {

constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace wktest
