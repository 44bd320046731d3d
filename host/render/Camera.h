#pragma once
// A perspective camera looking along its object's forward axis (+z), up along its up axis (+y).
// The projection is plain math on the object's pose, so it works without any window or GL.

#include "host/Component.h"
#include "host/MathTypes.h"

namespace host {

class Engine;

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 200.0f;
    // What the frame shows where nothing is drawn.
    Color clearColor{0.98f, 0.80f, 0.84f, 1.0f};
    // The renderer draws through the first marked camera, before any unmarked one.
    bool isMain = false;

    // Width over height of the picture: as last drawn, or the input's screen before any drawing.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }

    // World to camera space (GL convention: the camera looks down -z there).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    // x and y across the picture from 0 to 1 (origin bottom left), z the distance in front of the
    // camera along its forward axis. Points behind the camera get a negative z (and mirrored x, y).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The world point at viewport (x, y) lying z in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // Pixels of the input's screen (origin top left, y down), z as for the viewport.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // From the near plane through the viewport point.
    Ray ViewportPointToRay(Vec2 viewport) const;
    // From the near plane through a point of the input's screen (pixels, origin top left).
    Ray ScreenPointToRay(Vec2 screen) const;

    // The camera a frame is drawn through: the first active, enabled camera marked isMain in
    // hierarchy order, else the first active, enabled one; null when there is none. A camera
    // counts from its creation hook on.
    static Camera* Rendering(Engine& engine);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    float TanHalfFov() const;
    const Mat4& InverseViewMatrix() const;
    float aspect_ = 0.0f;  // 0: not drawn yet
    // Built again only when the camera's world pose or field of view differs from what they were
    // built from: every projection of a frame shares one view matrix.
    struct ViewCache {
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Mat4 view{1.0f};
        Mat4 inverse{1.0f};
        bool built = false;
        bool inverseBuilt = false;
    };
    mutable ViewCache view_;
    mutable float tanFor_ = 0.0f;  // the field of view tanHalfFov_ was worked out for
    mutable float tanHalfFov_ = 0.0f;
    mutable bool tanBuilt_ = false;
};

}  // namespace host
