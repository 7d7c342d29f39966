#pragma once
// Where mixed sound goes. A device pulls frames from the mixing engine at its own pace.
#include <string>

namespace engine {

class MixEngine;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts pulling from engine; false with a reason when the device cannot be opened.
    virtual bool Open(MixEngine& engine, std::string& error) = 0;
    virtual void Close() = 0;
    virtual int SampleRate() const = 0;
    // Called once per game frame with the frame's duration.
    virtual void Advance(double seconds) { (void)seconds; }
    virtual const char* Name() const = 0;
};

}  // namespace engine
