/*
 * Filters each contact by the layer of the other volume's object and hands on that object's id,
 * not the collider; a mask of 0 lets nothing through.
 */
#include "util/ColliderTriggerEventReceiver.h"

#include "host/physics/Collider.h"
#include "util/LayerMaskUtils.h"

namespace util {

void ColliderTriggerEventReceiver::OnTriggerEnter(host::Collider& other) {
    if (LayerMaskUtils::Includes(layerMask, other.Object().Layer())) onTriggerEnter.Invoke(other.Object().Id());
}

void ColliderTriggerEventReceiver::OnTriggerExit(host::Collider& other) {
    if (LayerMaskUtils::Includes(layerMask, other.Object().Layer())) onTriggerExit.Invoke(other.Object().Id());
}

}  // namespace util
