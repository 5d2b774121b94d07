vec3 inner() { return vec3(1.0); }
