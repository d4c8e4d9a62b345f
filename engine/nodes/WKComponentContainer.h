#pragma once

namespace wick {

class WKComponent;
class WKDictionary;
class WKNode;

// A node's components by name, in the order they were added. Owned by its
// node (made in the node's constructor, deleted in its destructor). Holds one
// reference to each component and sets the component's owner while attached.
class WKComponentContainer {
public:
    explicit WKComponentContainer(WKNode* owner);
    virtual ~WKComponentContainer();

    // NULL for a NULL name or when no component has it.
    virtual WKComponent* get(const char* name) const;
    // False for NULL, for a component already attached to a node, or for a
    // name already taken; the component is then left untouched.
    virtual bool add(WKComponent* component);
    virtual bool remove(const char* name);
    // False when the component is not in this container.
    virtual bool removeComponent(WKComponent* component);
    // Detaches every component and unschedules the owner's update; the
    // (now empty) table stays.
    virtual void removeAll();
    // Updates every component in the order they were added. An update may
    // remove components: one removed before its turn is skipped.
    virtual void visit(float delta);

    bool isEmpty() const;

private:
    WKDictionary* m_pComponents;
    WKNode* m_pOwner;
};

}  // namespace wick
