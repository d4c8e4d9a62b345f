#pragma once

#include <string>
#include <vector>

namespace wick {

// A window's icon as the window system is handed it: RGBA pixels (straight
// alpha, top row first) at most kShownSide a side. A window system keeps an
// icon in one request of limited length (X11's _NET_WM_ICON, at eight bytes
// a pixel, passes it from about 2000 x 2000), and a title bar shows a few
// dozen pixels of it, so a larger picture is scaled down by a box filter,
// each pixel the average of the ones it covers.
//
// A file is read as a PNG of at most kLargestSide a side: the size is read
// from its header before anything is decoded, so a small file that claims a
// huge picture costs nothing, and an icon costs at most 64 MB while it is
// scaled.
class WKWindowIcon {
public:
    static const int kShownSide = 256;
    static const int kLargestSide = 4096;

    // Why the file cannot be an icon, before anything is decoded, or empty:
    // missing or unreadable (the system's reason), not a regular file (a
    // FIFO, a folder) or not a PNG. Only its first bytes are read.
    static std::string fileProblem(const std::string& path);

    // Reads and decodes the file (found as any file is); false with the
    // reason in problem, the icon unchanged: those of fileProblem, a
    // picture past kLargestSide, or a PNG that cannot be decoded.
    bool load(const std::string& file, std::string* problem);
    // The pixels given, scaled down to fit.
    void take(const unsigned char* rgba, int width, int height);

    const unsigned char* pixels() const { return m_pixels.data(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }

private:
    std::vector<unsigned char> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace wick
