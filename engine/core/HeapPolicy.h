#pragma once
// How the process's heap hands memory back to the system. The game's big buffers
// (screen-sized layers, photographs, decoded art) come and go with levels and stages;
// left to the C library's defaults they are carved out of its main heap, whose free holes
// are never given back, so resident memory climbs level after level to the worst mix seen.
namespace engine::HeapPolicy {

// Buffers of at least LARGE_BUFFER_BYTES get pages of their own, returned to the system
// when freed. Called once at start-up, before the first level. What is made and dropped
// every frame must then not be such a buffer, or each frame pays for fresh pages: the
// renderer's temporaries come from engine::render::ScratchImages.
void KeepLargeBuffersApart();
// Gives back the free pages inside the heap (between live blocks): after a level, when
// its pictures, photographs and layers have gone. Not every frame: pages given back are
// faulted in again when reused.
void ReleaseFreePages();

// The C library would raise its own threshold to the size of any such buffer freed, after
// which every screen-sized buffer came from the main heap again.
inline constexpr unsigned long LARGE_BUFFER_BYTES = 256u << 10;

}  // namespace engine::HeapPolicy
