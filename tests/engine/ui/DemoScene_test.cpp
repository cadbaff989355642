// The demo scene template builds cleanly and its UI fields bind to the right nodes.
#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIComponents.h"

using namespace eng;

TEST(DemoScene, BuildsWithoutProblemsAndBindsItsFields) {
    registerUiComponents();
    // The root has to be set before the load, since the template is named by a path relative to
    // it.
    Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
    auto t = Resources::load<Template>("Scenes/Demo");
    ASSERT_TRUE(t);
    // The first error is added to the failure message; the empty check is needed because front()
    // on an empty list is undefined.
    EXPECT_TRUE(t->ok()) << (t->errors().empty() ? "" : t->errors().front());
    const Node& root = t->root();

    auto* field = root.find("Panel/EmailField")->GetComponent<InputField>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->contentType, InputField::ContentType::EmailAddress);
    // Comparing node pointers shows that the reference resolved to the very node in this tree,
    // which a comparison of names would not.
    EXPECT_EQ(field->textComponent->node(), root.find("Panel/EmailField/Text"));
    EXPECT_EQ(root.find("Panel/SoundToggle")->GetComponent<Toggle>()->graphic->node(),
              root.find("Panel/SoundToggle/Check"));
    EXPECT_EQ(root.find("List")->GetComponent<ScrollRect>()->content.get(),
              root.find("List/Viewport/Content"));
    EXPECT_EQ(root.find("Panel/Bar")->GetComponent<Image>()->type, Image::Type::Filled);
}
