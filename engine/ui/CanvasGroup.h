#pragma once
// Alpha, interactability and raycast blocking for a whole subtree. Alphas multiply down
// the tree; a false interactable or blocks-raycasts flag holds for everything below,
// until a group that ignores its parents.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweenable.h"

namespace engine::ui {

class CanvasGroup : public Component, public IAlphaProperty {
public:
    float GetAlpha() const override { return _alpha; }
    void SetAlpha(float alpha) override;
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups = false;
    uint64_t Stamp() const { return _stamp; }

    // The combined effect of the groups on an object and its ancestors.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Of(const GameObject* go);
    // Moves whenever any group changes a flag or its alpha, or comes or goes.
    static uint64_t Version();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    uint64_t _stamp = 1;
};

}  // namespace engine::ui
