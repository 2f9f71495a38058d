#pragma once
// What a hand-typed deck holds that is read differently from what stands in the file. The deck's
// reading rules stay as they are (atoi rules, a field past the end of its line blank), since
// stored decks rely on them; the import names each such field as a warning, with its card, its
// field and its text, so that the card-error review shows it beside the card:
// - a number field whose text is not a whole number ("4OO" read as 4, "12.5" read as 12);
// - a line that ends before a field its card cannot do without (a route card without a link, a
//   flow card without its total flow): the field reads 0.
#include <string>

class CFileDataErrors;
class CTransytCard;
class CTransytFileData;

// The text of a number field read as it stands: blanks, or an optional sign and digits with
// blanks around them.
bool TransytFieldReadsAsItStands(const std::string& text);

// The end column of the last field a card of this number cannot do without, 0 for a card whose
// fields are never read (or an unknown card number, which the card number check reports).
int TransytNeededEndColumn(int cardNumber, bool version12);

// Records a warning (kind 1, the card's number and its field 10 as key) for every field of the
// deck that is read differently from its text and, in a deck read from a file, for every line
// that ends before a needed field.
void RecordFieldsReadDifferently(const CTransytFileData& deck, CFileDataErrors& errors);
