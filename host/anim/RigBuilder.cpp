/*
 * Runs a rig's constraints in the render phase: a hook calls Evaluate, which gathers them again
 * only when the subtree's version has changed, then applies them in the gathered order; disabling
 * releases them.
 */
#include "host/anim/RigBuilder.h"

#include <vector>

#include "host/Engine.h"
#include "host/anim/RigConstraint.h"

namespace host {

void RigBuilder::OnCreate() {
    Engine& engine = GetEngine();
    const ComponentId id = Id();
    // The hook holds the id rather than the pointer, so a run after the component is gone finds
    // null and does nothing.
    hookId_ = engine.AddHook(FramePhase::Render, [&engine, id] {
        auto* self = ComponentAs<RigBuilder>(engine.Find(id));
        if (self && self->IsActiveAndEnabled()) self->Evaluate();
    });
}

void RigBuilder::OnDestroy() { GetEngine().RemoveHook(hookId_); }

void RigBuilder::Evaluate() {
    Engine& engine = GetEngine();
    // Constraints destroyed since the list was gathered are skipped below, as the engine no
    // longer finds them.
    if (constraintsVersion_ != Object().SubtreeVersion()) {
        std::vector<RigConstraint*> constraints;
        Object().GetComponentsInChildren(constraints);
        constraints_.clear();
        for (RigConstraint* c : constraints) constraints_.push_back(c->Id());
        constraintsVersion_ = Object().SubtreeVersion();
    }
    for (ComponentId id : constraints_)
        if (auto* c = static_cast<RigConstraint*>(engine.Find(id)); c && c->IsActiveAndEnabled()) c->Apply();
}

// Gathers the constraints afresh, since constraints_ is only brought up to date by Evaluate.
void RigBuilder::OnDisable() {
    std::vector<RigConstraint*> constraints;
    Object().GetComponentsInChildren(constraints, true);
    for (RigConstraint* c : constraints) c->Release();
}

}  // namespace host
