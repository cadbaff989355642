#pragma once
// Stored settings and first-run flags, the skin-piece progress ("Skin.json"), and what is saved
// when the app goes to the background or quits.

#include <cstdint>
#include <functional>
#include <vector>

#include "economy/PiecesSkin60.h"
#include "engine/core/Component.h"

class DataManager60 : public eng::Component {
public:
    static DataManager60* Instance;
    static inline const char* kSkinFile = "Skin.json";

    PiecesSkin60 piecesSkin;
    std::vector<PiecesSkin60::PiecesInfo> piecesInfos;
    bool m_firstRun = true;
    int m_level = 0;
    bool m_sound = true;
    bool m_music = true;

    // Starts or stops the background music when "Music" is read (the audio manager installs it).
    std::function<void(bool on)> onMusic;

    ~DataManager60() override;
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    bool FirstRun();
    void FirstRun(bool value);
    int Level();
    void Level(int value);
    bool Sound();
    void Sound(bool value);
    bool Music();
    void Music(bool value);

    float GetSkin(int _skinGameType, int _index) const;
    bool SaveSkin();  // false when the file could not be written (logged)
    // Reads "Skin.json" over the fresh progress; a missing or unreadable file keeps the fresh
    // one (an unreadable file is kept aside, not overwritten).
    void LoadSkin();
    void SetVerify();
    void ResetVerify();

    // Cooldowns against the clock `nowMs`: none longer than its full length, no clock more than a
    // day ahead (error line each). Returns how many entries were set back.
    static int ClampCooldowns(PiecesSkin60& skin, std::int64_t nowMs);
    // Whether a stored box prize holds what a box can give.
    static bool PrizeInRange(const PiecesSkin60::PendingPrize& prize);

private:
    void DropDamagedPrize();
};
