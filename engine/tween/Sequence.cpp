/*
 * A chainable handle that passes its calls on to a SequenceCore. Each call looks the core up again
 * through Seq() and does nothing when there is none, so a chain can carry on after the sequence is
 * gone. The core's true or false answer is dropped, so a refused step doesn't interrupt the chain
 * either.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Sequence Sequence::Create() {
    TweenManager* m = TweenManager::Current();
    if (!m) {
        Log::Error("A sequence needs a running runtime");
        return Sequence();
    }
    auto core = std::make_shared<SequenceCore>();
    // The handle is built on a weak pointer, so the core is given to the manager before the local
    // shared pointer goes away.
    m->Add(core);
    return Sequence(core);
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto s = Seq()) s->Append(tween.Core());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto s = Seq()) s->Join(tween.Core());
    return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    if (auto s = Seq()) s->Insert(atTime, tween.Core());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = Seq()) s->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto s = Seq()) s->PrependInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto s = Seq()) s->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    if (auto s = Seq()) s->InsertCallback(atTime, std::move(callback));
    return *this;
}

std::vector<SequenceCore::StepTiming> Sequence::Timeline() const {
    auto s = Seq();
    return s ? s->Timeline() : std::vector<SequenceCore::StepTiming>{};
}

}  // namespace engine
