#pragma once

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace wktest {

// The data deflated at the best compression; windowBits 15 gives the zlib
// wrapper, 31 the gzip one.
inline std::string deflated(const std::string& data, int windowBits) {
    z_stream s = {};
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

}  // namespace wktest
