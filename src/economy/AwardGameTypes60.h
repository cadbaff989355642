#pragma once
// The three reward themes and their art: which art each theme slot shows (stored, reordered by
// the game selection screen) and the resource paths of cards, titles, headers and order logos.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Sprite;
}

class AwardGameTypes60 : public eng::Component {
public:
    static AwardGameTypes60* Instance;

    static inline const std::string skinCardsPath = "Card/";
    static inline const std::string skinTitlePath = "Skin/SkinTitle/";
    static inline const std::string skinTopPath = "Skin/SkinTop/";
    static inline const std::string cashLogoPath = "Cash/GameLogo/";
    static constexpr int kSkinCards = 4;

    // Art index of theme slots 0, 1, 2, read from "GameIndex0".."GameIndex2" on creation.
    std::array<int, 3> gameIndexs{0, 1, 2};
    // The skin pictures the title bar and the game selection cycle through: the cards on
    // creation; the game selection puts the chosen games' pictures in the first three places.
    std::vector<std::shared_ptr<eng::Sprite>> skinModelSprites;

    AwardGameTypes60() { Instance = this; }
    AwardGameTypes60(const AwardGameTypes60&) = default;
    ~AwardGameTypes60() override;
    // Creation: registers the instance and reads the stored theme order.
    void Awake() override;

    int GameIndex();
    void GameIndex(int value);
    int GameIndex1();
    void GameIndex1(int value);
    int GameIndex2();
    void GameIndex2(int value);

    // Resource paths (no extension).
    static std::string SkinCard(int skinIndex) { return skinCardsPath + std::to_string(skinIndex); }
    static std::string SkinTitle(int artIndex) { return skinTitlePath + std::to_string(artIndex); }
    static std::string SkinTop(int artIndex) { return skinTopPath + std::to_string(artIndex); }
    static std::string CashLogo(int artIndex) { return cashLogoPath + std::to_string(artIndex); }
    // The card pictures the title bar and the game selection cycle through.
    static std::array<std::string, kSkinCards> SkinModelSpritePaths();
    // Those cards loaded; a card that fails to load is left out.
    static std::vector<std::shared_ptr<eng::Sprite>> LoadSkinModelSprites();
};
