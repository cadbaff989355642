#pragma once
// Shared types of the native bridge: ad callback kinds and the listener delegates.

#include "common/Delegate.h"

enum class AdType : int { AdShow = 0, AdReward = 1, AdClose = 2, AdFail = 3, AdClick = 4 };

using AdAction = Delegate<void(AdType type)>;
using AbAction = Delegate<void(bool isCache)>;
