#pragma once
// The components of one kind that have run their creation hook, in hierarchy order (objects
// depth first in child order, an object's own components before its children's), kept by the
// components themselves from their creation and destruction hooks. Finding them this way costs
// no walk over the scene, which changes its structure nearly every frame. Objects change places
// only by being reparented or by earlier siblings going, which shows as a changed chain of
// sibling indices, so the order is worked out again only then.

#include <cstdint>
#include <utility>
#include <vector>

#include "host/Engine.h"

namespace host {

class ComponentRoster : public EngineService {
public:
    explicit ComponentRoster(Engine& engine) : engine_(engine) {}

    void Add(ComponentId component);
    void Remove(ComponentId component);
    // Every listed component, including those on inactive objects, in hierarchy order.
    const std::vector<ComponentId>& InOrder();
    // Changes whenever a component is added or removed.
    uint64_t Version() const { return version_; }

private:
    // From the component's object up to its root: each object with its index among its siblings.
    using Chain = std::vector<std::pair<ObjectId, size_t>>;
    struct Listed {
        ComponentId component;
        Chain chain;
    };
    bool InPlace(const Listed& listed) const;
    void Order();

    Engine& engine_;
    std::vector<Listed> listed_;
    std::vector<ComponentId> order_;
    bool ordered_ = false;
    uint64_t checkedAt_ = ~uint64_t{0};  // the structure version the order was last found right at
    uint64_t version_ = 0;
};

// One roster per kind of component.
template <typename T>
class RosterOf final : public ComponentRoster {
public:
    using ComponentRoster::ComponentRoster;
};

}  // namespace host
