// What assistive technology (a screen reader, over AT-SPI or UI Automation) learns of the program's
// windows, beyond what Qt tells by itself:
//   - a password box never gives its text away: its text-change events carry the mask character
//     the box draws, one per character, never what was typed (Qt's own events carry the text);
//   - the key box (TKeyEdit) tells its length, never its text, and an edit made through its
//     interface (deleting, inserting, replacing a range) changes the key where it says;
//   - a text box (TMemo) reads the U+2028 between the lines it packs into one text block as a line
//     break ("\n", as Qt reads a block break), in its text and its text-change events, at the same
//     offsets; a whole-text change made through its interface is one that Ctrl+Z takes back;
//   - a label with a click handler (TLabel) is a link, whose one action is that click; it stays out
//     of the keyboard's focus order;
//   - the skin's frame is a window, named by its title;
//   - a window's controls hidden for good (the version box, which only holds the version text)
//     are left out of its children.
#pragma once

namespace Accessibility {

// Installs the interfaces and the event filter. Call once the application object exists; calling
// it again puts the filter back in front of any update handler installed since.
void Install();

}  // namespace Accessibility
