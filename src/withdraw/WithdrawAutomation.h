#pragma once
// Driver commands of the cash-out screens: open a panel by kind, show the cards of the stored
// orders, and kill the game at a chosen write of order creation (to prove it durable).

void RegisterWithdrawAutomation();
