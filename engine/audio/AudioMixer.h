#pragma once
// A mixer of groups in a tree (Master at the root) with exposed parameters: named decibel
// volumes of groups that game code sets and reads by name. A group's gain is the product
// of its own and its ancestors' gains; -80 dB and below is silence.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, AudioMixerGroup* parent, int index)
        : _name(std::move(name)), _parent(parent), _index(index) {}
    const std::string& Name() const { return _name; }
    AudioMixerGroup* Parent() const { return _parent; }
    int Index() const { return _index; }
    float VolumeDb() const { return _volumeDb; }

private:
    friend class AudioMixer;
    std::string _name;
    AudioMixerGroup* _parent;
    int _index;
    float _volumeDb = 0.0f;
};

class AudioMixer {
public:
    static constexpr float SILENCE_DB = -80.0f;
    static constexpr float MAX_DB = 20.0f;

    explicit AudioMixer(std::string name = "Mixer");
    // Master -> Music, SFX with "volume_master", "volume_music", "volume_sfx" exposed.
    static std::unique_ptr<AudioMixer> CreateDefault();

    const std::string& Name() const { return _name; }
    AudioMixerGroup* Master() const { return _groups.front().get(); }
    // nullptr when the mixer already has its maximum of groups.
    AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    AudioMixerGroup* FindGroup(const std::string& name) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    void ExposeVolume(std::string parameter, AudioMixerGroup* group);
    // False (and a warning) for a name that is not exposed. Values are clamped to
    // -80..20 dB; NaN is refused.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;

    // Linear gain of a group including its ancestors.
    float EffectiveGain(const AudioMixerGroup* group) const;
    static float DbToGain(float db);

    // Called with (group index, effective gain) for every group after any change.
    std::function<void(int, float)> OnGainsChanged;

private:
    void NotifyGains() const;
    std::string _name;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, AudioMixerGroup*> _exposed;
};

}  // namespace engine
