#pragma once

// The OpenGL entry points the renderer uses. On desktops they are loaded through libepoxy (GL 3.3
// core or GLES 3.0); in a browser WebGL 2 is GLES 3.0 and its functions are linked directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
