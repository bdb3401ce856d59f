/*
 * Exercises the text field from focus through typing to the end of the edit. Most tests send taps,
 * text and keys through the world and step it, so focus decides whether the field receives them;
 * others call the field's own methods. The fixture records the text passed to each end-of-edit
 * callback, which lets a test check both the value and that it was reported only once.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

struct UiInputField : UiFixture {
    InputField* field = nullptr;
    std::vector<std::string> ended;
    // The field covers x 100 to 500 and y 100 to 180, so the taps at (150, 120) and (450, 160)
    // land on it. The text and hint are its children, have the same size and start at its top left
    // corner.
    UiInputField() {
        GameObject* o = widget("name", {100, 100}, {400, 80});
        o->AddComponent<Image>();
        field = o->AddComponent<InputField>();
        field->textComponent = widget("text", {0, 0}, {400, 80}, o)->AddComponent<Text>();
        field->placeholder = widget("hint", {0, 0}, {400, 80}, o)->AddComponent<Text>();
        field->placeholder->setText("Enter name...");
        field->onEndEdit = [this](const std::string& t) { ended.push_back(t); };
    }
    void type(const std::string& t) {
        world.typeText(t);
        world.step();
    }
    void key(const std::string& k) {
        world.pressKey(k);
        world.step();
    }
};

// Focus alone leaves the hint showing; it is hidden once there is text.
TEST_F(UiInputField, TapFocusesAndTypedTextIsShown) {
    type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    tap({150, 120});
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(field->placeholder->gameObject()->activeSelf());
    type("Zey");
    type("nep");
    EXPECT_EQ(field->text(), "Zeynep");
    EXPECT_EQ(field->textComponent->text(), "Zeynep");
    EXPECT_FALSE(field->placeholder->gameObject()->activeSelf());
    EXPECT_TRUE(ended.empty());
}

// A character here is a code point, whatever its length in UTF-8: with a limit of 4, "a😀b😀c" keeps
// four characters that take ten bytes. A limit of 0 means no limit.
TEST_F(UiInputField, CharacterLimitCountsCharactersNotBytes) {
    struct Case {
        int limit;
        std::string typed, expected;
        bool full;
    };
    const Case cases[] = {
        {3, "çğüş", "çğü", true},
        {2, "日本語", "日本", true},
        {4, "a😀b😀c", "a😀b😀", true},
        {10, "ab\ncd\x7f", "abcd", false},  // control characters are not typed
        {5, "ok\xff\xfe!", "ok!", false},   // nor broken UTF-8
        {0, "no limit at all", "no limit at all", false},
    };
    for (const auto& c : cases) {
        // Clearing the text here and ending the edit below give each case an empty field and a new
        // focus.
        field->setText("");
        field->characterLimit = c.limit;
        field->focus();
        type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
        if (c.full) {
            type("more");
            EXPECT_EQ(field->text(), c.expected) << c.typed;
        }
        field->endEdit();
    }
}

// Each press must remove a whole code point, four bytes for the emoji and two for "é", or broken
// UTF-8 would be left behind. The fourth press finds an empty field and changes nothing, not even
// the focus.
TEST_F(UiInputField, BackspaceDeletesTheLastCharacter) {
    field->focus();
    type("aé😀");
    key("Backspace");
    EXPECT_EQ(field->text(), "aé");
    key("Backspace");
    EXPECT_EQ(field->text(), "a");
    key("Backspace");
    key("Backspace");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->placeholder->gameObject()->activeSelf());
    EXPECT_TRUE(field->focused());
}

TEST_F(UiInputField, ReturnEndsTheEditOnce) {
    tap({150, 120});
    type("Ada");
    key("Return");
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ada"}));
    // With focus gone, neither the text nor the second Return reaches the field, so the callback
    // count stays at one.
    type("x");
    key("Return");
    EXPECT_EQ(field->text(), "Ada");
    EXPECT_EQ(ended.size(), 1u);
}

// The tap that ends the edit is not swallowed: the button at (1000, 500) still gets its click. The
// second edit ends without any typing and is reported all the same, hence two entries.
TEST_F(UiInputField, TapElsewhereEndsTheEditButTapOnTheFieldDoesNot) {
    Button* play = button("play", {1000, 500}, {200, 100});
    int clicks = 0;
    play->addListener([&] { ++clicks; });

    tap({150, 120});
    type("Bo");
    tap({450, 160});  // on the field again
    EXPECT_TRUE(field->focused());
    tap({800, 800});  // empty space
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Bo"}));

    tap({150, 120});
    tap({1100, 550});  // another widget takes the tap, and the edit ends
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ended.size(), 2u);
}

// The five letters are clipped to "şğü" before the change is reported. Setting "şğü" again is then
// no change, so one notification is expected.
TEST_F(UiInputField, SetTextClipsAndDoesNotEndTheEdit) {
    field->characterLimit = 3;
    std::vector<std::string> changes;
    field->onValueChanged = [&](const std::string& t) { changes.push_back(t); };
    field->setText("şğüçö");
    EXPECT_EQ(field->text(), "şğü");
    EXPECT_EQ(field->textComponent->text(), "şğü");
    field->setText("şğü");
    EXPECT_EQ(changes, (std::vector<std::string>{"şğü"}));
    EXPECT_TRUE(ended.empty());
}

// "Player <1>" is exactly ten characters, so it just fits the limit, and "<1>" is no known tag, so
// it survives in the plain text. The call needs no earlier focus, but is refused when the field is
// not interactable or its object is inactive, leaving the text as it was.
TEST_F(UiInputField, TypeAndEndForScripts) {
    field->characterLimit = 10;
    EXPECT_TRUE(field->typeAndEnd("Player <1>"));
    EXPECT_EQ(field->text(), "Player <1>");
    EXPECT_EQ(field->textComponent->plainText(), "Player <1>");
    EXPECT_EQ(ended, (std::vector<std::string>{"Player <1>"}));
    EXPECT_FALSE(field->focused());

    field->interactable = false;
    EXPECT_FALSE(field->typeAndEnd("x"));
    field->interactable = true;
    field->gameObject()->SetActive(false);
    EXPECT_FALSE(field->typeAndEnd("x"));
    EXPECT_EQ(field->text(), "Player <1>");
}

// No step follows SetActive, so the edit must end within that call.
TEST_F(UiInputField, HidingTheFieldEndsTheEdit) {
    tap({150, 120});
    type("Al");
    field->gameObject()->SetActive(false);
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Al"}));
}

}  // namespace
}  // namespace uitest
