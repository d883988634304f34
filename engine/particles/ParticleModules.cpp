/*
 * Describes the particle setting types to the type registry: each type and enum is registered
 * during static initialisation, and the Reflect functions name the fields and their allowed
 * ranges.
 */
#include "engine/particles/ParticleModules.h"

namespace engine {

CLEARWAY_REGISTER(ParticleShape);
CLEARWAY_REGISTER(ParticleBurst);
CLEARWAY_REGISTER(ParticleColorOverLifetime);
CLEARWAY_REGISTER(ParticleSizeOverLifetime);

namespace {
// The constant exists so that its initialiser runs the registrations at startup. The numbers have
// to match the enum values in the header.
const bool s_enumsRegistered = [] {
    RegisterEnum<ParticleShapeType>("ParticleShapeType", {{"Cone", 0}, {"Sphere", 1}});
    RegisterEnum<ParticleSimulationSpace>("ParticleSimulationSpace", {{"Local", 0}, {"World", 1}});
    return true;
}();
} // namespace

void ParticleShape::Reflect(TypeBuilder<ParticleShape>& t) {
    t.Field("_type", &ParticleShape::_type);
    // The limits here and below are repeated as constants beside the particle system's setters, so
    // a change to one needs the other.
    t.Field("_angle", &ParticleShape::_angle).Range(0, 90);
    t.Field("_radius", &ParticleShape::_radius).Range(0, 1000);
}

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Field("_time", &ParticleBurst::_time).Range(0, 3600);
    t.Field("_count", &ParticleBurst::_count).Range(0, 100000);
}

void ParticleColorOverLifetime::Reflect(TypeBuilder<ParticleColorOverLifetime>& t) {
    t.Field("_start", &ParticleColorOverLifetime::_start).Range(0, 100);
    t.Field("_end", &ParticleColorOverLifetime::_end).Range(0, 100);
}

void ParticleSizeOverLifetime::Reflect(TypeBuilder<ParticleSizeOverLifetime>& t) {
    t.Field("_start", &ParticleSizeOverLifetime::_start).Range(0, 1000);
    t.Field("_end", &ParticleSizeOverLifetime::_end).Range(0, 1000);
}

} // namespace engine
