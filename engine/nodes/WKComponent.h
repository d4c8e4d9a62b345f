#pragma once

#include <string>

#include "engine/base/WKObject.h"

namespace wick {

class WKNode;

// A named piece of behaviour attached to a node. The node's component
// container tells it when it is attached and detached and updates it with the
// node's per-frame update (only while the node is scheduled for updates).
class WKComponent : public WKObject {
public:
    WKComponent();
    ~WKComponent() override;

    static WKComponent* create();

    // Called every frame the owner updates, enabled or not.
    void update(float delta) override;
    virtual bool init();
    virtual void onEnter();
    virtual void onExit();
    // Reads the component's settings from reader data.
    virtual bool serialize(void* reader);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);

    const char* getName() const { return m_strName.c_str(); }
    // Copies the text. The key an attached component is held under does not change.
    void setName(const char* name) { m_strName = name ? name : ""; }
    WKNode* getOwner() const { return m_pOwner; }
    // Not retained: the owner holds the component, not the other way round.
    void setOwner(WKNode* owner) { m_pOwner = owner; }

protected:
    WKNode* m_pOwner;
    std::string m_strName;
    bool m_bEnabled;
};

}  // namespace wick
