/*
 * Keeps the art index of three theme slots in step with the preference store and loads the card
 * pictures. Awake publishes the instance, then fills both the index array and the picture list;
 * later reads and writes of a slot go through the paired accessors.
 */
#include "economy/AwardGameTypes60.h"

#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "state/PrefKey.h"

AwardGameTypes60* AwardGameTypes60::Instance = nullptr;

void AwardGameTypes60::Awake() {
    Instance = this;
    gameIndexs = {op::Get(op::keys::GameIndex0), op::Get(op::keys::GameIndex1),
                  op::Get(op::keys::GameIndex2)};
    skinModelSprites = LoadSkinModelSprites();
}

AwardGameTypes60::~AwardGameTypes60() {
    // A newer object may have taken over Instance, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

int AwardGameTypes60::GameIndex() {
    // Reading refreshes the array from the store, so a value put straight into gameIndexs without
    // the setter is lost here.
    return gameIndexs[0] = op::Get(op::keys::GameIndex0);
}
void AwardGameTypes60::GameIndex(int v) {
    gameIndexs[0] = v;
    op::Set(op::keys::GameIndex0, v);
}
int AwardGameTypes60::GameIndex1() {
    return gameIndexs[1] = op::Get(op::keys::GameIndex1);
}
void AwardGameTypes60::GameIndex1(int v) {
    gameIndexs[1] = v;
    op::Set(op::keys::GameIndex1, v);
}
int AwardGameTypes60::GameIndex2() {
    return gameIndexs[2] = op::Get(op::keys::GameIndex2);
}
void AwardGameTypes60::GameIndex2(int v) {
    gameIndexs[2] = v;
    op::Set(op::keys::GameIndex2, v);
}

std::array<std::string, AwardGameTypes60::kSkinCards> AwardGameTypes60::SkinModelSpritePaths() {
    std::array<std::string, kSkinCards> paths;
    for (int i = 0; i < kSkinCards; ++i) paths[static_cast<std::size_t>(i)] = SkinCard(i);
    return paths;
}

std::vector<std::shared_ptr<eng::Sprite>> AwardGameTypes60::LoadSkinModelSprites() {
    std::vector<std::shared_ptr<eng::Sprite>> sprites;
    // Skipped cards close the gap: if card 1 fails to load, position 1 holds card 2 and the list
    // has three entries.
    for (const std::string& path : SkinModelSpritePaths())
        if (auto s = eng::Resources::load<eng::Sprite>(path)) sprites.push_back(std::move(s));
    return sprites;
}
