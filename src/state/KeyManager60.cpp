/*
 * Keeps a stored key count and a stored target level, and decides from them whether a board gets a
 * key. The getters reread the preference into the public cache field and the setters write both,
 * so GenerateKey and RefreshNextKey work on the stored values.
 */
#include "state/KeyManager60.h"

#include "common/events/CommonEvent60.h"
#include "state/PrefKey.h"

KeyManager60& KeyManager60::Instance() {
    static KeyManager60 instance;
    return instance;
}

KeyManager60::KeyManager60() {
    onShowKey = [] { CommonEvent60::Events().Dispatch(CommonEventField60::ShowKey); };
}

int KeyManager60::KeyAmount() {
    return keyAmount = op::Get(op::keys::KeyAcountCommon);
}
void KeyManager60::KeyAmount(int value) {
    keyAmount = value;
    op::Set(op::keys::KeyAcountCommon, value);
}
int KeyManager60::NextKeyLevel() {
    return nextKeyLevel = op::Get(op::keys::NextKeyLevelCommon);
}
void KeyManager60::NextKeyLevel(int value) {
    nextKeyLevel = value;
    op::Set(op::keys::NextKeyLevelCommon, value);
}

// The count picks the test: with one key a balance of 9999.96 fails, since 9999.97 is needed.
// While the count is 0, onShowKey runs again on every call that passes.
bool KeyManager60::GenerateKey(int _level, double _money) {
    switch (KeyAmount()) {
        case 0:
            if (_money >= 9999.95) {
                if (onShowKey) onShowKey();
                return true;
            }
            return false;
        case 1:
            return _money >= 9999.97;
        case 2:
            return _money >= 9999.99;
        case 3:
        case 4:
        case 5:
        case 6:
            return _level == NextKeyLevel();
        default:
            return false;
    }
}

// The step is added to the level passed in: level 50 with five keys gives 110.
void KeyManager60::RefreshNextKey(int _level) {
    switch (KeyAmount()) {
        case 4:
            NextKeyLevel(_level + 30);
            break;
        case 5:
            NextKeyLevel(_level + 60);
            break;
        case 6:
            NextKeyLevel(_level + 100);
            break;
        default:
            break;
    }
}
