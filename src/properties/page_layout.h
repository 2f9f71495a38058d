#pragma once
// Building blocks of the property pages laid out in groups.
class CKelvorEditCtrl;
class CKelvorPropertyPage;
class QFormLayout;

// A form whose fields keep their own widths, labels on the left.
QFormLayout* MakeForm();
// A kit edit field of the page named by its id; given digits, just wide enough for them.
CKelvorEditCtrl* MakeDigitsEdit(CKelvorPropertyPage* page, int id, int digits);
