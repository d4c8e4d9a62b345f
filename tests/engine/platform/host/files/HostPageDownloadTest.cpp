#include <gtest/gtest.h>

#include <string>

#include "engine/platform/host/files/HostPageDownload.h"

using wick::HostPageDownload;

// A download's name is a file's name and nothing more: a path, a byte no
// file system takes, or an overlong name cannot come through.
TEST(HostPageDownload, NameIsTheLastPartMadeSafe) {
    const std::string longName = std::string(HostPageDownload::kLongestName - 1, 'a') + "\xC3\xA9" + "z.json";
    const struct {
        std::string asked;
        std::string name;
    } cases[] = {
        {"trace.json", "trace.json"},
        {"run 2.json", "run 2.json"},
        {"../../etc/passwd", "passwd"},
        {"/tmp/x/t.json", "t.json"},
        {"C:\\Users\\a\\t.json", "t.json"},
        {"a:b*c?d\"e<f>g|h.json", "a_b_c_d_e_f_g_h.json"},
        {"t\n\x01\x7f.json", "t___.json"},
        {"", "fallback.json"},
        {"dir/", "fallback.json"},
        {"..", "fallback.json"},
        {"a/.", "fallback.json"},
        {"caf\xC3\xA9.json", "caf\xC3\xA9.json"},
        // Cut before the two-byte character the limit falls in.
        {longName, std::string(HostPageDownload::kLongestName - 1, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(HostPageDownload::fileName(c.asked, "fallback.json"), c.name);
    }
}

// The desktop has no page to hand a download to.
TEST(HostPageDownload, DesktopHasNoPage) {
    EXPECT_FALSE(HostPageDownload::available());
    const char bytes[] = "{}";
    EXPECT_FALSE(HostPageDownload::offer("t.json", "trace.json", bytes, 2, "application/json"));
}
