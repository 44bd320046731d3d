/*
 * Keeps a list of components and sorts it into scene order only when asked. Add and Remove just
 * edit the list and clear a flag. InOrder then takes the cheapest answer that holds: the kept
 * order, a check of the stored chains by InPlace, or a rebuild by Order, which also records the
 * chains the next check reads.
 */
#include "host/ComponentRoster.h"

#include <algorithm>

namespace host {

void ComponentRoster::Add(ComponentId component) {
    // The chain stays empty until Order fills it; the cleared flag makes InOrder sort before it
    // would check that chain.
    listed_.push_back({component, {}});
    ordered_ = false;
    ++version_;
}

void ComponentRoster::Remove(ComponentId component) {
    std::erase_if(listed_, [component](const Listed& listed) { return listed.component == component; });
    ordered_ = false;
    ++version_;
}

const std::vector<ComponentId>& ComponentRoster::InOrder() {
    // Sibling indices change only with the structure, so the chains checked at this structure
    // version still hold.
    const uint64_t structure = engine_.StructureVersion();
    if (ordered_ && checkedAt_ == structure) return order_;
    if (!ordered_ || !std::all_of(listed_.begin(), listed_.end(), [this](const Listed& l) { return InPlace(l); }))
        Order();
    // Stamped even when nothing was sorted, so further calls at this version skip the chain check.
    checkedAt_ = structure;
    return order_;
}

// Climbs from the object in step with the chain and tests one stored index per level, which spares
// the sibling search Order does.
bool ComponentRoster::InPlace(const Listed& listed) const {
    const Component* component = engine_.Find(listed.component);
    const GameObject* o = component ? &component->Object() : nullptr;
    const std::vector<ObjectId>& roots = engine_.RootObjects();
    for (const auto& [id, index] : listed.chain) {
        if (!o || o->Id() != id) return false;
        const GameObject* parent = o->Parent();
        if (parent ? parent->Child(index) != o : index >= roots.size() || roots[index] != id) return false;
        o = parent;
    }
    // Objects left over mean the chain ended below the present root. A component already gone when
    // sorted has an empty chain and still passes.
    return o == nullptr;
}

void ComponentRoster::Order() {
    // The path from the root down: {1, sibling index} per object, then {0, component index}, so
    // an object's own components sort before anything below it.
    using Path = std::vector<std::pair<int, size_t>>;
    std::vector<std::pair<Path, ComponentId>> keyed;
    for (Listed& listed : listed_) {
        listed.chain.clear();
        Path path;
        if (const Component* component = engine_.Find(listed.component)) {
            const GameObject& object = component->Object();
            const auto& components = object.Components();
            for (size_t i = 0; i < components.size(); ++i)
                if (components[i].get() == component) path.emplace_back(0, i);
            for (const GameObject* o = &object; o; o = o->Parent()) {
                size_t index = 0;
                if (const GameObject* parent = o->Parent()) {
                    while (index < parent->ChildCount() && parent->Child(index) != o) ++index;
                } else {
                    const std::vector<ObjectId>& roots = engine_.RootObjects();
                    index = static_cast<size_t>(std::find(roots.begin(), roots.end(), o->Id()) - roots.begin());
                }
                listed.chain.emplace_back(o->Id(), index);
                path.emplace_back(1, index);
            }
        }
        // Built from the component upwards, so it is turned round: the third component on the
        // second child of the first root gives {1,0}, {1,1}, {0,2}.
        std::reverse(path.begin(), path.end());
        keyed.emplace_back(std::move(path), listed.component);
    }
    // A component that is not found has an empty path, so its id sorts first and stays in the
    // result.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    order_.clear();
    for (const auto& entry : keyed) order_.push_back(entry.second);
    ordered_ = true;
}

}  // namespace host
