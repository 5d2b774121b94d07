#include "piece.glsl"
#include "piece.glsl"
void main() { gl_Position = vec4(light(), 1.0); }
