// Ray callback of the physics module's own queries: the closest hit on solid geometry, passing
// over triggers, character ghosts (no contact response) and one chosen object.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace engine::physics {

struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to), ignore_(ignore) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == ignore_ || !obj->hasContactResponse()) return false;
        if (obj->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) return false;  // a character's capsule
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* ignore_;
};

}  // namespace engine::physics
