#pragma once
// The level editor: a fixed 6 x 6 grid of blocks over which the author draws a path with the
// left Alt key held (the board's pointer rules), shifts the board in half-cell steps and saves
// the path as a level file. Beside the grid it shows, live, whether the drawn level has a
// covering path from its start, how many, and the difficulty figures of the level tool; a level
// whose stored path does not cover its own board is saved only after a second press of Save.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/resources/Template.h"
#include "engine/ui/Selectable.h"
#include "game/level/LevelDataMsg.h"
#include "ui/ButtonHandlers.h"

namespace eng {
template <class T>
class Fields;
class Text;
}  // namespace eng

class EditManager60 : public eng::Component {
public:
    static void describe(eng::Fields<EditManager60>& f);
    static EditManager60* Instance;
    // Where level files are read and written: the program's choice (its --levels option), or
    // else the streaming assets' "Map" folder.
    static std::optional<std::filesystem::path> levelFolderOverride;
    static std::filesystem::path LevelFolder();
    // The level file of number `level` (a positive number) inside LevelFolder().
    static std::filesystem::path LevelFile(int level);
    // The text of level file `level`; empty when it does not exist or cannot be read.
    static std::string ReadLevelText(int level);

    LevelDataMsg levelMsg;
    int level = 0, col = 6, row = 6, destIndex = 0;
    std::vector<int> blockIndex;
    float xOffset = 0, yOffset = 0;
    std::shared_ptr<eng::Template> blocks;
    eng::Ref<eng::Node> blockPar, lineParent;
    eng::Ref<eng::Button> levelBtn, saveBtn, upBtn, downBtn, leftBtn, rightBtn, clearBtn;
    eng::Ref<eng::Text> levelText;   // caption of the level button
    eng::Ref<eng::Text> checkText;   // the live check of the drawn level
    eng::Ref<eng::Text> statusText;  // what the last action did
    eng::Ref<eng::Text> folderText;  // where files go
    int m_row = 6, m_col = 6;
    bool m_first = true;

    int Row() const { return m_row; }
    int Col() const { return m_col; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetLevel();
    void CreateLevel(const LevelDataMsg& msg);
    void SaveLevel();
    void UpMove() { move(0, 0.5f); }
    void DownMove() { move(0, -0.5f); }
    void LeftMove() { move(-0.5f, 0); }
    void RightMove() { move(0.5f, 0); }
    void MoveBlockLine(eng::Vec3 v);
    void Clear();

    // Begins a path on the empty grid at `cell` (the first block drawn over).
    void StartPathAt(int cell);
    // Cell ids of the drawn path, start first.
    std::vector<int> PathCells() const;
    // The live check of the drawn path, as shown.
    const std::string& CheckReport() const { return checkReport_; }
    void ShowStatus(const std::string& text, bool error = false);

    std::string typeName() const override { return "EditManager60"; }

private:
    void move(float dx, float dy);
    // How far the grid is drawn shifted, in cells: the level's offset, limited so the whole grid
    // stays on the board (a full 6 x 6 grid has no room to move; its offset shows in the status
    // line only).
    eng::Vec2 shownShift() const;
    eng::Vec2 shown_{0, 0};
    void dropPath();
    void wireGameManager();
    void refreshCheck();

    ButtonHandlers handlers_;
    std::vector<int> checkedPath_;
    bool checked_ = false;
    std::string checkReport_;
    bool pathCovers_ = true;
    bool confirmPending_ = false;  // Save was refused once for this path; the next press saves
};
