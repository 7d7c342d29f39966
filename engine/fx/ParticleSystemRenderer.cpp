/*
 * Converts living particles into batch instances in LateUpdate, and skips the rebuild while the
 * change stamps it remembers still match.
 */
#include "engine/fx/ParticleSystemRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void ParticleSystemRenderer::Sync() {
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps) return;
    uint64_t ts = GetTransform()->ChangeStamp();
    bool world = ps->simulationSpace == ParticleSimulationSpace::World;
    // Local particles are stored in the object's space, so its movement matters only for
    // world-space ones, which must be converted again.
    if (ps->ChangeStamp() == _particleStamp && (!world || ts == _transformStamp)) return;
    _particleStamp = ps->ChangeStamp();
    _transformStamp = ts;

    float aspect = 1;
    if (const auto& sprite = GetSprite()) {
        render::Rect r = sprite->GetRect();
        if (r.width > 0) aspect = r.height / r.width;
    }
    auto& out = Instances();
    out.clear();
    for (const Particle& p : ps->Particles()) {
        // The batch draws in the object's space; world-space particles are brought back into it.
        Vector3 local = world ? GetTransform()->InverseTransformPoint(p.position) : p.position;
        float size = ps->CurrentSize(p);
        // Rounds the size's logarithm to a whole step: at sizeStep 0.1, size 1.27 has log 0.239,
        // which becomes 0.2 and draws as about 1.22. Size 0 has no logarithm and is left alone.
        if (sizeStep > 0 && size > 0) size = std::exp(std::round(std::log(size) / sizeStep) * sizeStep);
        out.push_back({{local.x, local.y}, p.rotation, {size, size * aspect}, ps->CurrentColor(p)});
    }
    MarkChanged();
}

}  // namespace engine
