/*
 * Keeps a tree of volume groups and maps named parameters, in decibels, onto them. SetFloat stores
 * a clamped level and then sends the resulting linear gain of every group through OnGainsChanged.
 * The mixer owns the groups, and pointers to them survive growth of the vector because each group
 * is allocated on its own.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MixEngine.h"
#include "engine/core/Log.h"

namespace engine {

AudioMixer::AudioMixer(std::string name) : _name(std::move(name)) {
    // The root has no parent, which is what ends the walk in EffectiveGain.
    _groups.push_back(std::make_unique<AudioMixerGroup>("Master", nullptr, 0));
}

std::unique_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto mixer = std::make_unique<AudioMixer>("Mixer");
    AudioMixerGroup* music = mixer->AddGroup("Music");
    AudioMixerGroup* sfx = mixer->AddGroup("SFX");
    mixer->ExposeVolume("volume_master", mixer->Master());
    mixer->ExposeVolume("volume_music", music);
    mixer->ExposeVolume("volume_sfx", sfx);
    return mixer;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    if (static_cast<int>(_groups.size()) >= MixEngine::MAX_GROUPS) {
        Log::Error("Audio mixer " + _name + " has no room for group " + name);
        return nullptr;
    }
    // Equals the group's position in _groups and is the number OnGainsChanged identifies it by.
    int index = static_cast<int>(_groups.size());
    _groups.push_back(std::make_unique<AudioMixerGroup>(std::move(name), parent ? parent : Master(), index));
    return _groups.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
    for (auto& g : _groups)
        if (g->Name() == name) return g.get();
    return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup* group) {
    if (group) _exposed[std::move(parameter)] = group;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = _exposed.find(parameter);
    if (it == _exposed.end()) {
        Log::Warning("Audio mixer " + _name + " has no exposed parameter " + parameter);
        return false;
    }
    // The clamp would let NaN through, and it would spread to the gains of the groups below.
    if (std::isnan(decibels)) return false;
    it->second->_volumeDb = std::clamp(decibels, SILENCE_DB, MAX_DB);
    NotifyGains();
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = _exposed.find(parameter);
    if (it == _exposed.end()) return false;
    decibels = it->second->_volumeDb;
    return true;
}

// Each 20 dB down divides the gain by ten, but the floor gives exact silence.
float AudioMixer::DbToGain(float db) { return db <= SILENCE_DB ? 0.0f : std::pow(10.0f, db / 20.0f); }

float AudioMixer::EffectiveGain(const AudioMixerGroup* group) const {
    float gain = 1.0f;
    // Multiplying gains adds decibels: -6 under a parent at -6 gives about 0.25.
    for (const AudioMixerGroup* g = group; g; g = g->Parent()) gain *= DbToGain(g->_volumeDb);
    return gain;
}

void AudioMixer::NotifyGains() const {
    if (!OnGainsChanged) return;
    // Every group is sent, since a change to a parent alters its descendants too.
    for (auto& g : _groups) OnGainsChanged(g->Index(), EffectiveGain(g.get()));
}

}  // namespace engine
