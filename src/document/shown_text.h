#pragma once
// What a view hands Qt of a document's text. A text in a document may be of any length (a card
// file holds a title of megabytes), but a label, a pane, a cell, a list or a caption shows one
// line of a few hundred characters at most, and Qt measures and lays out the whole of whatever
// it is given. So views take the beginning of a text, never more than any screen line shows,
// and mark a cut with an ellipsis; Qt then elides that to the room there is. The cost of a
// paint is then that of what can be shown, whatever the text's length.
#include <QString>
#include <string_view>

// Characters of a text that a view passes on: more than one line of the widest screen shows of a
// text (about 600 of average width on 4,000 pixels), and no more, since Qt lays out all it is
// given at every paint of a cell.
inline constexpr int kShownTextLength = 1000;

// The text, or its first maxCharacters characters followed by "…" when it is longer. Only the
// part taken is read and converted.
QString ShownText(std::string_view utf8, int maxCharacters = kShownTextLength);
QString ShownText(const QString& text, int maxCharacters = kShownTextLength);
