#pragma once
// The driver's `stats` command: what the engine holds in memory right now, for tests and
// benchmarks that watch it stay bounded. {"cmd":"stats"} answers
//   textures, textureBytes, textureBudget, textureEvictions  the texture caches of every live
//                    renderer together (0 before anything was drawn: headless draws only screenshots)
//   notReadyDraws    vector draws whose pixels were not ready yet (another size or nothing shown)
//   blankDraws       those of them that showed nothing, as no other size was held
//   rasterizations   SVG rasterizations since start-up (Sprite::rasterizations)
//   drawRasterizations  those a renderer made while drawing because no load prepared them
//   rasterBytes      SVG rasters still in memory, not yet uploaded
//   textBlocks, textBytes  the text layout cache
//   residentBytes    the process's resident memory (0 where the system does not say)
//   heapInUse, heapFree  bytes the allocator has handed out, and those it keeps free for
//                    later (glibc only)

#include "engine/automation/Driver.h"

namespace eng::automation {

void statsCommand(const Json& request, Json& answer);

}  // namespace eng::automation
