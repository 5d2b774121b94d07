// A full-screen picture, drawn unblended.
uniform vec4 u_uv;  // min xy, max zw; v = 0 at the top
out vec2 v_uv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec2 t = p * 0.5 + 0.5;
    v_uv = vec2(mix(u_uv.x, u_uv.z, t.x), mix(u_uv.w, u_uv.y, t.y));
    gl_Position = vec4(p, 0.0, 1.0);
}
