#pragma once
// What the turned-over part of a peeled sheet shows: its back photograph seen from the
// front, a mirror image (rows reversed, so that under the handle's turn the back lands
// exactly where the lifted part folds to), with the paper under it in the shape of the
// front photograph (the sheet with its hole).
//
// It is made in the back photograph's own pixels: a peel of a phone-sized canvas would
// otherwise hold a third photograph-sized buffer while it is made. Row y and row h-1-y
// trade places, so the work goes by such pairs of rows, and a few pairs at a time give
// the pixels one pass gives.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"

namespace Game::Gameplay::Peel {

// Pairs of rows of a `height`-row image: the middle row of an odd height is a pair alone.
inline int BackImagePairs(int height) { return (height + 1) / 2; }

// Turns pairs [pair0, pair1) of `pixels` (the back photograph, premultiplied, top row
// first, width x height) into the back image, over `front` (the front photograph of the
// same size) and the paper.
void MakeBackImagePairs(std::span<uint32_t> pixels, int width, int height, const engine::render::Texture2D& front,
                        engine::Color paper, int pair0, int pair1);

// Draws `texture` as a back image is drawn: redrawn at a new angle every frame of a peel,
// nearest sampling costs half as much, and the paper's back has no fine detail to lose.
void DrawAsBackImage(engine::render::Texture2D& texture);

// The back image of whole photographs, in a new texture.
std::shared_ptr<engine::render::Texture2D> MakeBackImage(const engine::render::Texture2D& back,
                                                         const engine::render::Texture2D& front, engine::Color paper);

}  // namespace Game::Gameplay::Peel
