#pragma once
// A level of the catalogue: its zero-based position.
#include <cstdint>

namespace Game::Core {

class ILevel {
public:
    virtual ~ILevel() = default;
    virtual int32_t Index() const = 0;
};

}  // namespace Game::Core
