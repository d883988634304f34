#pragma once

namespace engine::gl_sources {

/// GLSL bodies (no version line) in the subset shared by GLSL 3.30 core and GLSL ES 3.00.
extern const char* const MESH_VERTEX;
extern const char* const LIT_INSTANCED_VERTEX;
extern const char* const LIT_FRAGMENT;
extern const char* const UNLIT_FRAGMENT;
extern const char* const SCROLL_FRAGMENT;
extern const char* const VERTICAL_FOG_FRAGMENT;
extern const char* const SHADOW_VERTEX;
extern const char* const SHADOW_FRAGMENT;
extern const char* const UI_VERTEX;
extern const char* const UI_FRAGMENT;

} // namespace engine::gl_sources
