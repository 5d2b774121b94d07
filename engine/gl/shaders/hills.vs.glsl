// The hills round the horizon: a band of ridges that keeps its distance from the eye (it moves
// with it across the ground), in the haze. Attribute 0: bearing x, height, bearing z, and how
// much of the ridge's own colour shows on a clear day (the rest is haze). Drawn with sky.fs.
layout(location = 0) in vec4 a_hill;
uniform mat4 u_view_proj;
uniform vec4 u_centre;  // the eye's x and z, the ground's base height, and the far distance
uniform vec3 u_land;    // the lit colour of the land
uniform vec3 u_fog_color;
uniform float u_clear;  // 1 on a clear day, less in thick air
out vec3 v_color;  // drawn by the sky's fragment shader
void main() {
    vec3 world = vec3(u_centre.x + a_hill.x * u_centre.w, u_centre.y + a_hill.y, u_centre.z + a_hill.z * u_centre.w);
    v_color = mix(u_fog_color, u_land, a_hill.w * u_clear);
    gl_Position = u_view_proj * vec4(world, 1.0);
}
