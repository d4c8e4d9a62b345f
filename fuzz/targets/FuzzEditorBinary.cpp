// Binary editor files (".csb"), the loader on its own: the input is the
// file's bytes; when the loader accepts it, every node reachable from the
// root is read as the readers read them (type, name, value, children, the
// value as a number), which the loader promises stays inside the body.
#include <cstring>
#include <vector>

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/CsbNode.h"
#include "extensions/editor/Json/TextNumber.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using wick::extension::CsbLoader;
using wick::extension::CsbNode;

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    // Copied so that a read past the input's end is a read past a heap
    // block, which AddressSanitizer reports.
    std::vector<char> bytes(data, data + size);
    CsbLoader loader;
    if (!loader.ReadBinaryBuffer(bytes.data(), bytes.size())) {
        return;
    }
    size_t checksum = 0;
    std::vector<const CsbNode*> pending;
    if (loader.GetRootCsbNode()) {
        pending.push_back(loader.GetRootCsbNode());
    }
    while (!pending.empty()) {
        const CsbNode* node = pending.back();
        pending.pop_back();
        checksum += static_cast<size_t>(node->GetType(&loader));
        checksum += std::strlen(node->GetName(&loader));
        const char* value = node->GetValue(&loader);
        checksum += std::strlen(value);
        checksum += static_cast<size_t>(wick::extension::TextNumber::toInt(value));
        checksum += static_cast<size_t>(wick::extension::TextNumber::toFloat(value) != 0.0f);
        const int count = node->GetChildNum();
        const CsbNode* children = node->GetChildArray(&loader);
        for (int i = 0; children && i < count; ++i) {
            const CsbNode* child = node->GetChild(&loader, i);
            if (child) {
                pending.push_back(child);
            }
        }
    }
    // A second read of the same loader keeps the first file.
    loader.ReadBinaryBuffer(bytes.data(), bytes.size());
    volatile size_t sink = checksum;
    (void)sink;
}
