// The loader's list, as scripts/check_gl_es.py reads it.
PICKUP_GL_LOAD(glBindBuffer)
