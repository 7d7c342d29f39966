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
// The free pages between live blocks are not handed back on purpose (malloc_trim): the
// holes small buffers leave are filled again by the next level's, and giving them back
// cost a level's first frame milliseconds for no lower peak. The top of the heap goes
// back by itself once more than the C library's trim threshold is free there.

// The C library would raise its own threshold to the size of any such buffer freed, after
// which every screen-sized buffer came from the main heap again. 64 KiB rather than 256:
// the text rasters and small transformed copies between the two, left in the main heap,
// left about 9 MiB of holes there at 1080 x 2340 for no faster frame.
inline constexpr unsigned long LARGE_BUFFER_BYTES = 64u << 10;

}  // namespace engine::HeapPolicy
