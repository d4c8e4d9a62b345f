#pragma once

#include <string>

namespace wick {
namespace ui {

// What the widgets read from one file carry of it (see Widget::clone): the
// file's name and the pixels of text a pass over them may render. Every
// widget of one read, and every clone made from them, shares one instance,
// so that a pass over widgets of several files (moved under one container)
// tells them apart and charges each file's text to a budget of its own.
class FileTextBudget {
public:
    FileTextBudget(const std::string& fileName, long long pixels)
        : m_fileName(fileName), m_pixels(pixels > 0 ? pixels : 0) {}

    const std::string& fileName() const { return m_fileName; }
    long long pixels() const { return m_pixels; }

private:
    std::string m_fileName;
    long long m_pixels;
};

}  // namespace ui
}  // namespace wick
