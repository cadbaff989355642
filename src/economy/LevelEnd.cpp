#include "economy/LevelEnd.h"

namespace levelend {

BoxProgress boxProgress(int level, int interval) {
    BoxProgress b;
    b.plan = interval == 0 ? level : level % interval;
    b.complete = b.plan == 0;
    if (interval <= 0) return b;
    b.shown = true;
    const float fi = static_cast<float>(interval);
    b.toOffset = b.complete ? 0.f : -static_cast<float>(interval - b.plan) / fi;
    b.fromOffset = b.toOffset - 1.f / fi;
    const int k = b.complete ? interval : b.plan;
    b.fromPercent = (k * 100 - 100) / interval;
    b.toPercent = b.complete ? 100 : b.plan * 100 / interval;
    return b;
}

}  // namespace levelend
