#pragma once
// Tagged pools of reusable scene objects: "PaintMask" for the paint blobs, "SpraySmoke"
// for the spray's smoke puffs. A long spray reuses inactive objects instead of creating
// new ones; a stage end switches a whole pool off at once. Pools are created when the
// pooler wakes and never shrink.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "game/gameplay/paint/PaintMask.h"
#include "game/gameplay/paint/PoolSlot.h"

namespace Game::Gameplay::Paint {

// Raised for a spawn from a tag that no pool has (a content fault).
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One pool, listed in the pooler.
struct Pool {
    std::string Tag;
    engine::ObjectTemplate ObjectTemplate;
    int32_t Size = 0;
    engine::Transform* Parent = nullptr;  // set when the pools are created
};

class ObjectPooler : public engine::Behaviour {
public:
    static constexpr const char* PAINT_MASK_TAG = "PaintMask";
    static constexpr const char* SPRAY_SMOKE_TAG = "SpraySmoke";
    // The message of a missing tag, exactly so: the braces are not filled in.
    static constexpr const char* MISSING_TAG_MESSAGE = "$Can't find object of tag: {tag}. Please check inserted tag.";

    std::vector<std::shared_ptr<Pool>> PoolsList;
    // Tag -> that pool's objects in creation order; empty until the pools exist.
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> PoolDictionary;
    bool PoolsCreated() const { return _created; }

    engine::GameObject* SpawnFromPool(const std::string& tag, const engine::Vector3& position,
                                      const engine::Quaternion& rotation);
    void DisablePool(const std::string& tag);
    void ChangePaintMasksState(PaintMask::PaintMaskState state);

    void CreatePools();
    engine::GameObject* CreateNewObject(Pool& pool, std::vector<engine::Ref<engine::GameObject>>& objectPool);

protected:
    void Awake() override;

private:
    // The first object of the pool in creation order that is switched off, as a scan of
    // the pool would find it; null when there is none.
    engine::GameObject* TakeFree(const std::string& tag, std::vector<engine::Ref<engine::GameObject>>& objects);
    bool _created = false;
    // Per tag, the places that may be free (told by each object's PoolSlot).
    std::map<std::string, std::shared_ptr<FreeSlots>> _free;
};

}  // namespace Game::Gameplay::Paint
