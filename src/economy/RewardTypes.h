#pragma once
// Reward enumerations shared by the offers, the treasure boxes, the orders and the title bar.
// Member names are the game's own (two are Chinese words: ad mode and key mode).

enum class ConditionType { None = 0, Diamond = 1, Level = 2, Coin = 3 };         // what an offer requires
enum class Expend { None = 0, Diamond = 1, Coin = 2 };                           // what an offer spends
enum class Produce { None = 0, Diamond = 1, Amazon = 2 };                        // what an offer produces
enum class InsufficientType { Diamond = 0, Coin = 1, Level = 2, NotSaved = 3 };  // unmet, or not stored
enum class FlyObj { Money = 0, Amazon = 1, Debris = 2 };                     // icon flying to the title bar
enum class BlockPropType60 { Money = 0, Amazon = 1, Debris = 2, None = 3 };  // one treasure-box slot
enum class CashOutMode { 广告 = 0, 钥匙 = 1 };                               // orders activate by ads / keys
enum class GameType { ML = 0, FF = 1, RL = 2 };                              // reward theme
