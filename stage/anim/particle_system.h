#pragma once
// Particle systems: a simple emitter of camera-facing quads (billboards).
//
// Each frame (scaled time × `main.simulationSpeed`) the system emits `emission.rateOverTime`
// particles a second while playing and while the emission is on, moves the live ones along their
// start direction at `main.startSpeed`, ages them and drops those past `main.startLifetime`.
// The start direction is the object's forward axis turned by the start rotation (degrees on
// three axes when `main.startRotation3D`, else about z only); the start rotation about z also
// turns the billboard. The live particles are drawn for the frame as one mesh through
// `Graphics::DrawMesh`, facing the main camera; when the object carries an enabled
// `ParticleRenderer`, that renderer draws them instead, sorted with the other renderers by its
// sorting layer and order and with its material. Main thread only.
#include <cstdint>
#include <vector>

#include "stage/behaviour.h"
#include "stage/material.h"
#include "stage/render/renderer.h"
#include "util/math.h"

namespace stage {

class ParticleSystem final : public GameBehaviour {
    STAGE_COMPONENT(ParticleSystem, GameBehaviour)
public:
    struct MainModule {
        float duration = 5;         // seconds of one emission cycle
        bool loop = true;           // emit again after each cycle
        float startLifetime = 1;    // seconds
        float startSpeed = 1;       // world units a second
        float startSize = 0.2f;     // world units
        Color startColor = Color::white();
        bool startRotation3D = false;
        // Start rotation in radians: x, y and z when `startRotation3D`, else only z (`startRotation`).
        float startRotation = 0;
        float startRotationX = 0, startRotationY = 0, startRotationZ = 0;
        float simulationSpeed = 1;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;    // particles a second
    };
    struct Particle {
        Vector3 position;           // world
        Vector3 velocity;           // world units a second
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        float rotation = 0;         // radians about the view axis
        Color color = Color::white();
    };

    ParticleSystem() = default;

    MainModule main;
    EmissionModule emission;
    bool playOnAwake = true;
    Ref<Material> material;         // none: vertex colours on "Unlit/VertexColor"
    int layer() const;

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear() { particles.clear(); }
    bool isPlaying() const { return playing; }
    bool isEmitting() const { return playing && emission.enabled; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& liveParticles() const { return particles; }
    // Advances the simulation by `seconds` (the frame update calls it with the frame's time).
    void Simulate(float seconds);
    // The live particles as quads facing the main camera, faded over their lives, with
    // positions mapped by `toSpace` from the world (identity: world space).
    void BuildBillboards(const Matrix4x4& toSpace, std::vector<MeshVertex>& vertices, std::vector<int>& indices) const;

    void Awake() override;
    void Update() override;
    void CopyFrom(const Component& source) override;

private:
    void Emit();
    void Draw();
    float Random01();

    std::vector<Particle> particles;
    bool playing = false;
    float emitCarry = 0;            // fraction of a particle owed from previous steps
    float cycleTime = 0;
    std::uint32_t seed = 0x2545F491u;
    Ref<Material> drawMaterial;
};

// Draws the particle system on its object (see above). Without a material of its own it takes
// the system's, or vertex colours on "Unlit/VertexColor", when the system first draws through it.
class ParticleRenderer final : public Renderer {
    STAGE_COMPONENT(ParticleRenderer, Renderer)
public:
    ParticleRenderer() = default;
    void BuildGeometry(std::vector<MeshVertex>& vertices, std::vector<int>& indices) const override;
};

} // namespace stage
