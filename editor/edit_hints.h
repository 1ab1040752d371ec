// The hints of the editing commands ("short|long"), shared by their menu
// items, pop-up entries and tool buttons.
#pragma once

namespace ornivel {

// Each hint is split at "|": the text before is the short form, the text after is the long one.
// All are compile-time string literals, so the pointers stay valid for the whole program and are
// never freed.
inline constexpr const char* HintDelete = "Delete Object|Delete the currently selected object";
inline constexpr const char* HintBringToFront = "Bring To Front|Bring the currently selected item to the front";
inline constexpr const char* HintMoveForward = "Move Forward|Move the currently selected item forward";
inline constexpr const char* HintMoveBack = "Move Back|Move the currently selected item back";
inline constexpr const char* HintSendToBack = "Send to Back|Send the currently selected item to the back";
inline constexpr const char* HintDuplicate = "Duplicate Object|Copy the currently selected object and add it to this page";
// The four nudge hints name a step of 1 point; if the step the commands use changes, their text
// has to change with it.
inline constexpr const char* HintNudgeUp = "Nudge Up|Move the selection up 1 point";
inline constexpr const char* HintNudgeDown = "Nudge Down|Move the selection down 1 point";
inline constexpr const char* HintNudgeLeft = "Nudge Left|Move the selection left 1 point";
inline constexpr const char* HintNudgeRight = "Nudge Right|Move the selection right 1 point";
// The select and dropper hints describe the two tools; their buttons share these texts with the
// menu items.
inline constexpr const char* HintSelectTool = "Select Tool|Select, move and resize objects on the slide";
inline constexpr const char* HintDropperTool = "Dropper Tool|Copy and apply formatting between objects";
inline constexpr const char* HintCopy = "Copy|Copy the selected objects";
inline constexpr const char* HintCut = "Cut|Cut the selected objects";
inline constexpr const char* HintPaste = "Paste|Pastes objects from the clipboard";
inline constexpr const char* HintUndo = "Undo|Undo the last object change";
inline constexpr const char* HintRedo = "Redo|Redo the last object change";
inline constexpr const char* HintAddAsStencil = "Add as Stencil|Add the currently selected objects as a new stencil";

}  // namespace ornivel
