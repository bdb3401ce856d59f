/*
 * Edits one line of text through a state flag. A completed press, focus() or typeAndEnd() starts
 * an edit; Update() then polls the World for typed text and keys, and endEdit() closes it. Changes
 * to the text pass through the limits in detail::appendLimited or drop one code point, then
 * refresh() copies the result to the label before onValueChanged runs.
 */
#include "engine/core/world.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

void InputField::setText(const std::string& t) {
    // Clipping comes before the comparison, so with a limit of 3, setting "abcd" over "abc"
    // reports no change.
    std::string clipped;
    detail::appendLimited(clipped, t, characterLimit);
    bool changed = clipped != _text;
    _text = std::move(clipped);
    refresh();
    if (changed && onValueChanged) onValueChanged(_text);
}

void InputField::focus() {
    if (!isActiveAndEnabled() || !interactable) return;
    _focused = true;
    refresh();
}

void InputField::endEdit() {
    if (!_focused) return;
    // Cleared before the callback, so a callback that ends the edit again stops at the guard above
    // and onEndEdit is not repeated.
    _focused = false;
    refresh();
    if (onEndEdit) onEndEdit(_text);
}

bool InputField::typeAndEnd(const std::string& t) {
    if (!isActiveAndEnabled() || !interactable) return false;
    focus();
    std::string before = _text;
    detail::appendLimited(_text, t, characterLimit);
    refresh();
    if (_text != before && onValueChanged) onValueChanged(_text);
    endEdit();
    return true;
}

void InputField::OnPointerDown(const PointerEventData& e) { beginPress(e); }

void InputField::OnPointerUp(const PointerEventData& e) {
    if (endPress(e)) focus();
}

void InputField::Update() {
    Selectable::Update();
    if (_focused && !interactable) endEdit();
    if (!_focused) {
        refresh();
        return;
    }
    World& w = World::get();
    std::string before = _text;
    detail::appendLimited(_text, w.textInput(), characterLimit);
    // Runs after the typed text, so a Backspace in the same frame removes the last character just
    // typed.
    if (w.keyDown("Backspace")) detail::popCodePoint(_text);
    refresh();
    if (_text != before && onValueChanged) onValueChanged(_text);
    if (!_focused) return;  // the callback may have ended the edit
    if (w.keyDown("Return") || w.keyDown("KP_Enter")) {
        endEdit();
        return;
    }
    // A finger going down anywhere but on this field ends the edit.
    for (auto& p : w.pointerEvents()) {
        if (p.phase != PointerPhase::Down) continue;
        // hitTest resolves a plain graphic inside the field to the field itself, so pressing its
        // label keeps the edit. A press on empty space gives a null object and ends it.
        if (detail::hitTest(p.position).object != gameObject()) {
            endEdit();
            return;
        }
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    endEdit();
}

void InputField::remapReferences(const CloneMap& m) {
    Selectable::remapReferences(m);
    textComponent = m.map(textComponent);
    placeholder = m.map(placeholder);
}

void InputField::refresh() {
    if (textComponent) {
        textComponent->richText = false;  // typed '<' is just a character
        textComponent->setText(_text);
    }
    detail::showGraphic(placeholder, gameObject(), _text.empty());
}

}  // namespace engine::ui
