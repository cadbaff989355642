#pragma once
// The game's shipped panel templates, loaded from the assets folder with every component
// registered and an in-memory preference store.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/GameComponents.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "ui/PUIBase60.h"

class ShippedPanels : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        eng::Prefs::openInMemory();
    }
    void TearDown() override {
        eng::Prefs::close();
        eng::Resources::clearCache();
    }

    // Every node each panel names exists and its root is a panel of that kind, so a renamed node
    // fails here rather than on a device. Wrap in ASSERT_NO_FATAL_FAILURE to stop at a missing one.
    static void ExpectBindsCompletely(std::initializer_list<PUITYPE60> kinds) {
        for (PUITYPE60 kind : kinds) {
            const std::string name(PUITYPE60Name(kind));
            SCOPED_TRACE(name);
            auto t = eng::Resources::load<eng::Template>("UIPrefabs/" + name);
            ASSERT_TRUE(t);
            for (const auto& e : t->errors()) ADD_FAILURE() << e;
            auto* panel = t->root().GetComponent<PUIBase60>();
            ASSERT_TRUE(panel);
            EXPECT_EQ(panel->UIType, kind);
        }
    }
};
