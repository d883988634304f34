/*
 * Turns a vertex and a fragment source into one linked program and records the locations of its
 * uniforms. Build puts the preamble before both sources, compiles, links and only then replaces
 * the program held, so a failed call leaves the earlier program and its locations in place. Build
 * ends with no program bound, so Use must come before uniforms are set. A GL context has to be
 * current for Build, Use and the destruction of a built shader.
 */
#include "engine/render/gl/GlShader.h"

#include "engine/render/gl/GlApi.h"
#include <fmt/core.h>
#include <vector>

namespace engine {

namespace {

// Same order as GlUniform, because Build uses one index for both: AlbedoMap is 8, and entry 8 is
// "uAlbedoMap".
const char* UNIFORM_NAMES[] = {
    "uModel",    "uViewProj",  "uNormalMatrix", "uLightViewProj", "uBaseColor",  "uTint",      "uIntensity",
    "uEmission", "uAlbedoMap", "uShadowMap",    "uLightDir",      "uLightColor", "uAmbient",   "uCameraPos",
    "uFogColor", "uFogParams", "uShadowParams", "uTime",          "uSpeed",      "uBaseAlpha", "uProgress",
    "uDissolve", "uFill",      "uTextMode",     "uFogHeight",
};
// Compares the counts only; two swapped names would still compile.
static_assert(sizeof(UNIFORM_NAMES) / sizeof(UNIFORM_NAMES[0]) == static_cast<size_t>(GlUniform::COUNT));

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length includes the terminator. Keeping at least one zeroed byte makes the buffer a
    // valid empty string when there is no log.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    std::string log(text.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
        log.pop_back();
    }
    return log.empty() ? "(no log)" : log;
}

GLuint Compile(GLenum stage, const std::string& source, std::string_view name, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = fmt::format("shader '{}' ({} stage) does not compile:\n{}", name,
                            stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// `#version` has to come before any other code. GLSL ES gives fragment floats and shadow samplers
// no default precision, so they are declared here.
std::string GlShader::Preamble(bool gles) {
    if (gles) {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

GlShader::~GlShader() {
    if (_program) {
        glDeleteProgram(_program);
    }
}

bool GlShader::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                     bool gles, std::string& error) {
    _name = std::string(name);
    std::string preamble = Preamble(gles);
    GLuint vs = Compile(GL_VERTEX_SHADER, preamble + std::string(vertexSource), name, error);
    if (!vs) {
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, preamble + std::string(fragmentSource), name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A deleted shader lives on while attached to a program, so releasing both here serves a good
    // link and a failed one alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = fmt::format("shader '{}' does not link:\n{}", name, InfoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    if (_program) {
        glDeleteProgram(_program);
    }
    _program = program;
    for (size_t i = 0; i < _locations.size(); ++i) {
        _locations[i] = glGetUniformLocation(program, UNIFORM_NAMES[i]);
    }
    // Samplers are bound to fixed units once: albedo on 0, the shadow map on 1.
    glUseProgram(program);
    // glUniform1i writes to the bound program, and a location of -1 means this program has no such
    // sampler.
    if (_locations[static_cast<size_t>(GlUniform::AlbedoMap)] >= 0) {
        glUniform1i(_locations[static_cast<size_t>(GlUniform::AlbedoMap)], 0);
    }
    if (_locations[static_cast<size_t>(GlUniform::ShadowMap)] >= 0) {
        glUniform1i(_locations[static_cast<size_t>(GlUniform::ShadowMap)], 1);
    }
    glUseProgram(0);
    return true;
}

void GlShader::Use() const {
    glUseProgram(_program);
}

} // namespace engine
