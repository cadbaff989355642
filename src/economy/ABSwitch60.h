#pragma once
// Feature switches from the remote A/B content, each with a locally stored override: while the
// override flag reads 0 the remote value decides, otherwise the stored local value. Every read
// asks the remote content again.

#include <functional>
#include <string>

class ABSwitch60 {
public:
    static inline int boxInterval = 3;  // the last BoxInterval read

    static bool GuidanceScoreSwitch();  // the rating prompt may be offered
    static bool GameCurrencySwitch();   // the cash economy is shown at all
    static int BoxInterval();           // levels per treasure box
    static bool BoxSwitch();            // treasure boxes exist
    static float BangScreen();          // half the notch height reported by the device

    // The remote reads (the native layer's A/B content unless replaced).
    struct Remote {
        std::function<bool()> rateOpen;
        std::function<bool()> allowGameFun;
        std::function<int(const std::string& key, int defaultValue)> getAb;
        std::function<int()> notchScreen;
    };
    static Remote& remote();
    static void ResetRemote();

private:
    static void ResetRemoteInto(Remote& r);
};

// The preference keys that fix the withdrawal-flow value once per install.
struct ABOnce60 {
    static inline const std::string Key = std::string("Key") + "ABOnce";
    static inline const std::string LastKey = std::string("LastKey") + "ABOnce";
};
