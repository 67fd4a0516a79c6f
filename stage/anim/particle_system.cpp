/*
 * Simulates particles in world space and turns them into camera-facing quads. Each Update first
 * runs Simulate, which ages, moves and removes live particles and then emits new ones, and
 * afterwards calls Draw. Draw either leaves the work to an enabled ParticleRenderer on the same
 * object, which pulls its geometry through BuildBillboards, or queues a mesh itself. Both paths
 * read the same particle list, so they show the state left by the latest Simulate.
 */
#include "stage/anim/particle_system.h"

#include <cmath>

#include "stage/render/camera.h"
#include "stage/render/renderer.h"
#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/transform.h"

namespace stage {

namespace {
constexpr float RAD_TO_DEG = 57.29577951f;
}

int ParticleSystem::layer() const
{
    return scenode() ? scenode()->layer() : 0;
}

void ParticleSystem::Play()
{
    // Calling Play on a system that is already playing does not restart its cycle.
    if (!playing)
        cycleTime = 0;
    playing = true;
}

void ParticleSystem::Stop()
{
    playing = false;
    // Forget the fraction owed, so a later Play starts counting from zero.
    emitCarry = 0;
}

void ParticleSystem::Awake()
{
    if (playOnAwake)
        Play();
}

float ParticleSystem::Random01()
{
    // An xorshift step: a nonzero seed never becomes zero. The low 24 bits fit a float exactly, so
    // the result lies in [0, 1) and never reaches 1.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<float>(seed & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Emit()
{
    if (static_cast<int>(particles.size()) >= main.maxParticles || !transform())
        return;
    Transform* t = transform();
    Quaternion start = main.startRotation3D
                           ? Quaternion::Euler(main.startRotationX * RAD_TO_DEG, main.startRotationY * RAD_TO_DEG,
                                               main.startRotationZ * RAD_TO_DEG)
                           : Quaternion::Euler(0, 0, main.startRotation * RAD_TO_DEG);
    // A small spread so a stream reads as particles rather than a line.
    Quaternion spread = Quaternion::Euler((Random01() - 0.5f) * 20.0f, (Random01() - 0.5f) * 20.0f, 0);
    Particle p;
    p.position = t->position();
    // Applied right to left: forward is tilted by up to 10 degrees about x and y, turned by the
    // start rotation, then by the object's rotation. The result is a world velocity, so turning
    // the object later does not bend particles already in flight.
    p.velocity = (t->rotation() * start * spread * Vector3::forward()) * main.startSpeed;
    // Kept above zero because BuildBillboards divides by the lifetime.
    p.lifetime = main.startLifetime > 0 ? main.startLifetime : 0.0001f;
    p.size = main.startSize;
    p.rotation = main.startRotation3D ? main.startRotationZ : main.startRotation;
    p.color = main.startColor;
    particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds)
{
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(seconds > 0))
        return;
    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which avoids shifting the list but does not keep
            // its order. The index stays put because the particle moved here has not been aged in
            // this step yet.
            particles[i] = particles.back();
            particles.pop_back();
            continue;
        }
        p.position += p.velocity * seconds;
        ++i;
    }
    // Checked only after the loop above, so live particles keep moving and dying once the system
    // has stopped.
    if (!playing)
        return;
    cycleTime += seconds;
    if (cycleTime > main.duration && main.duration > 0) {
        if (!main.loop) {
            // The step that runs past the end of a one-shot cycle emits nothing.
            playing = false;
            return;
        }
        // The remainder copes with steps longer than a cycle: 12.5 s with a duration of 5 leaves
        // 2.5.
        cycleTime = std::fmod(cycleTime, main.duration);
    }
    if (!emission.enabled || !(emission.rateOverTime > 0))
        return;
    // Carrying the fraction keeps the rate independent of the frame length: 10 a second at 0.02 s
    // owes 0.2 a step, about one particle every five steps.
    emitCarry += emission.rateOverTime * seconds;
    // Bounded per step so a long pause cannot flood the list.
    int n = 0;
    while (emitCarry >= 1.0f && n < main.maxParticles) {
        emitCarry -= 1.0f;
        Emit();
        ++n;
    }
    // Whole particles still owed after the bounded loop are discarded instead of bursting out in
    // later steps.
    if (emitCarry >= 1.0f)
        emitCarry = 0;
}

void ParticleSystem::BuildBillboards(const Matrix4x4& toSpace, std::vector<MeshVertex>& vertices,
                                     std::vector<int>& indices) const
{
    vertices.clear();
    indices.clear();
    Camera* cam = Camera::main();
    // World axes stand in when there is no main camera.
    Vector3 right = Vector3::right(), up = Vector3::up();
    if (cam && cam->transform()) {
        right = cam->transform()->right();
        up = cam->transform()->up();
    }
    vertices.reserve(particles.size() * 4);
    indices.reserve(particles.size() * 6);
    static constexpr Vector2 CORNER_UV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Particle& p : particles) {
        const float c = std::cos(p.rotation), s = std::sin(p.rotation);
        const float h = p.size * 0.5f;
        // Half-edges of the quad: the camera's right and up axes turned by the particle's
        // rotation, so the quad spins about its centre within the view plane.
        const Vector3 ax = (right * c + up * s) * h;
        const Vector3 ay = (up * c - right * s) * h;
        const Vector3 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                                    p.position - ax + ay};
        Color col = p.color;
        col.a *= 1.0f - p.age / p.lifetime;  // fade over the life
        const int base = static_cast<int>(vertices.size());
        for (int k = 0; k < 4; ++k)
            vertices.push_back(MeshVertex{toSpace.MultiplyPoint3x4(corners[k]), CORNER_UV[k], col});
        // Two triangles share the diagonal from corner 0 to corner 2. For the second particle base
        // is 4, giving 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + k);
    }
}

void ParticleSystem::Draw()
{
    if (scenode()) {
        Ref<ParticleRenderer> r = scenode()->GetComponent<ParticleRenderer>();
        if (r && r->enabled()) {
            if (!r->sharedMaterial()) {
                // The fallback is kept in drawMaterial, so it is not created again each frame.
                if (!drawMaterial)
                    drawMaterial = material ? material : Material::Create("Unlit/VertexColor");
                r->SetSharedMaterial(material ? material : drawMaterial);
            }
            return;  // the renderer draws them with the other renderers
        }
    }
    if (particles.empty())
        return;
    std::vector<MeshVertex> verts;
    std::vector<int> indices;
    // Particles already hold world positions, so both the build and the draw use the identity
    // matrix.
    BuildBillboards(Matrix4x4::identity(), verts, indices);
    Ref<Mesh> mesh = MakeRef<Mesh>("particles");
    mesh->vertices.reserve(verts.size());
    mesh->colors.reserve(verts.size());
    mesh->uv.reserve(verts.size());
    for (const MeshVertex& v : verts) {
        mesh->vertices.push_back(v.position);
        mesh->uv.push_back(v.uv);
        mesh->colors.push_back(v.color);
    }
    mesh->triangles = std::move(indices);
    if (!drawMaterial)
        drawMaterial = material ? material : Material::Create("Unlit/VertexColor");
    Graphics::DrawMesh(mesh, Matrix4x4::identity(), material ? material : drawMaterial, layer());
}

void ParticleSystem::Update()
{
    Simulate(Time::deltaTime() * main.simulationSpeed);
    Draw();
}

void ParticleSystem::CopyFrom(const Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& p = static_cast<const ParticleSystem&>(source);
    // Settings alone are taken over: live particles, the playing flag, the cycle time and the
    // random seed stay the target's own.
    main = p.main;
    emission = p.emission;
    playOnAwake = p.playOnAwake;
    material = p.material;
}

void ParticleRenderer::BuildGeometry(std::vector<MeshVertex>& vertices, std::vector<int>& indices) const
{
    vertices.clear();
    indices.clear();
    if (!scenode() || !transform())
        return;
    Ref<ParticleSystem> system = scenode()->GetComponent<ParticleSystem>();
    if (!system)
        return;
    // The frame renderer places the geometry with the object's transform: give it in local space.
    system->BuildBillboards(transform()->worldToLocalMatrix(), vertices, indices);
}

} // namespace stage
