#pragma once
// The game's additions to the automation driver that need the panel manager: the `panel`
// condition of `wait`, met while a panel of that kind is open.

void RegisterGameAutomation();
