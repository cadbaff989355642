#pragma once
// The key counter of key-mode withdrawals and the rule that puts a key on a board: the first
// three keys come as the balance closes in on 10000, the next ones on scheduled levels.

#include <functional>

class KeyManager60 {
public:
    static KeyManager60& Instance();

    int keyAmount = 0;     // cache of "KeyAcountCommon"
    int nextKeyLevel = 0;  // cache of "NextKeyLevelCommon"

    int KeyAmount();
    void KeyAmount(int value);
    int NextKeyLevel();
    void NextKeyLevel(int value);

    // Whether the board of level `_level` carries a key, for the dollar balance `_money`.
    // The very first key also tells the title bar to show its key board ("ShowKey").
    bool GenerateKey(int _level, double _money);
    // After a key was collected (the count already includes it): when the next one lies.
    void RefreshNextKey(int _level);

    // Raised with the first key; dispatches "ShowKey" + "CommonEvent" unless replaced.
    std::function<void()> onShowKey;

private:
    KeyManager60();
};
