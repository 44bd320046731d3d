#pragma once
// Draws a circle in its object's local x-z plane with the object's line drawer (added when the
// object has none): vertexCount points at `radius`, joined into a closed loop `lineWidth` wide.
// Setting any of the three rebuilds the points at once; enabling rebuilds them too.

#include "host/Component.h"
#include "host/Refs.h"
#include "host/render/LineRenderer.h"

namespace host {
class TypeRegistry;
}

namespace fx {

class FXLineRendererCircle : public host::Component {
public:
    int VertexCount() const { return vertexCount_; }
    void SetVertexCount(int count);
    float LineWidth() const { return lineWidth_; }
    void SetLineWidth(float width);
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    // The object's line drawer, looked up once; null while the object has none.
    host::LineRenderer* LineDrawer();
    // Writes width, points, closed loop and local space to the line drawer. No points for a
    // count of 0 or less.
    void UpdateLineRenderer();

protected:
    void OnCreate() override;
    void OnEnable() override { UpdateLineRenderer(); }

private:
    friend void RegisterFxTypes(host::TypeRegistry& registry);

    int vertexCount_ = 40;
    float lineWidth_ = 0.2f;
    float radius_ = 2.0f;
    host::Ref<host::LineRenderer> lineDrawer_;
};

}  // namespace fx
