#pragma once

#include "common/Delegate.h"

enum class ShareType : int { RewardAnim = 0, IconAnim = 1, StateChage = 2 };

using ShareAction = Delegate<void(ShareType shareType, int rewardType, double rewardVal, int animType,
                                  bool fissionSwitchOpen, bool crossSwitchOpen, double withdrawBalance)>;
