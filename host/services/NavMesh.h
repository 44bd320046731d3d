#pragma once
// Navigation mesh: walkable triangles authored as a data asset, placed in a scene by a
// NavMeshSurface, queried for the nearest walkable point.

#include <memory>
#include <vector>

#include "host/Component.h"
#include "host/DataAsset.h"
#include "host/Engine.h"
#include "host/Refs.h"

namespace host {

// {"type": "NavMeshData", "vertices": [[x,y,z], ...], "triangles": [i0, i1, i2, ...]}
class NavMeshData : public DataAsset {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    // Refuses a mesh whose triangle list is not whole or names a vertex that does not exist.
    bool OnLoaded(const AssetDatabase& assets, std::string& error) override;
};

// Puts its mesh, in its object's world pose, into the scene's navigation while enabled.
class NavMeshSurface : public Component {
public:
    AssetRef<NavMeshData> mesh;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class NavMesh : public EngineService {
public:
    explicit NavMesh(Engine& engine) : engine_(engine) {}

    // Nearest point of any enabled surface within `maxDistance` of `point`; false when none.
    bool SamplePosition(Vec3 point, float maxDistance, Vec3& out) const;

private:
    friend class NavMeshSurface;
    Engine& engine_;
    std::vector<ComponentId> surfaces_;
};

void RegisterNavMeshTypes(TypeRegistry& registry);

}  // namespace host
