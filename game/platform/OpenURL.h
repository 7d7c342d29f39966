#pragma once
// Opens _url in the system browser when a scene button calls OpenUrl(). The engine opens
// only http, https and market addresses.
#include <string>

#include "engine/core/Behaviour.h"

class OpenURL : public engine::Behaviour {
public:
    std::string _url;

    void OpenUrl();
};
