#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include "engine/audio/MixEngine.h"

namespace engine {

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    int frames = length / static_cast<int>(sizeof(float) * MixEngine::CHANNELS);
    self->_engine->Render(reinterpret_cast<float*>(stream), frames);
}

bool SdlAudioDevice::Open(MixEngine& engine, std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = _rate;
    want.format = AUDIO_F32SYS;
    want.channels = MixEngine::CHANNELS;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    _engine = &engine;
    // SDL converts format and channels for us; only the rate may differ, and we mix at it.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = SDL_GetError();
        // SDL's audio stays up for the rest of the run: shutting it down here joins its
        // device-watching thread, which sleeps in steps of 100 ms, so a machine without a
        // sound card would wait that long before its first frame.
        _engine = nullptr;
        return false;
    }
    _device = id;
    _rate = have.freq;
    engine.SetSampleRate(_rate);
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (_device == 0) return;
    SDL_CloseAudioDevice(_device);  // waits for the callback to return
    _device = 0;
    _engine = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
