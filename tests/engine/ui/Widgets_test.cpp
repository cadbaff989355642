// Text links, input fields and the layout group, driven through the event system.
#include <gtest/gtest.h>

#include "engine/input/UiFixture.h"
#include "engine/render/Text.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

struct WidgetTest : uitest::UiFixture, testing::Test {
    EventSystem& es = EventSystem::current();
    // Press and release of pointer 0 at the same point, which the event system takes as a click.
    void tap(Vec2 p) {
        es.pointerDown(0, p);
        es.pointerUp(0, p);
    }
};

TEST_F(WidgetTest, ClickingALinkRaisesItsTextAndOtherTextDoesNot) {
    if (!text::TextEngine::instance().available()) GTEST_SKIP() << "no fonts installed";
    Node* n = box(root, "Consent", 0, 100, 700, 60);
    auto* label = n->AddComponent<Text>();
    label->fontSize = 30;
    label->text = "I agree to the <link=privacy>Privacy Policy</link> and <link>Terms of Use</link>";
    std::vector<std::string> clicked;
    label->onLinkClick.AddListener([&](const LinkInfo& l) { clicked.push_back(l.id + "|" + l.text); });

    const text::TextBlock* block = label->block();
    ASSERT_NE(block, nullptr);
    // Finds a box of the link and returns its centre on the screen. Boxes are relative to the
    // label, whose top is at y = 100, hence the offset; its left is 0. A wrapped link could have
    // several boxes, and the first will do.
    auto centreOfLink = [&](int link) {
        for (const auto& b : block->boxes)
            if (b.link == link) return Vec2{b.rect.x + b.rect.w / 2, 100 + b.rect.y + b.rect.h / 2};
        ADD_FAILURE() << "no box for link " << link;
        return Vec2{};
    };
    // The second link is tapped first, so the recorded order shows that the click follows the
    // position and not the order in the text.
    tap(centreOfLink(1));
    tap(centreOfLink(0));
    tap({5, 130});  // "I agree": plain text
    // The link without an id reports an empty one, so its entry starts with the separator.
    EXPECT_EQ(clicked, (std::vector<std::string>{"|Terms of Use", "privacy|Privacy Policy"}));

    // A label without links lets the click reach the button below it.
    Node* b = box(root, "Button", 0, 300, 300, 100);
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The caption covers the whole button, so the tap hits the caption first and has to pass
    // through it.
    Node* caption = box(b, "Caption", 0, 0, 300, 100);
    caption->AddComponent<Text>()->text = "<b>Play</b>";
    tap({150, 350});
    EXPECT_EQ(clicks, 1);
}

TEST(InputFieldContent, TypesKeepOnlyWhatTheyAllow) {
    using CT = InputField::ContentType;
    // A minus is kept only at the front: "-12a3-4" gives "-1234" and "5-" gives "5". Decimals keep
    // their first point, so "-1.5.2,7x" becomes "-1.527". Email drops spaces, a second @ and a dot
    // that follows a dot.
    struct Case {
        CT type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {CT::Standard, "Nguyễn 中文 ok", "Nguyễn 中文 ok"},
        {CT::IntegerNumber, "-12a3-4", "-1234"},
        {CT::IntegerNumber, "5-", "5"},
        {CT::DecimalNumber, "-1.5.2,7x", "-1.527"},
        {CT::DecimalNumber, ".5", ".5"},
        {CT::EmailAddress, "john doe@mail..com@x", "johndoe@mail.comx"},
        {CT::EmailAddress, "a+b_c@d-e.org", "a+b_c@d-e.org"},
    };
    for (const auto& c : cases) {
        uitest::UiFixture f;
        Node* n = uitest::UiFixture::box(f.root, "Field", 0, 0, 300, 80);
        auto* field = n->AddComponent<InputField>();
        field->contentType = c.type;
        // The field has to be active before it is typed into, as keystrokes without focus are
        // ignored.
        field->ActivateInputField();
        field->type(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        // setText filters the same way.
        field->setText(c.typed);
        EXPECT_EQ(field->text(), c.kept) << "setText " << c.typed;
    }
}

TEST_F(WidgetTest, InputFieldRaisesChangesWhileTypingAndEndEditOnceWhenLeft) {
    Node* n = box(root, "Field", 0, 0, 300, 80);
    Node* labelNode = box(n, "Text", 0, 0, 300, 80);
    auto* label = labelNode->AddComponent<Text>();
    box(root, "Elsewhere", 0, 500, 300, 80);
    auto* field = n->AddComponent<InputField>();
    field->textComponent = label;
    // The limit of 4 lets the typing below run into it in the middle of a string.
    field->characterLimit = 4;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    es.textInput("x");  // not focused yet: ignored
    tap({150, 40});
    EXPECT_TRUE(field->isFocused());
    es.textInput("ab");
    es.textInput("cde");  // the fifth character is over the limit
    es.editKey(KeyCode::Backspace);
    // One change is raised for each character accepted, even when several arrive together. The "e"
    // is refused and raises nothing, and Backspace then reports the shortened text.
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc", "abcd", "abc"}));
    EXPECT_EQ(label->text, "abc");
    EXPECT_TRUE(ends.empty());

    tap({150, 540});  // pressing elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"abc"}));
    // Focus is gone, so this must leave the text as it was.
    es.textInput("z");
    EXPECT_EQ(field->text(), "abc");

    tap({150, 40});
    es.editKey(KeyCode::Return);
    tap({150, 540});
    EXPECT_EQ(ends.size(), 2u);  // Return ended it; leaving afterwards does not end it again
}

TEST_F(WidgetTest, VerticalLayoutStacksActiveChildrenAndFitsItsHeight) {
    // The height of 10 is a placeholder that fitHeight replaces during layout.
    Node* list = box(root, "List", 100, 100, 400, 10);
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->paddingTop = 10;
    layout->paddingBottom = 20;
    layout->paddingLeft = 5;
    layout->paddingRight = 5;
    layout->spacing = 4;
    layout->fitHeight = true;
    Node* a = box(list, "A", 0, 0, 50, 30);
    Node* hidden = box(list, "Hidden", 0, 0, 50, 500);
    Node* b = box(list, "B", 0, 0, 50, 60);
    // At 500 high, the hidden child would be easy to notice if it took up space or a gap.
    hidden->setActive(false);
    UISystem::applyLayout(*root);

    auto r = [](Node* n) { return Screen::screenRect(*n); };
    // Padding moves the child in to 100 + 5 = 105 and 100 + 10 = 110, and its width of 50 is
    // stretched to 400 - 5 - 5 = 390.
    EXPECT_EQ(r(a), (Rect{105, 110, 390, 30}));
    // Follows the first child and one gap: 110 + 30 + 4 = 144.
    EXPECT_EQ(r(b), (Rect{105, 144, 390, 60}));
    // Padding, children and a single gap add up to 10 + 30 + 4 + 60 + 20 = 124.
    EXPECT_EQ(r(list), (Rect{100, 100, 400, 124}));  // grows downwards from its top

    // Stacking follows sibling order, so after the next layout B is on top and A starts at 110 +
    // 60 + 4 = 174.
    b->setAsFirstSibling();
    UISystem::applyLayout(*root);
    EXPECT_EQ(r(b).y, 110);
    EXPECT_EQ(r(a).y, 174);
}

}  // namespace
