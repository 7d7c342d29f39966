#pragma once
// How an automatic peel is played: only Short and "any other" are told apart.
namespace Game::Gameplay::Peel {

enum class UnstickType { Short = 418, Long = 2393 };

}  // namespace Game::Gameplay::Peel
