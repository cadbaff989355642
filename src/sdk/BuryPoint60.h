#pragma once
// Every tracking event the game sends, one operation per event, with the first-run funnel, the
// side funnel, the balance-progress milestones and the gift counters kept in the preference
// store. All events are of source 512 and go out through SDKManager::Track512Commit.

#include <functional>
#include <string>
#include <vector>

class BuryPoint60 {
public:
    static BuryPoint60& Instance();

    const std::vector<float> progressPos{0, 50, 60, 70, 80, 90, 95, 98, 99, 99.9f, 100, 200, 300};
    int funnel = 1;
    const std::vector<std::string> funnelString{
        "gb01_alluser", "gb02_aduser", "gb03_gamestart", "gb04_get1",   "gb05_get2",  "gb06_getlast",
        "gb07_get100",  "gb08_cash11", "gb09_get200",    "gb10_cash21", "gb11_get300"};
    int paralle = 1;
    const std::vector<std::string> paralleFunnel{"gb08_cash12", "gb08_cash13", "gb08_cash14"};
    const int giftLimit = 4;

    // What the economy supplies: the dollar ceiling, A/B tuning values by name, and the ML
    // theme's skin-piece values in slot order. Unset: 0 and no pieces.
    struct Economy {
        std::function<float()> usdLimit;
        std::function<float(const std::string&)> abState;
        std::function<std::vector<float>()> mlPieces;
    };
    static void SetEconomy(Economy economy);

    void s_load();
    void game_start(int _totalReels, int _todayReels);
    void c_gamepage(int _index);
    void connection_cube();
    void use_props(int _timer, int _totalReels);
    void show_success(int _totalReels, float _diamondNum);
    void Diamonds_up(int _behavior, float _diamondNum);
    void bonus_click();
    void extra_bonus_click(int _extraBoxIndex, float _diamondNum);
    void get_Diamonds(float _diamondNum, int _totalReels);
    void get_coins(float _coinNum, int _totalReels);
    void get_skin();
    void video_get_skin();
    void setting_show();
    void c_setting(int _behavior);
    void s_redeem();
    void c_Selectgame(int _gameType);
    void c_redeem(int _behavior, int _result);
    void skin_show(int _gameType);
    void get_NewbieGift();
    void diamond_GuideEnter(int _id, const std::string& _describe);
    void diamond_GuideComplete(int _id, const std::string& _describe);
    void s_Introduction(int _id, const std::string& _describe);
    void Introduction_End(int _id, const std::string& _describe);
    void user_change();
    void gift_show();
    void gift_yes();
    void gift_no();
    void get_progress(float diamond, float diamondLimit);
    void FunnelFlow(int index);
    void ParallelFlow(int triggerDot, int index);

private:
    BuryPoint60();
    void skinEvent(const char* name);
};
