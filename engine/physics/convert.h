// Engine math <-> Bullet math.
#pragma once
#include "engine/core/math.h"

#include <LinearMath/btTransform.h>

namespace engine::physics {

inline btVector3 to_bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// btScalar is double when Bullet is built in double precision, and a braced return refuses to
// narrow; the float casts keep this and to_quat compiling.
inline Vec3 to_vec3(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat to_quat(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

}  // namespace engine::physics
