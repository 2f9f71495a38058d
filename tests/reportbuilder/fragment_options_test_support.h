#pragma once
// What the Qt tests of fragment options views share: a click on a button, a choice in a list made
// by opening it, and the program's document with one report whose fragment at position 1 is the
// builder's current one.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "../properties/property_test_support.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_builder_data.h"
#include "reportbuilder/report_document_block.h"
#include "reportbuilder/report_fragment_options_view.h"

inline void ClickButton(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Opens the list and clicks the entry with the text.
inline bool Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  if (index < 0) return false;
  list->showPopup();
  QAbstractItemView* items = list->view();
  if (!QTest::qWaitForWindowExposed(items->window())) return false;
  const QRect rect = items->visualRect(items->model()->index(index, 0));
  QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, rect.center());
  return list->currentIndex() == index;
}

// The documents made from here on keep their reports as objects, as the program's do.
struct ReportsInDocuments {
  ReportsInDocuments() { InstallReportDefinitionsInDocuments(); }
};

// The document's reports, saved, loaded and carried by undo snapshots with the document: an
// undo replaces the report and fragment objects, so look them up again afterwards (Current).
struct FragmentOptionsBed : ReportsInDocuments, PropertyTestBed {
  CReportDefinitions& definitions = doc->GetDocData().GetReportDefinitions();
  CReportBuilderData data;
  CReportDefinition* report = definitions.CreateDefinition(1);

  explicit FragmentOptionsBed(std::shared_ptr<CDocumentFiles> files = nullptr) : PropertyTestBed(std::move(files)) {
    data.m_pDefinitions = &definitions;
    data.m_nCurrentReportPosition = 1;
    data.m_nCurrentFragmentPosition = 1;
  }
  // A fragment of the kind at the end of the report, named as the builder names it.
  CReportFragment* AddFragment(int kind) {
    CReportFragment* f = report->m_fragments.CreateFragment(report->m_fragments.GetCount() + 1, kind);
    f->m_strName = GetReportFragmentKindName(kind);
    return f;
  }
  // The fragment at a position of the report as the document now holds it.
  CReportFragment* Current(int position = 1) const {
    CReportDefinition* shown = definitions.GetDefinition(1);
    return shown ? shown->m_fragments.GetFragment(position) : nullptr;
  }
  // The view made as the builder makes it, shown in its window and loaded.
  bool Open(CReportFragmentOptionsView* view, QSize size) {
    view->SetBuilderData(&data);
    if (!Show(view, size)) return false;
    doc->UpdateAllViews(nullptr, 0);
    return QTest::qWaitForWindowExposed(view);
  }
  // The undo list's labels, newest first.
  std::vector<std::string> UndoLabels() const {
    std::vector<std::string> labels;
    for (const auto& checkpoint : doc->GetCheckpoints()) labels.push_back(checkpoint->GetDescription());
    return labels;
  }
};
