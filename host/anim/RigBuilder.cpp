#include "host/anim/RigBuilder.h"

#include <vector>

#include "host/Engine.h"
#include "host/anim/RigConstraint.h"

namespace host {

void RigBuilder::OnCreate() {
    Engine& engine = GetEngine();
    const ComponentId id = Id();
    hookId_ = engine.AddHook(FramePhase::Render, [&engine, id] {
        auto* self = dynamic_cast<RigBuilder*>(engine.Find(id));
        if (self && self->IsActiveAndEnabled()) self->Evaluate();
    });
}

void RigBuilder::OnDestroy() { GetEngine().RemoveHook(hookId_); }

void RigBuilder::Evaluate() {
    std::vector<RigConstraint*> constraints;
    Object().GetComponentsInChildren(constraints);
    for (RigConstraint* c : constraints)
        if (c->IsActiveAndEnabled()) c->Apply();
}

void RigBuilder::OnDisable() {
    std::vector<RigConstraint*> constraints;
    Object().GetComponentsInChildren(constraints, true);
    for (RigConstraint* c : constraints) c->Release();
}

}  // namespace host
