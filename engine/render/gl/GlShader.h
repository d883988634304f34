#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

/// The uniforms our shaders may declare; a shader that lacks one simply ignores it.
enum class GlUniform {
    Model,
    ViewProj,
    NormalMatrix,
    LightViewProj,
    BaseColor,
    Tint,
    Intensity,
    Emission,
    AlbedoMap,
    ShadowMap,
    LightDir,
    LightColor,
    Ambient,
    CameraPos,
    FogColor,
    FogParams,
    ShadowParams,
    Time,
    Speed,
    BaseAlpha,
    Progress,
    Dissolve,
    Fill,
    TextMode,
    FogHeight,
    COUNT
};

/// One linked GLSL program. Sources are written once in the subset shared by `#version 330 core`
/// and `#version 300 es`; Build prepends the version line (and, for ES, precision qualifiers).
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// Compiles and links. False, with the compiler's or linker's log in `error`, prefixed by the
    /// shader's name and stage.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
               bool gles, std::string& error);
    void Use() const;
    /// The location of a uniform (-1 when the program does not use it).
    int Location(GlUniform u) const { return _locations[static_cast<size_t>(u)]; }
    unsigned Id() const { return _program; }
    const std::string& Name() const { return _name; }

    /// The text placed before every source.
    static std::string Preamble(bool gles);

private:
    unsigned _program = 0;
    std::string _name;
    std::array<int, static_cast<size_t>(GlUniform::COUNT)> _locations{};
};

} // namespace engine
