#pragma once

#include <functional>
#include <utility>

#include "engine/nodes/WKNode.h"

// A node whose draw runs the given code, as a node of a program's own would.
class CodeNode : public wick::WKNode {
public:
    static CodeNode* create(std::function<void()> code) {
        CodeNode* node = new CodeNode();
        node->m_code = std::move(code);
        node->autorelease();
        return node;
    }
    void draw() override { m_code(); }

private:
    std::function<void()> m_code;
};
