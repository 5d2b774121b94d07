// Desktop-only calls for scripts/check_gl_es.py to refuse; glPolygonMode in a comment is no call.
void draw_wireframe() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    log("glMapBuffer in a message is no call either");
    glDrawBuffer(GL_BACK); /* glGetTexImage */
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);  // in ES, but not in the loader's list
}
