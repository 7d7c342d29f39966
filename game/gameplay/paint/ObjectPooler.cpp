/*
 * Builds tagged pools of switched-off objects and hands them out by tag. Each object's PoolSlot
 * shares its pool's FreeSlots, which queues the indexes of objects that may be free; SpawnFromPool
 * takes one of these, or adds an object to the pool when none is free. Pools must be created
 * before the first spawn. Operations on the paint mask pool also reach the current PaintLayer,
 * which holds the baked paint.
 */
#include "game/gameplay/paint/ObjectPooler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/gameplay/paint/PaintLayer.h"

namespace Game::Gameplay::Paint {

using namespace engine;

void ObjectPooler::Awake() { CreatePools(); }

void ObjectPooler::CreatePools() {
    for (const auto& pool : PoolsList) {
        if (!pool) continue;
        std::vector<Ref<GameObject>> objects;
        auto* holder = GameObject::Create(pool->Tag, GetTransform());
        pool->Parent = holder->GetTransform();
        const bool duplicate = PoolDictionary.count(pool->Tag) > 0;
        // Must exist before the loop below, because CreateNewObject joins each object to the slots
        // found under its tag.
        if (!duplicate) _free[pool->Tag] = std::make_shared<FreeSlots>();
        for (int32_t i = 0; i < pool->Size; ++i) {
            GameObject* go = CreateNewObject(*pool, objects);
            // A duplicate pool's objects are never taken: they need no place.
            if (duplicate) go->GetComponent<PoolSlot>()->Free.reset();
        }
        if (duplicate) {
            // Two pools with one tag are a content fault; the first one keeps the tag.
            Log::Error("An item with the same key has already been added. Key: " + pool->Tag);
            continue;
        }
        PoolDictionary.emplace(pool->Tag, std::move(objects));
    }
    _created = true;
}

GameObject* ObjectPooler::CreateNewObject(Pool& pool, std::vector<Ref<GameObject>>& objectPool) {
    GameObject* go = pool.ObjectTemplate ? Instantiate(pool.ObjectTemplate) : GameObject::Create(pool.Tag);
    go->SetActive(false);
    go->GetTransform()->SetParent(pool.Parent);
    auto* slot = go->AddComponent<PoolSlot>();
    // The index is the place the object is about to get in objectPool, so it has to be read before
    // the object is added.
    slot->Index = int32_t(objectPool.size());
    if (auto it = _free.find(pool.Tag); it != _free.end()) {
        slot->Free = it->second;
        slot->Free->Offer(slot->Index);  // made switched off
    }
    objectPool.emplace_back(go);
    return go;
}

// Drops stale candidates until the top one is really switched off. The chosen index is left in the
// queue; once its object is active, a later call drops it.
GameObject* ObjectPooler::TakeFree(const std::string& tag, std::vector<Ref<GameObject>>& objects) {
    auto it = _free.find(tag);
    if (it == _free.end()) return nullptr;
    FreeSlots& free = *it->second;
    // Switched on under a switched-off parent: it could be switched off without a word,
    // so it stays a candidate.
    std::vector<int32_t> keep;
    GameObject* chosen = nullptr;
    while (!free.Candidates.empty()) {
        const int32_t i = free.Candidates.top();
        // A duplicate pool offers its indexes to the first pool's slots as well, so an index may
        // lie past the end; it then counts as no object and is dropped.
        GameObject* go = size_t(i) < objects.size() ? objects[size_t(i)].Get() : nullptr;
        if (go && !go->ActiveSelf()) {
            chosen = go;
            break;
        }
        free.Candidates.pop();
        if (go && !go->ActiveInHierarchy())
            keep.push_back(i);
        else
            free.Queued[size_t(i)] = false;
    }
    // Put back only after the loop: pushed inside it, the same index could come up again at once
    // and the loop would not end.
    for (int32_t i : keep) free.Candidates.push(i);
    return chosen;
}

GameObject* ObjectPooler::SpawnFromPool(const std::string& tag, const Vector3& position, const Quaternion& rotation) {
    auto it = PoolDictionary.find(tag);
    if (it == PoolDictionary.end()) throw NullReferenceError(MISSING_TAG_MESSAGE);
    GameObject* chosen = TakeFree(tag, it->second);
    if (!chosen) {
        for (const auto& pool : PoolsList) {
            if (pool && pool->Tag == tag) {
                // The first entry with the tag is the one that owns it, since CreatePools walks
                // the same list in the same order.
                chosen = CreateNewObject(*pool, it->second);
                break;
            }
        }
    }
    if (!chosen) throw NullReferenceError(MISSING_TAG_MESSAGE);
    chosen->SetActive(true);
    chosen->GetTransform()->SetPosition(position);
    chosen->GetTransform()->SetRotation(rotation);
    // Called last, so the component finds its object active and in place. Only the first such
    // component is told.
    for (auto* pooled : chosen->GetComponents<IPooledObject>()) {
        pooled->OnObjectSpawn();
        break;
    }
    return chosen;
}

void ObjectPooler::DisablePool(const std::string& tag) {
    if (!_created) return;
    auto it = PoolDictionary.find(tag);
    if (it == PoolDictionary.end()) {
        Log::Warning(MISSING_TAG_MESSAGE);
        return;
    }
    for (const auto& pool : PoolsList) {
        if (!pool || pool->Tag != tag || !pool->Parent) continue;
        // Walks a copy of the child list, so the loop stays valid if switching an object off
        // changes the list.
        for (Transform* child : std::vector<Transform*>(pool->Parent->Children()))
            child->GetGameObject()->SetActive(false);
        break;
    }
    // Baked paint lives in the layer and not in the pooled objects, so switching those off would
    // leave it showing.
    if (tag == PAINT_MASK_TAG)
        if (PaintLayer* layer = PaintLayer::Current()) layer->Clear();
}

void ObjectPooler::ChangePaintMasksState(PaintMask::PaintMaskState state) {
    auto it = PoolDictionary.find(PAINT_MASK_TAG);
    if (it == PoolDictionary.end()) {
        Log::Warning(MISSING_TAG_MESSAGE);
        return;
    }
    for (const auto& pool : PoolsList) {
        if (!pool || pool->Tag != PAINT_MASK_TAG || !pool->Parent) continue;
        for (Transform* child : pool->Parent->Children()) {
            GameObject* go = child->GetGameObject();
            if (!go->ActiveSelf()) continue;
            if (auto* mask = go->GetComponent<PaintMask>()) mask->Transform(state);
        }
        break;
    }
    // The layer gets the same state, so baked paint changes along with the blobs that are still
    // objects.
    if (PaintLayer* layer = PaintLayer::Current()) layer->Transform(state);
}

}  // namespace Game::Gameplay::Paint
