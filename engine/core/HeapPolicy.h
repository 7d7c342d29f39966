#pragma once
// How the process's heap hands memory back to the system. The game's big buffers
// (screen-sized layers, photographs, decoded art) come and go with levels and stages;
// the C library gives back only the free memory at the top of its heap, so the holes
// they leave stay resident, and a level's peak would start from the last one's slack.
namespace engine::HeapPolicy {

// Gives back the free pages inside the heap (between live blocks): after a level, when
// its pictures, photographs and layers have gone. Not every frame: pages given back are
// faulted in again when reused. (Giving every large buffer pages of its own, with a
// fixed mmap threshold, took 25 MiB off the peak at 1080 x 2340 but made frames about a
// third slower: the layers and copies made each frame then cost fresh pages.)
void ReleaseFreePages();

}  // namespace engine::HeapPolicy
