// the light
#include "inner.glsl"
vec3 light() { return inner(); }
